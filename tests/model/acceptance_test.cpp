// The whole road headless, over a Voice Memos-like folder: launch, load with the first sort,
// the quick and heavy listen by the real Listener, the listen's finish (connections, "Probably
// nothing", styles and chapters), sorting from scratch, and the folder left exactly as it was.
#include "platform/clock.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library/recordings_folder.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/takes/goodbits_model.h"
#include "model/owned_listener.h"
#include "support/eventually.h"
#include "support/fake_player.h"
#include "support/folder_snapshot.h"
#include "model_fixture.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using namespace vellory::fixtures;

class AcceptanceTest : public ModelTest
{
protected:
    QTemporaryDir sources;
    QString source(const QString &name) const { return sources.filePath(name); }
};

TEST_F(AcceptanceTest, LaunchLoadListenAndSortLeaveTheFolderUntouched)
{
    ProgressionSpec summer;
    summer.repeats = 1;
    MelodySpec summerTune;
    summerTune.key = summer.key;
    ProgressionSpec night;
    night.key = KeySpec{9, true};
    night.numerals = {"i", "VI", "III", "VII"};
    night.timbre = Timbre::Guitar;
    night.bpm = 90;
    night.repeats = 1;
    ASSERT_TRUE(writeProgression(source("summer.wav"), summer));
    ASSERT_TRUE(writeMelody(source("summer-tune.wav"), summerTune));
    ASSERT_TRUE(writeProgression(source("night.wav"), night));
    ASSERT_TRUE(writeVoiceMelody(source("night-hum.wav"), MelodySpec{night.key}, VoiceStyle::Hummed));
    ASSERT_TRUE(writeSpeech(source("notes.wav"), SpeechSpec{}));
    ASSERT_TRUE(writeFixtureWav(source("silence.wav"), std::vector<float>(kMusicRate * 3, 0.0f)));

    VoiceMemosFolder folder;
    const auto add = [&](const QString &title, const QString &audio, std::optional<QDateTime> deleted = std::nullopt) {
        VoiceMemoRecording r;
        r.fileName = title + QStringLiteral(".m4a");
        r.title = title;
        r.sourceAudio = source(audio);
        r.deletedAt = deleted;
        folder.add(r);
    };
    add("Summer", "summer.wav");
    add("Summer 2", "summer-tune.wav");
    add("Night drive", "night.wav");
    add("Night drive 2", "night-hum.wav");
    add("Verse notes", "notes.wav");
    add("New Recording", "silence.wav");
    add("Old idea", "summer.wav", QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(folder.path());
    ASSERT_TRUE(saveRecordingsBookmark(folder.path()).ok());

    // The Listener paces its own work on the running clock.
    SystemClock running;
    Clock::setShared(&running);
    app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(),
                                     OwnedListener::forApp(Clock::shared()), std::make_unique<test::FakePlayer>(), AppStores::process());
    AppModel &m = *app;

    // Launch: a first run greets with what was found, Recently Deleted left out.
    QCoro::waitFor(m.launch());
    ASSERT_EQ(m.screen(), Screen::greeting);
    EXPECT_EQ(m.count(), 6);
    EXPECT_EQ(m.recentlyDeleted().recentlyDeletedCount(), 1);

    // Load: the first sort groups the takes by their titles.
    QCoro::waitFor(m.loadLibraryAndSongs());
    EXPECT_EQ(m.screen(), Screen::sorting);
    EXPECT_EQ(m.songs().memos().size(), 6);
    QStringList names;
    for (const Song &song : m.songs().state().songs)
        names.append(song.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Night Drive", "Summer"}));
    EXPECT_EQ(m.songs().looseMemos().size(), 2);
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith("Songs ok. memos: 6 ") && line.contains("songs: 2 loose: 2 biggest: ");
    }));

    // The quick listen: every memo is heard and its connections are then ready.
    auto &listener = static_cast<OwnedListener &>(m.listener()).real();
    ASSERT_TRUE(test::eventually([&] { return listener.quickFinished(); }, 240'000));
    ASSERT_TRUE(test::eventually([&] { return m.relations().connectionsReady(); }, 10'000));
    for (const Memo &memo : m.songs().allMemos())
        EXPECT_TRUE(m.listener().keptLabels().contains(memo.id)) << memo.title.toStdString();
    const QList<Memo> all = m.songs().allMemos();
    const auto byTitle = [&all](const QString &title) {
        return *std::find_if(all.begin(), all.end(), [&title](const Memo &x) { return x.title == title; });
    };
    const Memo spoken = byTitle("Verse notes");
    EXPECT_FALSE(m.listening().shownLabels(spoken).isEmpty());

    // The heavy listen and the finish: the connections are settled once, and the silent loose
    // memo goes to "Probably nothing" while no memo of a song does.
    ASSERT_TRUE(test::eventually([&] { return m.listening().connectionsRound() >= 1 && m.listening().finishingHolds() == 0; }, 600'000));
    EXPECT_TRUE(m.listener().isIdle());
    EXPECT_TRUE(m.goodBitsModel().junkReasons().contains(byTitle("New Recording").id)) << "the silent memo";
    for (const Song &song : m.songs().state().songs)
        for (const QString &id : song.memoIDs)
            EXPECT_FALSE(m.goodBitsModel().junkReasons().contains(id)) << id.toStdString();
    QStringList setAside;
    for (const Memo &memo : m.goodBitsModel().setAsideMemos())
        setAside.append(memo.title);
    EXPECT_TRUE(setAside.contains("New Recording")) << setAside.join(", ").toStdString();
    EXPECT_FALSE(setAside.contains("Summer"));
    // The finish's style pass hears every memo of a second or more once listening rests, and
    // the lookups see its profiles.
    ASSERT_NE(m.listening().styles(), nullptr);
    EXPECT_TRUE(test::eventually([&] { return m.listener().styles().contains(byTitle("Summer").id); }, 120'000));
    EXPECT_TRUE(m.listener().styles().contains(byTitle("Night drive").id));
    const QStringList finishLines = log.lines();
    EXPECT_TRUE(std::any_of(finishLines.begin(), finishLines.end(), [](const QString &line) {
        return line.startsWith("Suggestions: ") && line.endsWith(" loose memos");
    }));

    // Sorting again from scratch keeps the two songs under their names.
    m.sortAgainFromScratch();
    names.clear();
    for (const Song &song : m.songs().state().songs)
        names.append(song.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Night Drive", "Summer"}));

    // Nothing was written, moved or touched inside the Recordings folder.
    EXPECT_EQ(test::folderSnapshot(folder.path()), before);
    app.reset(); // before the clock it runs on goes
}

} // namespace
} // namespace vellory::testing
