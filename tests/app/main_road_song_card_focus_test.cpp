// The keyboard focus on the Songs grid stays with the song the user gave it to: a card that goes
// on to show another song (its own song broken up, then brought back by Undo) does not take
// the focus along to that other song, where a key pressed next would show its ring.
#include "songwriters_road.h"

#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/songs/song_card.h"
#include "ui/songs/songs_grid_page.h"

namespace vellory::testing {
namespace main_road_song_card_focus_test {

class MainRoadSongCardFocus : public SongwritersRoad
{
};

TEST_F(MainRoadSongCardFocus, AFocusedCardNeverCarriesTheFocusToAnotherSong)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible());
    const int songs = int(app->songs().state().songs.size());
    ASSERT_GE(songs, 2);
    const auto shownCards = [&] {
        int n = 0;
        for (SongCard *card : page->grid()->cardsInOrder())
            n += card->isVisible() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(test::eventually([&] { return shownCards() == songs; }));
    SongCard *first = page->grid()->cardsInOrder().value(0);
    ASSERT_TRUE(first);
    const QUuid broken = first->songID();
    // The card the focus is on, if one is, and the song it shows.
    const auto focusedSong = [] {
        auto *card = qobject_cast<SongCard *>(QApplication::focusWidget());
        return card ? std::optional<QUuid>(card->songID()) : std::nullopt;
    };

    // The right click gives the card the focus, and its menu breaks its song up.
    QTest::mouseClick(first, Qt::RightButton, {}, first->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> index = menu->indexOfTitle(QStringLiteral("Break up song"), false);
    ASSERT_TRUE(index);
    const std::optional<QRectF> row = menu->rowFrame(*index, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([&] { return shownCards() == songs - 1 && !BrandMenuController::current(); }));
    EXPECT_EQ(focusedSong().value_or(broken), broken) << "the focus went on to another song's card";

    // Ctrl+Z brings the song back; the keys now in use show the ring of whatever card is focused.
    QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return shownCards() == songs && page->grid()->cards().contains(broken); }));
    EXPECT_EQ(focusedSong().value_or(broken), broken) << "the focus went on to another song's card";
}

} // namespace main_road_song_card_focus_test
} // namespace vellory::testing
