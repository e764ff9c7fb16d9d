// A demo's page on the main road: leaving it while its demo plays, by its back pill or by
// Escape, stops the demo and brings back the song's page.
#include "songwriters_road.h"

#include "model/model_records.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "platform/audio/audio_output.h"
#include "study/demo_player.h"
#include "study/memo_marks.h"
#include "ui/demos/demo_builder_page.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/play_button.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class MainRoadDemoPage : public SongwritersRoad
{
protected:
    // Inside, the demo player sounding into an output no device pulls, and a song whose first
    // take makes a demo of one block, kept as a built demo is.
    void insideWithADemo()
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        app->demoActions().makeOutput = [] { return std::make_unique<audio::OfflineOutput>(); };
        ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
        for (const Song &s : app->songs().state().songs)
            if (!s.memoIDs.isEmpty() && song.isNull())
                song = s.id;
        ASSERT_FALSE(song.isNull());
        const QString take = app->songs().memosOfSong(song).first().id;
        Demo demo;
        demo.id = demoID = QUuid::createUuid();
        demo.songID = songKey(song);
        demo.name = QStringLiteral("Demo 1");
        demo.made = app->clock().now();
        demo.blocks.append(DemoBlock{QUuid::createUuid(), take, 0.2, 1.6, QStringLiteral("Verse"), std::nullopt});
        MarksFile file = app->study().marks().file();
        file.demos.append(demo);
        app->study().marks().save(file);
    }
    // The demo's page opened as its card does, and its play button pressed until it plays.
    DemoBuilderPage *openAndPlay()
    {
        app->openDemo(demoID);
        DemoBuilderPage *page = nullptr;
        EXPECT_TRUE(test::eventually([&] {
            page = root()->findChild<DemoBuilderPage *>();
            return page && page->isVisible() && page->demoID() == demoID;
        })) << "the demo's page";
        if (!page)
            return nullptr;
        auto *play = page->findChild<PlayButton *>();
        EXPECT_TRUE(play && play->isVisible());
        if (!play)
            return nullptr;
        QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
        DemoPlayer &player = app->demoActions().player();
        EXPECT_TRUE(test::eventually([&] {
            player.settleStart();
            return player.current() == demoID && player.isPlaying();
        })) << "the demo plays";
        return page;
    }

    QUuid song;
    QUuid demoID;
};

TEST_F(MainRoadDemoPage, LeavingByTheBackPillOrEscapeStopsTheDemo)
{
    ASSERT_NO_FATAL_FAILURE(insideWithADemo());
    const struct
    {
        const char *way;
        bool escape;
    } ways[] = {{"the back pill", false}, {"Escape", true}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        DemoBuilderPage *page = openAndPlay();
        ASSERT_TRUE(page);
        if (w.escape) {
            window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
        } else {
            auto *back = page->findChild<BackPill *>();
            ASSERT_TRUE(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        }
        ASSERT_TRUE(test::eventually([&] { return app->currentPage() == AppModel::PageKey::song(song); }))
            << "the song's page comes back";
        const DemoPlayer &player = app->demoActions().player();
        EXPECT_FALSE(player.isPlaying()) << "the demo does not go on sounding over the song's page";
        EXPECT_FALSE(player.current());
        EXPECT_FALSE(app->openDemoID());
    }
}

} // namespace
} // namespace vellory::testing
