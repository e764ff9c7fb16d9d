// A memo's Info (Ctrl+I) on the All page: beside the page when the window has room at the size
// picked, in a sheet of its own when it has not (a window of 1280 at Large), the sheet on the
// raised card's ground.
#include "songwriters_road.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/songpage/songs_screen.h"
#include "ui/design/motion/whole_fade.h"

#include <QTest>

namespace vellory::testing {
namespace {

class MainRoadInfoSheet : public SongwritersRoad
{
};

TEST_F(MainRoadInfoSheet, InfoStandsBesideThePageWithRoomAndInASheetOnTheRaisedCardWithout)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 820));
    auto *screen = root()->findChild<SongsScreen *>();
    ASSERT_TRUE(screen);
    // The window keeps its 1280 by 820 for both cases; the interface size alone decides between
    // panel and sheet. Default runs first and clears the detail, so Large starts with nothing
    // open.
    const struct
    {
        const char *size;
        bool sheet;
    } cases[] = {{"Default", false}, {"Large", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_NO_FATAL_FAILURE(pickSize(QString::fromLatin1(c.size)));
        // Picking a size can leave another window active, and Ctrl+5 is meant for the main one.
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("AllPage"));
        auto *list = root()->currentPage()->findChild<MemoList *>();
        ASSERT_TRUE(list);
        MemoCard *card = nullptr;
        ASSERT_TRUE(test::eventually([&] {
            // With no break the last visible card wins. Any visible one would do, as the later
            // checks read the id from the card itself.
            for (MemoCard *built : list->builtCards())
                if (built->isVisible())
                    card = built;
            return card != nullptr;
        }));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
        ASSERT_TRUE(test::eventually([&] { return app->songs().selectedMemoIDs() == QSet<QString>{card->memo().id}; }));
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_I, Qt::ControlModifier);
        if (!c.sheet) {
            ASSERT_TRUE(test::eventually([&] { return screen->sidePanel() && screen->sidePanel()->isVisible(); }))
                << "the side panel beside the page";
            EXPECT_FALSE(sheet(QStringLiteral("PanelSheet")));
            // The colour below is compared exactly, so the picture is taken only once the fade has
            // reached 1. A grab partway through could give a blended colour.
            ASSERT_TRUE(test::eventually([&] { return wholeFade(screen->sidePanel()) == 1; }));
            // The sample is taken 10 pixels in from the panel's left edge, halfway down.
            const QImage side = screen->sidePanel()->grab().toImage();
            EXPECT_EQ(side.pixelColor(int(10 * 1.0), side.height() / 2).name(), QStringLiteral("#fbf7ec"))
                << "the side panel's inset fill";
            // Closing the detail and waiting for the panel to go gives the next size a clean
            // start. The continue then skips the sheet's half of the loop.
            app->setDetail(std::nullopt);
            ASSERT_TRUE(test::eventually([&] { return !screen->sidePanel(); }));
            continue;
        }
        QDialog *panel = nullptr;
        // The assignment inside the condition keeps the sheet found by the last poll for the lines
        // after the wait.
        ASSERT_TRUE(test::eventually([&] { return (panel = sheet(QStringLiteral("PanelSheet"))) != nullptr; }))
            << "no room beside the page at this size: the panel in a sheet";
        // Passes both when there is no side panel at all and when one exists but is hidden.
        EXPECT_FALSE(screen->sidePanel() && screen->sidePanel()->isVisible());
        // At Large the sample stands at x = int(8 * 1.2) = 9, inside the sheet's margin of 20
        // points, which is 24 pixels at that scale.
        const QImage picture = panel->grab().toImage();
        // Between the sheet's edge and the panel's content, 20 points in.
        const QColor ground = picture.pixelColor(int(8 * 1.2), picture.height() / 2);
        EXPECT_EQ(ground.name(), QStringLiteral("#fbf7ec")) << "the raised card's colour";
        // Escape has to do two things: take the sheet down and clear the app's detail. Waiting for
        // the sheet alone would miss a detail left set.
        QTest::keyClick(panel, Qt::Key_Escape);
        ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("PanelSheet")) && !app->detail(); }));
    }
}

} // namespace
} // namespace vellory::testing
