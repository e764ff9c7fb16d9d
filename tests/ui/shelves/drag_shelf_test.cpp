// The drag shelf over a real app model: its tiles, which tile a point hits, drops of memos on a
// song or on "+ New song", the edge auto-scroll, the take-away after a drag, and its pictures.
#include "ui/design_test_support.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"

#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "fixtures/audio_fixtures.h"
#include "model/model_fixture.h"
#include "support/eventually.h"
#include "model/windows/windows_model.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/shelves/drag_shelf.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QCursor>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>

namespace vellory::testing {
namespace {

// Holds one app model on fake audio, a 900 by 600 host window and the shelf inside it. A test
// calls make() first and then usually up(); tests that watch the shelf arrive or raise it by a
// drag leave up() out and drive the state themselves. Waits of the shelf's state run on the test
// clock, while motion and rendering take real time and are awaited with eventually().
class DragShelfTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The folder goes before make() writes sort.json into it, so a test starts from its own
        // songs and not from state another run left behind.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
    }
    void TearDown() override
    {
        // The order matters: the shelf refers to the app model and is a child of the host. Were
        // the host destroyed first, Qt would delete the shelf with it, and the pointer here would
        // then delete it a second time.
        shelf.reset();
        host.reset();
        app.reset();
        // Colour saves have to be over before the data folder is removed below, or one could still
        // write into it.
        SongsPageModel::waitForColourSaves();
        // The last memo drag belongs to the process, not to the fixture. Left set, it could let a
        // later test's drag without refs pass as a memo drag.
        setLastMemoDrag(std::nullopt);
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // `songs` songs of one memo each ("Song 1" …) and one loose memo.
    void make(int songs)
    {
        // Song i holds the memo "m<i>", titled "Take <i>": make(2) gives Song 1 with m1 and Song 2
        // with m2. The ids and titles are what the tests look things up by.
        QList<Song> list;
        QList<Memo> memos;
        for (int i = 1; i <= songs; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            list.append(song(QStringLiteral("Song %1").arg(i), {id}));
            memos.append(memo(id, QStringLiteral("Take %1").arg(i), i));
        }
        memos.append(memo(QStringLiteral("loose"), QStringLiteral("Loose take"), 0));
        // The songs reach the model through this file alone, as takeInLibrary() hands over memos
        // and no songs. It is therefore written before the model is built.
        writeState(QStringLiteral("sort.json"), sortOf(list, {QStringLiteral("loose")}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        shelf = std::make_unique<DragShelf>(*app, host.get());
        host->show();
    }
    // Shows the shelf for a drag of one memo, then jumps to the end of its motion so that
    // positions read afterwards are the resting ones. The events are run last to let pending
    // layout happen before a test asks for tiles.
    void up()
    {
        app->windows().dragShelf().show(1, QCursor::pos());
        shelf->finishMotion();
        QCoreApplication::processEvents();
    }
    // Gives null when no tile has the title. Callers use the result at once, so they have to name
    // a song make() created, or "+ New song".
    ShelfTile *tile(const QString &title)
    {
        for (ShelfTile *t : shelf->tiles())
            if (t->title() == title)
                return t;
        return nullptr;
    }
    // Used as a point in the strip's own coordinates, the ones the drag events sent to the shelf
    // carry. For the host's coordinates the shelf's position has to be added.
    QPoint centreOf(ShelfTile *t) { return t->geometry().center(); }
    // Plays a whole drag of memo refs at one point: enter, move, drop. The answer is whether the
    // drop itself was accepted; the enter and the move are not checked, so a refusal anywhere
    // shows up as false at the end.
    bool dropAt(QPoint inShelf, const QStringList &memoIDs)
    {
        QMimeData data;
        QStringList refs;
        for (const QString &id : memoIDs)
            refs << QStringLiteral("memo:") + id;
        // One ref a line, with its kind in front: {"loose", "m2"} travels as "memo:loose", a
        // newline, then "memo:m2".
        data.setData(DragMimeData::memoRefType(), refs.join(u'\n').toUtf8());
        // As a drag arrives: the enter makes the strip the drag's target for the drop.
        QDragEnterEvent enter(inShelf, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf.get(), &enter);
        QDragMoveEvent move(inShelf, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf.get(), &move);
        QDropEvent drop(QPointF(inShelf), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf.get(), &drop);
        return drop.isAccepted();
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<DragShelf> shelf;
};

} // namespace

TEST_F(DragShelfTest, TilesAreNewSongThenEverySongButLooseIdeas)
{
    make(2);
    up();
    EXPECT_TRUE(shelf->isVisible());
    EXPECT_EQ(shelf->accessibleName(), QStringLiteral("Drop on a song"));
    QStringList labels;
    for (ShelfTile *t : shelf->tiles())
        labels << t->accessibleName();
    // The memo left in Loose ideas gives no tile: two songs and the new-song tile make three
    // labels, and the new-song tile leads.
    EXPECT_EQ(labels, (QStringList{"+ New song", "Song 2, 1 memos", "Song 1, 1 memos"}));
    // QRect::bottom() is the last row inside the rectangle, so a strip flush with the 600 high
    // host ends at 599.
    EXPECT_EQ(shelf->geometry().bottom(), host->height() - 1) << "along the bottom edge, full width";
    EXPECT_EQ(shelf->width(), host->width());
}

// Hits are decided from the tile frames recorded in the state, not by asking the widgets, so the
// shelf must have been laid out by up() before a point means anything.
TEST_F(DragShelfTest, WhatAPointHits)
{
    make(2);
    up();
    DragShelfState &state = app->windows().dragShelf();
    // The state takes points in the host's coordinates. Adding the strip's position turns a point
    // of the strip into one of those.
    const QPoint top = shelf->pos();
    ShelfTile *first = tile("Song 2");
    ShelfTile *fresh = tile("+ New song");
    // The misses lie close to the hits: 5 left of a tile, 4 in from the strip's end, row 0 of the
    // strip right over a tile's centre, and 10 above the strip.
    const struct
    {
        const char *name;
        QPoint at;
        std::optional<DragShelfState::Tile> hit;
    } cases[] = {
        {"a song tile", top + centreOf(first), first->tile()},
        {"the new-song tile", top + centreOf(fresh), DragShelfState::Tile::newSong()},
        {"the gap between tiles", top + QPoint(first->x() - 5, first->geometry().center().y()), std::nullopt},
        {"the end padding", top + QPoint(4, 40), std::nullopt},
        {"the top rule", top + QPoint(centreOf(first).x(), 0), std::nullopt},
        {"above the strip", top + QPoint(centreOf(first).x(), -10), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(state.tile(QPointF(c.at)), c.hit) << c.name;
    // A tile scrolled wholly out of the strip is never hit, though its frame is recorded.
    state.setTileFrame(first->tile(), QRectF(-400, top.y() + 20, 156, 60));
    // The frame just set spans x from -400 to -244, so the point at -300 is inside it. The refusal
    // has to come from the strip's bounds.
    EXPECT_FALSE(state.tile(QPointF(-300, top.y() + 40)));
}

TEST_F(DragShelfTest, DropsFileMemosIntoASongOrANewOne)
{
    make(2);
    up();
    DragShelfState &state = app->windows().dragShelf();
    ShelfTile *target = tile("Song 1");
    // Four left of the tile is still the gap before it, so the drop has no tile to go to and is
    // not accepted.
    EXPECT_FALSE(dropAt(QPoint(target->x() - 4, 40), {"loose"})) << "a gap refuses";
    EXPECT_FALSE(app->cornerCards().toast());

    // Acceptance depends on the kind of drag and on the tile under it, not on whether the ids are
    // known. The missing toast shows that no move took place.
    EXPECT_TRUE(dropAt(centreOf(target), {"nobody"})) << "taken by the shelf, but ids naming nothing change nothing";
    EXPECT_FALSE(app->cornerCards().toast());

    ASSERT_TRUE(dropAt(centreOf(target), {"loose"}));
    EXPECT_FALSE(state.hovered());
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("1 memo moved to Song 1."));
    EXPECT_TRUE(app->cornerCards().toastCanUndo());
    // Song 1 had m1 and now has the loose memo too.
    EXPECT_TRUE(app->songs().memosOfSong(songID("Song 1")).size() == 2);
    // Undoing here also sets the stage for the next drop, which takes "loose" from Loose ideas
    // again and m2 out of Song 2: one drop gathering from two places into the new song.
    app->cornerCards().undoShownToast();
    EXPECT_EQ(app->songs().memosOfSong(songID("Song 1")).size(), 1);

    ASSERT_TRUE(dropAt(centreOf(tile("+ New song")), {"loose", "m2"}));
    // Asserted rather than expected, because the id is dereferenced in the lines that follow.
    ASSERT_TRUE(app->songsPage().newSongToName());
    EXPECT_EQ(app->songs().selectedSongID(), app->songsPage().newSongToName());
    EXPECT_EQ(app->songs().memosOfSong(*app->songsPage().newSongToName()).size(), 2);
    // The new song's name is chosen by the app, so it is read back from the model and the toast is
    // compared with that.
    const QString made = app->songs().songName(*app->songsPage().newSongToName());
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("New song: %1, with 2 memos.").arg(made));
    EXPECT_TRUE(app->cornerCards().toastCanUndo());
    EXPECT_EQ(app->songs().renamingSongID(), app->songsPage().newSongToName()) << "its name is ready to type";
}

TEST_F(DragShelfTest, AMemoDragJustBegunStillDropsWithoutRefs)
{
    make(1);
    up();
    // With no refs in the drag's data, the shelf can learn the memos only from this record. Its
    // time is taken from the test clock, by which its age is judged.
    setLastMemoDrag(LastMemoDrag{{QStringLiteral("memo:loose")}, clock.elapsedMs()});
    QMimeData empty;
    const QPoint at = centreOf(tile("Song 1"));
    // An enter has to come before each drop to make the strip the drag's target, and it must
    // itself be accepted on the strength of the record.
    const auto enter = [&] {
        QDragEnterEvent arrive(at, Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shelf.get(), &arrive);
        return arrive.isAccepted();
    };
    ASSERT_TRUE(enter());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(app->cornerCards().toast(), QStringLiteral("1 memo moved to Song 1."));

    setLastMemoDrag(LastMemoDrag{{QStringLiteral("memo:m1")}, clock.elapsedMs()});
    ASSERT_TRUE(enter());
    // The minute passes between enter and drop. The enter was accepted while the record was fresh,
    // so the drop has to check the age for itself.
    clock.advance(60000);
    QDropEvent late(QPointF(at), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &late);
    EXPECT_FALSE(late.isAccepted()) << "a drag a minute old is not taken";
}

TEST_F(DragShelfTest, HoverFollowsTheDragAndOtherDragsAreLeftAlone)
{
    make(2);
    up();
    DragShelfState &state = app->windows().dragShelf();
    // File urls carry no memo refs. The shelf must neither accept them nor light a tile.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.wav"))});
    QDragEnterEvent other(centreOf(tile("Song 1")), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_FALSE(state.hovered());

    QMimeData memos;
    memos.setData(DragMimeData::memoRefType(), "memo:loose");
    QDragEnterEvent enter(centreOf(tile("Song 1")), Qt::CopyAction, &memos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &enter);
    EXPECT_EQ(state.hovered(), tile("Song 1")->tile());
    // Moving from a tile into the gap sends no leave event, as the drag is still over the strip.
    // The move itself has to clear the hovered tile.
    QDragMoveEvent gap(QPoint(tile("Song 1")->x() - 4, 40), Qt::CopyAction, &memos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &gap);
    EXPECT_FALSE(gap.isAccepted());
    EXPECT_FALSE(state.hovered());
    QDragMoveEvent back(centreOf(tile("Song 2")), Qt::CopyAction, &memos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shelf.get(), &back);
    EXPECT_TRUE(back.isAccepted());
    EXPECT_EQ(state.hovered(), tile("Song 2")->tile());
    QDragLeaveEvent leave;
    QApplication::sendEvent(shelf.get(), &leave);
    EXPECT_FALSE(state.hovered());
}

TEST_F(DragShelfTest, EdgeAutoScroll)
{
    make(20); // far wider than the strip
    up();
    // The furthest the content can scroll. It must be above 0, or all the cases would hold for a
    // shelf that cannot move.
    const double max = shelf->contentWidth() - shelf->viewWidth();
    ASSERT_GT(max, 0);
    DragShelfState &state = app->windows().dragShelf();
    // Takes x from the window's left and a height above its bottom edge. The state keeps the
    // pointer in screen coordinates, hence the mapping; a negative height lies below the window.
    const auto pointerAt = [&](double x, double fromBottom) {
        state.pointer = QPointF(host->mapToGlobal(QPoint(int(x), int(host->height() - fromBottom))));
    };
    struct Case
    {
        const char *name;
        double x, fromBottom;
        int stepsBefore; // full-speed steps to the right first; -1: all the way to the end
        double scrollAfter;
    };
    // A full-speed step is 14, and 42 in from an edge it is half that, 7. Seven full steps give
    // 98, from which the left edge goes back to 84 and halfway into the left zone to 91. A height
    // of 205 is out of the band, while 10 below the window still counts as in it.
    const Case cases[] = {
        {"the right edge, full speed", 900, 40, 0, 14},
        {"halfway into the right zone", 900 - 42, 40, 0, 7},
        {"the middle: no scroll", 450, 40, 7, 98},
        {"the left edge back toward the start", 0, 40, 7, 84},
        {"halfway into the left zone", 42, 40, 7, 91},
        {"never before the start", 0, 40, 0, 0},
        {"never past the end", 900, 40, -1, max},
        {"above the band", 900, 205, 0, 0},
        {"below the window, inside the band", 900, -10, 0, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one shelf, so it is first run back to the start with the pointer at the
        // left edge. The loop ends because scrolling stops at 0 there.
        for (pointerAt(0, 40); shelf->scroll() > 0;)
            shelf->autoScrollStep();
        pointerAt(900, 40);
        // With -1 the loop runs until the scroll reaches the end; otherwise it takes the given
        // number of steps.
        for (int i = 0; c.stepsBefore < 0 ? shelf->scroll() < max : i < c.stepsBefore; ++i)
            shelf->autoScrollStep();
        pointerAt(c.x, c.fromBottom);
        // The one step being measured, taken from the new pointer position.
        shelf->autoScrollStep();
        EXPECT_NEAR(shelf->scroll(), c.scrollAfter, 1e-6);
    }
    state.pointer.reset();
    const double kept = shelf->scroll();
    shelf->autoScrollStep();
    EXPECT_EQ(shelf->scroll(), kept) << "no pointer, no step";
}

// During a memo drag the pointer is followed wherever it goes, not only over the strip: in
// the band above the strip the shelf scrolls, and a drag that leaves upward through an end
// zone stops it.
TEST_F(DragShelfTest, TheDragsPointerIsFollowedAboveTheStripToo)
{
    make(20);
    up();
    DragShelfState &state = app->windows().dragShelf();
    // While this object lives, the cursor's position is expected to reach the state without drag
    // events; the test sends none.
    DragPointerFollow follow(state);
    const auto moveTo = [&](int x, int fromBottom) {
        const QPoint at = host->mapToGlobal(QPoint(x, host->height() - fromBottom));
        QCursor::setPos(at);
        // Following takes some real time, so the new position is awaited for up to two seconds
        // instead of being read at once.
        return test::eventually([&] { return state.pointer == QPointF(at); }, 2000);
    };
    ASSERT_TRUE(moveTo(899, 150)) << "above the strip, in the band, at the right end";
    shelf->autoScrollStep();
    const double scrolled = shelf->scroll();
    EXPECT_GT(scrolled, 0);
    ASSERT_TRUE(moveTo(899, 400)) << "gone up out of the band";
    shelf->autoScrollStep();
    // Equality catches both faults at once: scrolling on after the pointer left the band, and
    // jumping back.
    EXPECT_EQ(shelf->scroll(), scrolled);
}

TEST_F(DragShelfTest, ADragWithinATenthOfASecondKeepsTheShelfAndItsScroll)
{
    make(20);
    up();
    DragShelfState &state = app->windows().dragShelf();
    state.pointer = QPointF(host->mapToGlobal(QPoint(899, 560)));
    shelf->autoScrollStep();
    const double scrolled = shelf->scroll();
    // Without a scroll above 0 the later check that it was kept would prove nothing.
    ASSERT_GT(scrolled, 0);
    state.pointer = QPointF(host->mapToGlobal(QPoint(450, 560))); // resting mid-strip: no scrolling
    state.startLeaving();
    clock.advance(100);
    EXPECT_TRUE(state.showing()) << "still up during the 0.12 s";
    // A second drag arrives 100 ms into the 120 ms wait and must call the leaving off. The 200 ms
    // that follow run well past the moment the first wait would have ended.
    state.show(2, QCursor::pos());
    clock.advance(200);
    EXPECT_TRUE(state.showing());
    EXPECT_EQ(shelf->scroll(), scrolled);

    // Gives the end of the leaving a hovered tile to clear, next to the pointer and the recorded
    // frames.
    state.setHovered(DragShelfState::Tile::newSong());
    state.startLeaving();
    // Exactly 120 ms is enough; the wait does not need to be exceeded.
    clock.advance(120);
    EXPECT_FALSE(state.showing());
    EXPECT_FALSE(state.hovered());
    EXPECT_FALSE(state.pointer);
    EXPECT_TRUE(state.tileFrames.isEmpty());
    state.show(1, QCursor::pos());
    shelf->finishMotion();
    EXPECT_EQ(shelf->scroll(), 0) << "a later drag finds it scrolled back";
}

TEST_F(DragShelfTest, Pictures)
{
    make(3);
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(scale));
            useScale(scale);
            AppAppearance::shared().apply(dark);
            up();
            // The same shelf serves all four rounds, so after a change of scale it is placed anew
            // before it is drawn.
            shelf->place();
            ShelfTile *hovered = tile("Song 2");
            app->windows().dragShelf().setHovered(hovered->tile());
            QCoreApplication::processEvents();
            const QImage picture = test::render(shelf.get());
            // The scale goes into the name as a plain number, giving names such as
            // drag_shelf_dark_1.2.png.
            test::savePicture(picture, QStringLiteral("drag_shelf_%1_%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QColor accent = Tint::shared().accentColour().in(shelf.get());
            // The expected ground is written out as plain colours, so a change of the shelf's
            // ground has to be made here too.
            const QColor ground = dark ? QColor(21, 31, 73) : QColor(251, 247, 236);
            const QImage lit = test::render(hovered);
            const QImage plain = test::render(tile("Song 1"));
            // More than a third of the hovered tile must be near the accent, and less than a
            // twentieth of a plain one, which leaves room for small accented details.
            EXPECT_GT(test::countNear(lit, accent), lit.width() * lit.height() / 3) << "the hovered tile's accent";
            EXPECT_LT(test::countNear(plain, accent), plain.width() * plain.height() / 20);
            EXPECT_GT(test::countNear(picture, ground), picture.width() * picture.height() / 5) << "the shelf ground";
            app->windows().dragShelf().setHovered(std::nullopt);
        }
}

} // namespace vellory::testing

namespace vellory::testing {

// A memo drag out of a list brings the shelf up for its memos and takes it away 0.12 s after
// the drag ends, whatever ends it.
// The shelf comes in fading as it rises from the bottom edge; with Reduce Motion it stands in
// its place and only fades.
TEST_F(DragShelfTest, TheShelfFadesInAsItRisesOrOnlyFadesWithMotionReduced)
{
    // Each round builds its own app and shelf, with the setting already in place before the shelf
    // is made and first shown.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        desktop->setReducedMotion(reduce);
        make(1);
        // up() would not do here: it finishes the motion, and the beginning is what is looked at.
        app->windows().dragShelf().show(1, QCursor::pos());
        const int resting = host->height() - shelf->height();
        EXPECT_LT(wholeFade(shelf.get()), 1.0) << "it begins clear";
        if (reduce) {
            EXPECT_EQ(shelf->y(), resting) << "it does not move";
        } else {
            EXPECT_GT(shelf->y(), resting) << "it begins under its place";
        }
        // Full opacity and the resting place must hold at the same moment. With reduced motion the
        // place is right from the start and the fade alone is awaited.
        EXPECT_TRUE(test::eventually([&] { return wholeFade(shelf.get()) == 1.0 && shelf->y() == resting; }, 2000));
        app->windows().dragShelf().startLeaving();
        // The 0.12 s pass on the test clock; the way out after it takes real time, hence the wait.
        clock.advance(120);
        EXPECT_TRUE(test::eventually([&] { return shelf->isHidden(); }, 2000)) << "and goes again";
        // The same order as in TearDown. make() replaces the app first, so a shelf still alive
        // then would refer to a destroyed model.
        shelf.reset();
        host.reset();
        app.reset();
    }
}

TEST_F(DragShelfTest, AMemoDragRaisesTheShelfUntilItEnds)
{
    make(1);
    DragShelfState &state = app->windows().dragShelf();
    ASSERT_FALSE(state.showing());
    QList<std::pair<bool, int>> seen; // showing and count at each change
    // The connection ends with this object. It is declared after the list it writes to and so is
    // destroyed before it.
    QObject watch;
    QObject::connect(&state, &DragShelfState::showingChanged, &watch, [&] { seen.append({state.showing(), state.count()}); });
    DragRender::Entry entry{QStringLiteral("loose"), QStringLiteral("/nowhere/loose.m4a"), QStringLiteral("Loose take"), {}};
    // The call returns when the drag is over. The shelf is still up at that point because its 0.12
    // s run on the test clock, which stands still until advanced.
    beginMemoDrag(app->windows().dragShelf(), host.get(), DragRender::make({entry}), {DragKind{QStringLiteral("loose"), QStringLiteral("Loose take")}},
                  QStringLiteral("Loose take"));
    EXPECT_EQ(seen, (QList<std::pair<bool, int>>{{true, 1}})) << "up for one memo";
    EXPECT_TRUE(state.showing()) << "still up for 0.12 s after the drag";
    clock.advance(120);
    EXPECT_EQ(seen, (QList<std::pair<bool, int>>{{true, 1}, {false, 1}}));

    // A drag that carries a song does not bring it up.
    seen.clear();
    // A kind made from a list of memo ids and a name stands for a song; the one above, made from a
    // single id, stands for a memo.
    beginMemoDrag(app->windows().dragShelf(), host.get(), DragRender::make({entry}), {DragKind{QStringList{QStringLiteral("loose")}, QStringLiteral("Song 1")}},
                  QStringLiteral("Song 1"));
    // Passes the time a shelf would need to leave, so that neither a rise nor a late change goes
    // unnoticed.
    clock.advance(120);
    EXPECT_TRUE(seen.isEmpty());
}

// A drag nothing took, let go outside the app's windows, says once its copies are ready that
// they are and keeps them for the next drag; let go over the app's window, it says nothing and
// keeps nothing.
TEST_F(DragShelfTest, ADragNothingTookOutsideTheWindowSaysTheFilesAreReady)
{
    make(1);
    const QString folder = fixtures::freshFolder();
    // A real sound file, because this test waits for the copies to be rendered.
    ASSERT_TRUE(fixtures::writeTone(folder + "/take.wav", 440, 0.3));
    QStringList told;
    // The hook outlives the test unless it is taken out. It refers to a local list, which is why
    // it is emptied again at the end, together with the ready drags.
    setDragMessageHook([&told](const QString &text) { told << text; });
    readyDrags().clear();
    const QRect frame = host->frameGeometry();
    const QPoint outside = frame.bottomRight() + QPoint(40, 40);
    auto dragEndingAt = [&](const QString &id, const QPoint &at) {
        // Where the drag was let go is judged by the cursor, so the cursor is put there before the
        // drag begins.
        QCursor::setPos(at);
        DragRender::Entry entry{id, folder + "/take.wav", id, {}};
        const std::shared_ptr<DragRender> render = DragRender::make({entry});
        beginMemoDrag(app->windows().dragShelf(), host.get(), render, {DragKind{id, id}}, id);
        EXPECT_TRUE(render->wait(20000));
        return readyDragKey(DragKind{id, id});
    };
    const QString ready = QStringLiteral("If your app didn't take it, drag again: the files are ready.");
    const QString first = dragEndingAt(QStringLiteral("first"), outside);
    // The message follows the finished copies and may come after the drag call has returned, so it
    // is awaited.
    EXPECT_TRUE(test::eventually([&] { return told == QStringList{ready}; }, 5000)) << told.join('|').toStdString();
    EXPECT_TRUE(readyDrags().contains(first));

    // Over the window, then outside again: only the second is kept and speaks.
    told.clear();
    const QString over = dragEndingAt(QStringLiteral("over"), frame.center());
    const QString later = dragEndingAt(QStringLiteral("later"), outside);
    // Waiting for the later drag also gives the earlier one time to speak. A message from both
    // would make the list longer than the one entry expected below.
    EXPECT_TRUE(test::eventually([&] { return readyDrags().contains(later) && !told.isEmpty(); }, 5000));
    EXPECT_FALSE(readyDrags().contains(over)) << "a drag let go over the window keeps nothing";
    EXPECT_EQ(told, QStringList{ready});
    setDragMessageHook({});
    readyDrags().clear();
}

} // namespace vellory::testing
