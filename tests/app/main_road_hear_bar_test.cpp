// The hear bar on the main road: a right click anywhere on it opens the heard song's menu at
// the pointer.
#include "songwriters_road.h"

#include "model/owned_player.h"
#include "model/parts/parts_model.h"
#include "model/study/demo_actions.h"
#include "platform/audio/audio_output.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/playback/hear_button.h"
#include "ui/songpage/song_detail.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Between tests the one thing put back here is the menu; the rest of the teardown is the base
// fixture's.
class MainRoadHearBar : public SongwritersRoad
{
protected:
    void TearDown() override
    {
        // The test ends with the song's menu still open, so it is closed while the window behind
        // it still stands, before the base teardown runs. A run that failed before any menu came
        // up finds none here.
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test"));
        SongwritersRoad::TearDown();
    }
};

TEST_F(MainRoadHearBar, ARightClickOnTheBarOpensTheHeardSongsMenu)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(launchSounding());
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QUuid song;
    // The loop has no break, so the null check keeps the first match. Two takes are the least that
    // will do, since takes.at(0) and takes.at(1) are read below.
    for (const Song &s : app->songs().state().songs)
        if (s.memoIDs.size() >= 2 && song.isNull())
            song = s.id;
    ASSERT_FALSE(song.isNull());
    const QList<Memo> takes = app->songs().memosOfSong(song);
    app->songParts().setPart(QStringLiteral("Verse"), {takes.at(0).id});
    app->songParts().setPart(QStringLiteral("Chorus"), {takes.at(1).id});
    app->openSong(song, true);
    SongDetail *page = nullptr;
    // The cast gives null until the song's page is the current one. The band and its button are
    // waited for too, as both are dereferenced right after.
    ASSERT_TRUE(test::eventually([&] {
        page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && page->isVisible() && page->band() && page->band()->hearButton();
    }));
    HearAsSongButton *hear = page->band()->hearButton();
    ASSERT_TRUE(test::eventually([&] { return hear->isVisible() && hear->isEnabled(); }));
    QTest::mouseClick(hear, Qt::LeftButton, {}, hear->rect().center());
    ASSERT_TRUE(test::eventually([&] { return root()->hearBarShown() && root()->layer(QStringLiteral("HearBar"))->isVisible(); }))
        << "the hear bar comes up";

    QWidget *bar = root()->layer(QStringLiteral("HearBar"));
    // The centre is worked out from the bar's size, so the click has to follow the wait for the
    // bar to show.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; })) << "a menu opens";
    EXPECT_TRUE(BrandMenuController::current()->indexOfTitle(QStringLiteral("Rename"), false)) << "the song's own menu";
}

} // namespace
} // namespace vellory::testing
