// Hearing a song as one run on its own: a bare songs model and links that answer from memory.
// No app model is made.
#include "model/playing/playing_model.h"

#include "model/area_alone_fixture.h"
#include "fixtures/audio_fixtures.h"
#include "model/app_services.h"
#include "model/owned_player.h"
#include "export/exporter.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "study/demo_audio.h"
#include "study/demo_player.h"
#include "study/hear_session.h"
#include "songs/songs_model.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "study/marks_file.h"
#include "support/eventually.h"
#include "support/fake_player.h"
#include "support/fake_playing_links.h"
#include "support/memos.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

Snippet partSnippet(const QString &memoID, double start, double end, const QString &part, bool byBuilder = false)
{
    Snippet s;
    s.id = QUuid::createUuid();
    s.memoID = memoID;
    s.start = start;
    s.end = end;
    s.part = part;
    s.byBuilder = byBuilder;
    return s;
}

class PlayingAlone : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(fixtures::writeTone(folder.filePath("verse.wav"), 440, 3));
        ASSERT_TRUE(fixtures::writeTone(folder.filePath("chorus.wav"), 660, 3));
        Memo verse = test::memo(QStringLiteral("v"), QStringLiteral("Porch verse"), 0, 3.0);
        verse.url = folder.filePath("verse.wav");
        Memo chorus = test::memo(QStringLiteral("c"), QStringLiteral("Porch chorus"), 1, 3.0);
        chorus.url = folder.filePath("chorus.wav");
        SortState sort;
        sort.songs = {Song{porch, QStringLiteral("Porch Light"), {}, {"v", "c"}, std::nullopt}};
        sort.rulesVersion = kCurrentRulesVersion;
        songs.takeInLibrary({verse, chorus}, sort);
        links.recordings = folder.path();
        links.titleParts = {{"v", {"Verse"}}, {"c", {"Chorus"}}};
    }
    // The real memo player, sounding into an output nothing pulls.
    std::unique_ptr<OwnedPlayer> realPlayer() { return std::make_unique<OwnedPlayer>(std::make_unique<audio::OfflineOutput>(), clock); }
    // A demo player rendering the blocks' stretches of the songs model's memos.
    std::unique_ptr<DemoPlayer> demoPlayer()
    {
        auto made = std::make_unique<DemoPlayer>(std::make_unique<audio::OfflineOutput>(), clock);
        made->renderer = [this](const Demo &demo, DemoPlayer::RenderDone done) {
            std::vector<DemoAudio::Piece> pieces;
            for (const DemoBlock &block : demo.blocks)
                pieces.push_back({songs.memos().value(block.memoID).url, block.start, block.end});
            DemoAudio::renderInBackground(pieces, &renders, std::move(done));
        };
        return made;
    }

    const QUuid porch = QUuid::createUuid();
    QTemporaryDir folder;
    test::FakePlayingLinks links;
    // The players outlive the area: its session plays on them.
    std::unique_ptr<OwnedPlayer> first = realPlayer();
    std::unique_ptr<OwnedPlayer> second = realPlayer();
    QObject renders;
    std::unique_ptr<DemoPlayer> firstDemo = demoPlayer();
    std::unique_ptr<DemoPlayer> secondDemo = demoPlayer();
    PlayingModel area{clock, defaults, songs, {}, links};
};

TEST_F(PlayingAlone, TakesComeFromChaptersTitlesAndSnippetsTheLinksGive)
{
    // The chorus memo's chapters claim both its parts; its title part is not looked up again.
    links.marks["c"] = {Chapter{0, QStringLiteral("Chorus"), std::nullopt}, Chapter{1.0, QStringLiteral("Verse"), std::nullopt}};
    links.starred = {QStringLiteral("c")};
    links.picks = {{QStringLiteral("Verse"), QStringLiteral("v")}};
    links.snippets = {partSnippet("v", 0.5, 2.5, QStringLiteral("Bridge")),
                      partSnippet("v", 0.0, 2.0, QStringLiteral("Outro"), true),
                      partSnippet("c", 0.5, 2.5, QStringLiteral("Chorus")),
                      partSnippet("gone", 0.5, 2.5, QStringLiteral("Intro"))};

    const HearAsSong::TakesByPart takes = area.hearAsSongTakes(porch);
    EXPECT_EQ(links.overviewsAsked, QStringList{QStringLiteral("v")}) << "only a title part looks at the overview";
    ASSERT_EQ(takes.size(), 3) << "a builder's snippet and one of no memo add no part";
    const std::vector<HearAsSong::Take> verse = takes.value(QStringLiteral("Verse"));
    ASSERT_EQ(verse.size(), 2u);
    EXPECT_EQ(verse[0], (HearAsSong::Take{"v", 0, 3.0, songs.memos().value("v").date, false, true}));
    EXPECT_EQ(verse[1], (HearAsSong::Take{"c", 1.0, 3.0, songs.memos().value("c").date, true, false}));
    const std::vector<HearAsSong::Take> chorus = takes.value(QStringLiteral("Chorus"));
    ASSERT_EQ(chorus.size(), 1u) << "the chorus memo already gave the chorus";
    EXPECT_DOUBLE_EQ(chorus[0].end, 1.0);
    ASSERT_EQ(takes.value(QStringLiteral("Bridge")).size(), 1u);
    EXPECT_DOUBLE_EQ(takes.value(QStringLiteral("Bridge")).front().start, 0.5);

    EXPECT_TRUE(area.hearAsSongSteps(porch));
    EXPECT_FALSE(area.hearAsSongSteps(QUuid::createUuid())) << "no song of the sort";
    links.titleParts.remove("c");
    links.marks.clear();
    links.snippets.clear();
    EXPECT_FALSE(area.hearAsSongSteps(porch)) << "one part is no run";
}

TEST_F(PlayingAlone, ARunStartsOnTheLinksPlayerAndOrdersTheRootOnce)
{
    EXPECT_FALSE(area.hearSession()) << "no session without a demo player";
    area.hearAsSong(porch);
    EXPECT_EQ(links.memoScreenCloses, 0);
    EXPECT_TRUE(links.touched.isEmpty());

    links.current = first.get();
    links.demo = firstDemo.get();
    HearSession *session = area.hearSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(area.hearSession(), session) << "one session per player";

    area.hearAsSong(QUuid::createUuid());
    EXPECT_EQ(links.memoScreenCloses, 0) << "no song: nothing is asked";
    area.hearAsSong(porch);
    EXPECT_EQ(links.memoScreenCloses, 1);
    EXPECT_EQ(links.touched, QList<QUuid>{porch});
    ASSERT_TRUE(test::eventually([&] { return area.isHearing(); }));
    EXPECT_EQ(session->songID(), porch);
    ASSERT_TRUE(session->demo());
    EXPECT_EQ(session->demo()->made, clock.now()) << "the run's demo is dated by the area's clock";
    area.hearAsSong(porch);
    EXPECT_EQ(links.memoScreenCloses, 1) << "the same song again pauses or resumes: no new run";
    EXPECT_EQ(links.touched.size(), 1);
    area.stopHearing();
    EXPECT_FALSE(area.isHearing());

    // Another demo player: the session follows it.
    links.current = second.get();
    links.demo = secondDemo.get();
    HearSession *next = area.hearSession();
    ASSERT_TRUE(next);
    EXPECT_NE(next, session);
}

// A play from the start logs the play and tells the new-memo marks; a play from a time only
// logs it; neither plays without the Recordings folder.
TEST_F(PlayingAlone, PlaysLogAndMarkSeenAndNeedTheFolder)
{
    const Memo verse = songs.memos().value(QStringLiteral("v"));
    area.play(verse);
    EXPECT_EQ(links.playsLogged, QStringList{QStringLiteral("v")});
    EXPECT_EQ(links.seen, QStringList{QStringLiteral("v")});
    EXPECT_EQ(links.inMemory.currentID(), std::optional<QString>(QStringLiteral("v")));

    area.play(verse, 1.5);
    EXPECT_EQ(links.playsLogged.size(), 2);
    EXPECT_EQ(links.seen.size(), 1);

    links.recordings.reset();
    area.play(songs.memos().value(QStringLiteral("c")));
    area.play(songs.memos().value(QStringLiteral("c")), 0.5);
    EXPECT_EQ(links.playsLogged.size(), 2);
    EXPECT_EQ(links.inMemory.currentID(), std::optional<QString>(QStringLiteral("v")));
}

// A new memo played shows as just played until another memo plays; playing it again keeps it.
TEST_F(PlayingAlone, TheNewMemoPlayedLastStaysMarkedUntilAnotherPlays)
{
    const Memo verse = songs.memos().value(QStringLiteral("v"));
    const Memo chorus = songs.memos().value(QStringLiteral("c"));
    links.unseen = {QStringLiteral("v")};
    QSignalSpy told(&area, &PlayingModel::changed);
    area.play(verse);
    EXPECT_EQ(area.newlyPlayed(), std::optional<QString>(QStringLiteral("v")));
    area.play(verse);
    EXPECT_EQ(area.newlyPlayed(), std::optional<QString>(QStringLiteral("v"))) << "seen now, still the one just played";
    area.play(chorus);
    EXPECT_EQ(area.newlyPlayed(), std::nullopt);
    EXPECT_EQ(told.count(), 2) << "the area tells each real change of the mark";
}

// The export asked for opens the sheet only where it can: the songs screen with memos on it.
TEST_F(PlayingAlone, AnExportAskedForOpensTheSheetOnlyOnTheSongsScreenWithMemos)
{
    links.songsScreenWithMemos = false;
    area.askExport(porch);
    EXPECT_FALSE(area.exportOpen());
    links.songsScreenWithMemos = true;
    area.askExport(porch);
    EXPECT_TRUE(area.exportOpen());
    EXPECT_EQ(area.songExporter().phase().kind, Exporter::Phase::Kind::choosing);
}

// Chapter jumps follow the setting and the margins: forward past half a second ahead, back to
// the chapter more than two seconds behind, else to the start.
TEST_F(PlayingAlone, ChapterJumpsNeedTheSettingAndKeepTheirMargins)
{
    links.marks["v"] = {Chapter{0, QStringLiteral("Verse"), std::nullopt}, Chapter{1.0, QStringLiteral("Verse"), std::nullopt},
                        Chapter{2.0, QStringLiteral("Verse"), std::nullopt}};
    area.play(songs.memos().value(QStringLiteral("v")), 0);
    defaults.setValue(QStringLiteral("chaptersOnLongMemos"), false);
    EXPECT_FALSE(area.jumpChapter(true));
    defaults.setValue(QStringLiteral("chaptersOnLongMemos"), true);
    links.inMemory.currentTime() = 0.6;
    ASSERT_TRUE(area.jumpChapter(true));
    EXPECT_DOUBLE_EQ(links.inMemory.currentTime(), 2.0);
    links.inMemory.currentTime() = 2.5;
    ASSERT_TRUE(area.jumpChapter(false));
    EXPECT_DOUBLE_EQ(links.inMemory.currentTime(), 0.0);
}

// A run whose every take is damaged would play nothing: the user is told so, and nothing starts.
// A run with one take that plays still starts.
TEST_F(PlayingAlone, ASongWhoseRunIsAllDamagedSaysSoInsteadOfStarting)
{
    links.current = first.get();
    links.demo = firstDemo.get();
    QSet<QString> damaged;
    songs.setDamageTest([&damaged](const QString &id) { return damaged.contains(id); });
    const struct
    {
        const char *name;
        QSet<QString> damaged;
        bool starts;
    } cases[] = {
        {"every take plays", {}, true},
        {"one take damaged", {QStringLiteral("c")}, true},
        {"every take damaged", {QStringLiteral("v"), QStringLiteral("c")}, false},
    };
    HearSession *session = area.hearSession();
    ASSERT_TRUE(session);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        damaged = c.damaged;
        links.toasts.clear();
        links.touched.clear();
        area.hearAsSong(porch);
        // A run that starts is first made (its quiet ends trimmed), the song picked up.
        EXPECT_EQ(session->isBuilding(), c.starts);
        EXPECT_EQ(links.touched, c.starts ? QList<QUuid>{porch} : QList<QUuid>{});
        EXPECT_EQ(links.toasts, c.starts ? QStringList{} : QStringList{QStringLiteral("I couldn't play any of this song's takes.")});
        area.stopHearing(); // the run being made is dropped
    }
}

} // namespace
} // namespace vellory::testing
