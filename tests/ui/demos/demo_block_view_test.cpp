// A demo's block tile: its width, the trim and move rules, where a click plays from, its
// right-click rows and label, and the gestures themselves (click, sideways drag, handle drag).
#include "ui/demos/demo_block_view.h"

#include "study/demo_audio.h"
#include "study/demo_records.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design_test_support.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The part comes in as UTF-8 text, the memo id is the same "m" for each tile, and the last member
// stays empty. The id is new on each call, so two blocks with the same times are still different
// blocks.
DemoBlock tileBlock(double start, double end, const char *part = "Verse")
{
    return DemoBlock{QUuid::createUuid(), QStringLiteral("m"), start, end, QString::fromUtf8(part), std::nullopt};
}

// Wraps the blocks in a demo whose song id is a UUID written without braces. The tests here only
// read the blocks, so the song does not have to exist.
Demo tileDemo(QList<DemoBlock> blocks)
{
    return Demo{QUuid::createUuid(), QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Demo 1"),
                std::move(blocks), QDateTime::currentDateTimeUtc()};
}

class DemoBlockViewTest : public test::DesignTest
{
};

// The three lengths cover the three ranges: 20 s gives 200 points, 10 per second, while 5 s would
// give 50 and is held at 150, and 60 s would give 600 and is held at 420.
TEST_F(DemoBlockViewTest, TileWidthsFollowTheShownBlock)
{
    struct Case
    {
        double seconds;
        double width; // points at scale 1
    };
    for (double scale : {1.0, 1.2}) {
        useScale(scale);
        for (const Case c : {Case{5, 150}, Case{20, 200}, Case{60, 420}}) {
            DemoBlockView view(tileDemo({tileBlock(0, c.seconds)}), 0, {QStringLiteral("memo"), 100.0, {}});
            // A width that is not a whole number of pixels is rounded up, and the scale is applied
            // after the limits: 150 points at 1.2 make 180 pixels.
            EXPECT_EQ(view.width(), int(std::ceil(c.width * interfaceScale()))) << c.seconds << "s at " << scale;
        }
    }
}

TEST_F(DemoBlockViewTest, TrimPreviewLandsOnTenthsWithinTheMemo)
{
    struct Case
    {
        // Printed when a case fails, since all cases run through the same two checks.
        const char *what;
        double distance; // pixels at scale 1
        bool atStart;
        // Empty stands for a memo that is gone, so there is no known length to stop the end handle
        // at.
        std::optional<double> memoLength;
        double start, end;
    };
    const Case cases[] = {
        {"start far right stops 0.1 s before the end", 1000, true, 30.0, 19.9, 20},
        {"start far left stops at 0", -1000, true, 30.0, 0, 20},
        {"15 points move the start by 1.5 s", 15, true, 30.0, 11.5, 20},
        {"a start lands on a tenth", 3.3, true, 30.0, 10.3, 20},
        {"end stops at the memo's length", 1000, false, 30.0, 10, 30},
        {"end never closer than 0.1 s to the start", -1000, false, 30.0, 10, 10.1},
        {"end of a memo gone can only move left", 50, false, std::nullopt, 10, 20},
        {"end of a memo gone moving left", -50, false, std::nullopt, 10, 15},
    };
    for (const Case &c : cases) {
        // Each case starts from a block of 10 to 20 s. At 10 pixels per second, 15 pixels move the
        // start to 11.5, and 3.3 pixels give 10.33, which lands on 10.3.
        DemoBlockView view(tileDemo({tileBlock(10, 20)}), 0, {QString(), c.memoLength, {}});
        const auto [start, end] = view.trimPreview(c.distance, c.atStart);
        // Both ends are checked in each case, so a handle that also moved the opposite end would
        // fail. Tenths have no exact binary form, hence the small tolerance.
        EXPECT_NEAR(start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(end, c.end, 1e-9) << c.what;
    }
}

TEST_F(DemoBlockViewTest, MoveTargetWalksPastHalfTiles)
{
    // Three 20 s blocks: tiles 200 wide, 10 apart.
    const Demo demo = tileDemo({tileBlock(0, 20), tileBlock(0, 20), tileBlock(0, 20)});
    struct Case
    {
        int index;
        double dx;
        int target;
    };
    // The first place is won only past 110 pixels, the 10 gap plus half a 200 tile: 110 stays,
    // 110.5 moves. The second needs more than 330. The same distances hold to the left, and a long
    // drag stops at the first or last index.
    const Case cases[] = {
        {0, 0, 0},      {0, 110, 0},   {0, 110.5, 1}, {0, 330, 1}, {0, 330.5, 2}, {0, 5000, 2},
        {0, -500, 0},   {2, 500, 2},   {2, -111, 1},  {2, -331, 0}, {1, 111, 2},  {1, -111, 0},
    };
    for (const Case &c : cases) {
        // No memo details are needed here, because the target depends on the blocks' widths and
        // not on the recordings.
        DemoBlockView view(demo, c.index, {});
        EXPECT_EQ(view.moveTarget(c.dx), c.target) << "block " << c.index << " dragged " << c.dx;
    }
}

TEST_F(DemoBlockViewTest, ClickPlaysFromTheBlockStartInTheRender)
{
    const Demo demo = tileDemo({tileBlock(0, 10), tileBlock(0, 10), tileBlock(5, 8)});
    // These are the lengths of the three blocks above, the last being 8 - 5 = 3 s, and must be
    // changed together with them.
    const std::vector<double> starts = DemoAudio::blockStarts({10, 10, 3});
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    QList<DemoBlockView *> views;
    // The row is each tile's parent and deletes it, so the list holds plain pointers.
    for (int i = 0; i < demo.blocks.size(); ++i)
        layout->addWidget(views.emplace_back(new DemoBlockView(demo, i, {QStringLiteral("memo"), 60.0, {}}, &row)));
    // Showing the row makes the layout place the tiles, so that the centre clicked below lies
    // inside a tile of its final size.
    row.show();
    for (int i = 0; i < 3; ++i) {
        std::optional<double> from;
        QObject::connect(views[i], &DemoBlockView::played, [&](double t) { from = t; });
        QTest::mouseClick(views[i], Qt::LeftButton, {}, views[i]->rect().center());
        // Stops the test when no signal came, because the next line reads the value.
        ASSERT_TRUE(from) << i;
        EXPECT_NEAR(*from, starts[size_t(i)], 1e-9) << "the joins' overlap counts, not the plain sum";
    }
    // A fixed number beside the computed ones: the second block starts 0.03 s before the first
    // one's 10 s are over, so a change in the overlap itself is noticed too.
    EXPECT_NEAR(views[1]->playFrom(), 9.97, 1e-9);
}

TEST_F(DemoBlockViewTest, DragsMoveAndTrimOnlyWhenTheyEnd)
{
    const Demo demo = tileDemo({tileBlock(0, 20), tileBlock(0, 20, "Chorus"), tileBlock(0, 20, "Bridge")});
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    QList<DemoBlockView *> views;
    for (int i = 0; i < demo.blocks.size(); ++i)
        layout->addWidget(views.emplace_back(new DemoBlockView(demo, i, {QStringLiteral("memo"), 40.0, {}}, &row)));
    row.show();
    DemoBlockView *first = views[0];
    // Taken after the row is shown, so it is the place the layout gave the tile and the one it
    // must return to after each drag.
    const QPoint rest = first->pos();
    QList<int> moves;
    QList<std::pair<double, double>> trims;
    int plays = 0;
    // The three signals are only recorded. Nothing changes the demo in answer, so the tile has to
    // restore itself from the block it was made with.
    QObject::connect(first, &DemoBlockView::moved, [&](int to) { moves.append(to); });
    QObject::connect(first, &DemoBlockView::trimmed, [&](double s, double e) { trims.append({s, e}); });
    QObject::connect(first, &DemoBlockView::played, [&] { ++plays; });

    // A press that moves less than 6 points is a click.
    const QPoint c = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, c);
    QTest::mouseMove(first, c + QPoint(4, 0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, c + QPoint(4, 0));
    EXPECT_EQ(plays, 1);
    // The same release must not count as a move as well: a gesture ends as one thing only.
    EXPECT_TRUE(moves.isEmpty());

    // A sideways drag follows the pointer, then hands the new place over and goes back.
    QTest::mousePress(first, Qt::LeftButton, {}, c);
    QTest::mouseMove(first, c + QPoint(60, 0));
    // The offset is kept apart from the position, so the tile can be put back without asking the
    // layout.
    EXPECT_EQ(first->moving(), 60);
    EXPECT_EQ(first->pos(), rest + QPoint(60, 0));
    // The tile moved under the pointer: positions are now relative to its new place.
    QTest::mouseMove(first, c + QPoint(120 - 60, 0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, c + QPoint(120 - 60, 0));
    // The drag came to 120 pixels in all, just past the 110 needed for the second place, so index
    // 1 is sent, once.
    EXPECT_EQ(moves, QList<int>{1});
    EXPECT_EQ(first->moving(), 0);
    EXPECT_EQ(first->pos(), rest);

    // Dragging the first block left changes nothing.
    QTest::mousePress(first, Qt::LeftButton, {}, c);
    QTest::mouseMove(first, c - QPoint(300, 0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, c); // the tile sits 300 to the left now
    // The target is the block's own index 0, and a drop on its own place sends no signal: the list
    // still holds just the earlier move.
    EXPECT_EQ(moves, QList<int>{1});
    EXPECT_EQ(first->pos(), rest);

    // The end handle: the tile widens with the preview; the trim goes out at the end.
    const QPoint handle = first->endHandle().center();
    QTest::mousePress(first, Qt::LeftButton, {}, handle);
    // 50 pixels are 5 s, so the end goes from 20 to 25. The memo is 40 s long and leaves room for
    // it.
    QTest::mouseMove(first, handle + QPoint(50, 0));
    ASSERT_TRUE(first->trim());
    EXPECT_NEAR(first->trim()->second, 25, 1e-9);
    // The width comes from the previewed 25 s and not from the stored 20.
    EXPECT_EQ(first->width(), 250);
    EXPECT_TRUE(first->timeText().endsWith(QStringLiteral(" · 25.0s")));
    EXPECT_TRUE(trims.isEmpty()) << "nothing saved while dragging";
    QTest::mouseRelease(first, Qt::LeftButton, {}, handle + QPoint(50, 0));
    ASSERT_EQ(trims.size(), 1);
    EXPECT_NEAR(trims[0].second, 25, 1e-9);
    // The preview is dropped on release, which brings the width back to that of the stored block.
    EXPECT_FALSE(first->trim());
    EXPECT_EQ(first->width(), 200) << "the stored block until the host makes the tile again";
    EXPECT_EQ(plays, 1) << "a handle drag is no click";
}

TEST_F(DemoBlockViewTest, MenuLabelAndTimesOfATile)
{
    const Demo demo = tileDemo({tileBlock(12, 31, "Chorus")});
    // The block runs from 12 to 31 s, which gives the 19.0 s expected in both texts below.
    DemoBlockView view(demo, 0, {QStringLiteral("Velvet Sky chorus"), 60.0, {0.2f, 0.8f}});
    EXPECT_EQ(view.timeText(), QStringLiteral("0:12 to 0:31 · 19.0s"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Chorus, Velvet Sky chorus, 19.0 seconds"));
    EXPECT_EQ(view.objectName(), QStringLiteral("demo:block:0"));

    int swaps = 0, removes = 0;
    QObject::connect(&view, &DemoBlockView::swapAsked, [&] { ++swaps; });
    QObject::connect(&view, &DemoBlockView::removeAsked, [&] { ++removes; });
    const BrandMenuItems rows = view.menuItems();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("Swap take"));
    EXPECT_TRUE(rows[1].isDivider());
    EXPECT_EQ(rows[2].title, QStringLiteral("Remove"));
    EXPECT_TRUE(rows[2].destructive);
    // The divider holds no action, and reading one from it with std::get would throw.
    for (const BrandMenuItem &row : rows)
        if (row.isAction())
            std::get<BrandMenuItem::Action>(row.kind).run();
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(removes, 1);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Button);
    std::optional<double> from;
    QObject::connect(&view, &DemoBlockView::played, [&](double t) { from = t; });
    // Assistive tools press through this interface and not with the mouse, so it has to lead to
    // the same signal as a click.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // An empty optional never equals 0.0, so this also fails when no signal was sent.
    EXPECT_EQ(from, 0.0) << "pressing plays from the block";

    // A memo gone: no title, and the tile still draws.
    DemoBlockView gone(demo, 0, {});
    EXPECT_EQ(gone.accessibleName(), QStringLiteral("Chorus, , 19.0 seconds"));
    // The tile has no parent or layout to give it a size, so it takes its own hint before it is
    // drawn.
    gone.resize(gone.sizeHint());
    EXPECT_FALSE(test::render(&gone).isNull());
}

} // namespace
} // namespace vellory
