// Select All after a page change, on the main road: Ctrl+A ticks the memos of the page shown,
// never those of a song page just left.
#include "model/memolist/memo_list_model.h"
#include "songwriters_road.h"
#include "ui/memos/memo_card.h"
#include "ui/songpage/song_detail.h"
#include "ui/songs/song_card.h"
#include "ui/songs/songs_grid_page.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class MainRoadSelectAll : public SongwritersRoad
{
};

TEST_F(MainRoadSelectAll, AfterASongPageIsLeftForTheSongsGridCtrlATicksNothing)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SongsPage"));
    SongsGridPage *grid = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        grid = root()->currentPage()->findChild<SongsGridPage *>();
        return grid && grid->isVisible() && !grid->grid()->cardsInOrder().isEmpty();
    }));
    SongCard *card = grid->grid()->cardsInOrder().first();
    const QUuid song = card->songID();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
    SongDetail *page = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && page->isVisible() && page->shownSongID() == song && !page->findChildren<MemoCard *>().isEmpty();
    }));
    click(page, QStringLiteral("Back to Songs"));
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage() && root()->currentPage() && root()->currentPage()->isVisible(); }));
    expectInsideOn(QStringLiteral("SongsPage"));

    window()->activateWindow();
    QApplication::setActiveWindow(window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->songs().selectedMemoIDs().isEmpty()) << "no memo of the song left is ticked";
    EXPECT_FALSE(app->memoListArea().ticking());
}

} // namespace
} // namespace vellory::testing
