// The Listener with its real engines over a small library of made memos, and a listening
// process killed mid-run.
#include "analysis/features/pitch_note.h"
#include "analysis/features/memo_chords.h"
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/best_take_file.h"
#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/features_stage.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/listener.h"
#include "support/plain_listener_host.h"
#include "analysis/listening/listener_host.h"
#include "analysis/listening/lyrics_file.h"
#include "analysis/listening/speech_transcription.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/takes/take_stages.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "platform/clock.h"
#include "platform/system_state.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "support/quiet_machine.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>

using namespace vellory;
using namespace vellory::fixtures;

namespace {

using test::NoSleepHold;
using test::QuietMachine;

// The flag is set by the listener's own report. Tests wait for it together with running() being
// false, so a wait ends when the report and the state agree that the run is over.
struct Host : test::PlainListenerHost
{
    bool finished = false;
    void onFinished() override { finished = true; }
};

// The stated length is not checked against the file, so a caller can claim 20 seconds for a file
// that holds no audio. The id doubles as the title.
Memo memoAt(const QString &id, const QString &path, double seconds)
{
    Memo m;
    m.id = id;
    m.title = id;
    m.url = path;
    m.duration = seconds;
    return m;
}

// Six made memos (sung, hummed, chords, drums, speech, a mix of voice and chords) and five
// minutes of silence, long enough to be given chapters.
QList<Memo> makeLibrary(const QString &folder)
{
    QList<Memo> memos;
    MelodySpec melody;
    melody.key = KeySpec{9, true};
    // A memo is added only when its file was made. A maker that fails therefore shortens the list,
    // and the callers' check for seven memos stops the test before any listening.
    if (auto f = writeVoiceMelody(folder + "/sung.wav", melody, VoiceStyle::Sung))
        memos.append(memoAt("SUNG", f->path, f->duration));
    if (auto f = writeVoiceMelody(folder + "/hummed.wav", MelodySpec(), VoiceStyle::Hummed))
        memos.append(memoAt("HUMMED", f->path, f->duration));
    ProgressionSpec chords;
    chords.timbre = Timbre::Guitar;
    chords.repeats = 1;
    const auto strum = writeProgression(folder + "/chords.wav", chords);
    if (strum)
        memos.append(memoAt("CHORDS", strum->path, strum->duration));
    if (auto f = writeDrumPattern(folder + "/drums.wav", DrumSpec()))
        memos.append(memoAt("DRUMS", f->path, f->duration));
    if (auto f = writeSpeech(folder + "/speech.wav", SpeechSpec()))
        memos.append(memoAt("SPEECH", f->path, f->duration));
    // This part is written into the same folder but gets no memo of its own, so the folder ends up
    // with eight files for seven memos.
    const auto voice = writeVoiceMelody(folder + "/voice-part.wav", MelodySpec(), VoiceStyle::Sung);
    if (voice && strum)
        if (auto mix = mixToFile(folder + "/mix.wav", {{"voice", voice->path, {}, 0, 0}, {"chords", strum->path, {}, -4, 0}}))
            memos.append(memoAt("MIX", mix->mixPath, mix->duration));
    // The same 300 is written and stated. It sits right on the five-minute limit for chapters and
    // above the 180 seconds for good bits, which makes SILENCE the one memo expected in those two
    // kept files.
    if (writeSilence(folder + "/silence.wav", 300))
        memos.append(memoAt("SILENCE", folder + "/silence.wav", 300));
    return memos;
}

// The listening of one library with the real engines and the stages the app supplies; a
// quiet machine never makes it wait.
struct RealListening
{
    // The takes are attached in the constructor's body, when the listener, which is the last
    // member, has been built.
    RealListening() { takes.attach(&listener); }

    Host host;
    DeepPassGate gate{std::make_unique<QuietMachine>()};
    ChapterScoresStore scores{Clock::shared()};
    NoSleepHold sleep;
    TakeStages takes;
    // Members are built in the order they are declared, so this has to stay last: the lambda takes
    // pointers to the members above it and reads the stages of `takes`. The listener is also
    // destroyed first, before anything it points to.
    Listener listener{[this] {
        Listener::Services s;
        s.host = &host;
        s.clock = &Clock::shared();
        s.gate = &gate;
        s.chapterScores = &scores;
        s.sleepHold = &sleep;
        // This callback and the two below name the listener while it is still being built. They
        // store no more than `this` and use the listener when a stage keeps its result, which
        // comes after start.
        s.stages.goodBits = std::make_shared<GoodBitsStage>(
            [this](const QString &id, const std::vector<GoodBit> &bits) { listener.keepGoodBits(id, bits); });
        s.stages.nothingCheck = std::make_shared<NothingCheckStage>(
            [this](const QString &id, const JunkProfile &profile) { listener.keepJunkProfile(id, profile); });
        s.stages.features = std::make_shared<FeaturesStage>(
            [this](const QString &id, const MemoFeatures &features) { listener.keepFeatures(features, id); });
        s.stages.stemsHeard = takes.stemsHeard;
        s.stages.take = takes.take;
        return s;
    }()};
};

// Handles pending events for up to 20 ms at a time, so work posted to this thread is delivered
// while the test waits. The condition is tested before the deadline, so one that comes true in the
// last slice still counts; false means the time ran out.
bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

template <class Map>
QStringList keysOf(const Map &map)
{
    QStringList keys = map.keys();
    keys.sort();
    return keys;
}

// Sorted in the same way as keysOf, so memos in the order they were made can be compared with the
// keys of a kept file.
QStringList idsOf(const QList<Memo> &memos)
{
    QStringList ids;
    for (const Memo &m : memos)
        ids.append(m.id);
    ids.sort();
    return ids;
}

// The memo ids each kept file holds, read back as the next launch reads them; an
// undecodable file holds nothing and is set aside.
QMap<QString, QStringList> keptFileMemos()
{
    using Labels = QMap<QString, QStringList>;
    QMap<QString, QStringList> held;
    held["labels.json"] = keysOf(LabelStore::load());
    // A file that is absent or does not load gives an empty list here and not a missing key. The
    // crash test depends on that while it polls for files the child has yet to write.
    held["chapters.json"] = keysOf(loadStateFile<QMap<QString, QList<Chapter>>>("chapters.json").value_or(QMap<QString, QList<Chapter>>()));
    held["analysis.json"] = keysOf(loadStateFile<AudioAnalysis::KeptMap>("analysis.json").value_or(AudioAnalysis::KeptMap()));
    held["stems.json"] = keysOf(loadStateFile<StemFile>("stems.json").value_or(StemFile()).memos);
    held["melody.json"] = keysOf(loadStateFile<MelodyFile>("melody.json").value_or(MelodyFile()).memos);
    held["chords.json"] = keysOf(loadStateFile<ChordFile>("chords.json").value_or(ChordFile()).memos);
    held["lyrics.json"] = keysOf(loadStateFile<LyricsFile>("lyrics.json").value_or(LyricsFile()).memos);
    held["skipped.json"] = keysOf(loadStateFile<Labels>("skipped.json").value_or(Labels()));
    held["besttakes.json"] = keysOf(BestTakeFile::load().measures);
    held["goodbits.json"] = keysOf(loadGoodBitFile());
    held["features.json"] = keysOf(loadStateFile<FeatureFile>("features.json").value_or(FeatureFile()).memos);
    held["junk.json"] = keysOf(JunkFile::load().profiles);
    return held;
}

} // namespace

TEST(ListenerEndToEnd, AListenWithTheRealEnginesFillsEveryKeptFileWithEveryMemo)
{
    // Nothing kept by an earlier test in this process: every kept file is this listen's.
    QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
    QTemporaryDir folder;
    const QList<Memo> memos = makeLibrary(folder.path());
    ASSERT_EQ(memos.size(), 7) << "the fixture makers need sox and espeak-ng";

    RealListening run;
    run.listener.start(memos, folder.path(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return run.host.finished && !run.listener.running(); }, 600000));
    // Results are otherwise written some seconds after a change, so the files could lag behind
    // what is held in memory when they are read back below.
    run.listener.saveAllNow();

    const QStringList all = idsOf(memos);
    const QMap<QString, QStringList> held = keptFileMemos();
    EXPECT_EQ(held["labels.json"], all);
    EXPECT_EQ(held["analysis.json"], all);
    EXPECT_EQ(held["stems.json"], all) << "every memo was split (or its failure kept)";
    // Being listed in stems.json proves nothing about success, since a failed split is kept there
    // too. A record whose failed flag was never set passes, because an unset optional is not equal
    // to true.
    for (const Memo &memo : memos)
        EXPECT_NE(run.listener.keptStems().memos.value(memo.id).failed, true) << memo.id.toStdString();
    EXPECT_EQ(held["melody.json"], all);
    EXPECT_EQ(held["chords.json"], all);
    // Without a speech model the words stage keeps nothing, so lyrics.json can be checked only
    // where a locale is found.
    if (SpeechTranscription::findLocale()) {
        EXPECT_EQ(held["lyrics.json"], all);
    }
    EXPECT_EQ(held["chapters.json"], QStringList{"SILENCE"}) << "chapters are found for memos of five minutes or more";
    EXPECT_EQ(held["besttakes.json"], all) << "every memo with stems has its take measure";
    QStringList threeSecondsOrMore = all;
    threeSecondsOrMore.removeOne("SPEECH"); // a spoken phrase of under 3 s
    EXPECT_EQ(held["junk.json"], threeSecondsOrMore) << "the nothing check hears memos of three seconds or more";
    EXPECT_EQ(held["goodbits.json"], QStringList{"SILENCE"}) << "good bits are looked for in memos of three minutes or more";
    EXPECT_TRUE(held["features.json"].isEmpty()) << "features come from memos without stems (the next test)";
    // An empty list above would also come from a file that was never written, so its presence is
    // checked separately.
    EXPECT_TRUE(QFileInfo::exists(stateFileLocation("features.json")));

    // What was heard fits what was made.
    EXPECT_FALSE(run.listener.keptMelody().memos.value("SUNG").empty());
    // DRUMS is listed in melody.json all the same: a memo with nothing to hear keeps an empty
    // result, which marks it as done.
    EXPECT_TRUE(run.listener.keptMelody().memos.value("DRUMS").empty());
    EXPECT_FALSE(run.listener.keptChords().memos.value("CHORDS").changes.empty());
    EXPECT_TRUE(run.listener.keptLabels().value("SPEECH").contains("Talking"));

    // Nothing was written beside the memos.
    QStringList made = QDir(folder.path()).entryList(QDir::Files);
    made.sort();
    EXPECT_EQ(made, (QStringList{"chords.wav", "drums.wav", "hummed.wav", "mix.wav", "silence.wav", "speech.wav",
                                 "sung.wav", "voice-part.wav"}));
}

TEST(ListenerEndToEnd, WithoutAStemModelEachMemoGetsFeaturesFromItsOwnRecording)
{
    // Nothing kept by an earlier listen in this process.
    QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
    QTemporaryDir folder;
    QList<Memo> memos;
    MelodySpec melody;
    melody.key = KeySpec{2, false};
    if (auto f = writeVoiceMelody(folder.filePath("hummed.wav"), melody, VoiceStyle::Hummed))
        memos.append(memoAt("HUMMED", f->path, f->duration));
    ProgressionSpec chords;
    chords.timbre = Timbre::Guitar;
    if (auto f = writeProgression(folder.filePath("chords.wav"), chords))
        memos.append(memoAt("CHORDS", f->path, f->duration));
    ASSERT_EQ(memos.size(), 2) << "the fixture makers need sox";
    QFile broken(folder.filePath("broken.m4a"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    // The 20 seconds put this memo above the five-second limit for features, so it is the
    // unreadable content that leaves it without notes and chords, not its length.
    memos.append(memoAt("BROKEN", broken.fileName(), 20));

    Host host;
    DeepPassGate gate{std::make_unique<QuietMachine>()};
    ChapterScoresStore scores{Clock::shared()};
    NoSleepHold sleep;
    // The features stage belongs to the services and so exists before the listener, yet its
    // callback needs the listener. The pointer is captured by reference and filled in before
    // start, the first moment at which a stage can run.
    Listener *keeper = nullptr;
    Listener::Services s;
    s.host = &host;
    s.clock = &Clock::shared();
    s.gate = &gate;
    s.chapterScores = &scores;
    s.sleepHold = &sleep;
    // No model now and no function to wait for one: the plan can hold no split, and the features
    // are taken from the recording itself.
    s.heavy.stemModelNow = [] { return std::shared_ptr<StemSplitter>(); };
    s.heavy.stemModelAwait = nullptr;
    s.stages.features = std::make_shared<FeaturesStage>(
        [&keeper](const QString &id, const MemoFeatures &features) { keeper->keepFeatures(features, id); });
    Listener listener(s);
    keeper = &listener;
    listener.start(memos, folder.path(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return host.finished && !listener.running(); }, 600000));

    const QMap<QString, MemoFeatures> &kept = listener.keptFeatures().memos;
    EXPECT_EQ(keysOf(kept), (QStringList{"BROKEN", "CHORDS", "HUMMED"}));
    EXPECT_TRUE(listener.keptStems().memos.isEmpty()) << "nothing was split";
    const MemoFeatures hummed = kept.value("HUMMED");
    ASSERT_TRUE(hummed.notes) << "labels: " << listener.keptLabels().value("HUMMED").join(", ").toStdString();
    EXPECT_GE(hummed.notes->size(), 4u) << "the hummed tune comes back as notes";
    const MemoFeatures strummed = kept.value("CHORDS");
    EXPECT_FALSE(strummed.notes) << "no voice heard, no melody taken";
    ASSERT_TRUE(strummed.chords);
    EXPECT_GE(strummed.chords->size(), 2u) << "the progression's changes are heard";
    EXPECT_EQ(kept.value("BROKEN"), MemoFeatures{}) << "an unreadable recording gets neither";

    listener.saveAllNow();
    EXPECT_EQ(loadStateFile<FeatureFile>("features.json").value_or(FeatureFile()).memos, kept);
}

// Runs only as the child of the test below: listens to the library in the folder it is given
// and prints where its kept files go; it never ends by itself before it is killed.
TEST(ListenerChildProcess, ListensUntilKilled)
{
    // The variable is set only by the crash test, so an ordinary run of the whole program passes
    // over this test at once.
    const QString folder = qEnvironmentVariable("VELLORY_LISTENER_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the crash test";
    QList<Memo> memos;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        memos.append(memoAt(QFileInfo(name).baseName().toUpper(), folder + "/" + name, 0));
    for (Memo &memo : memos)
        memo.duration = memo.id == "SILENCE" ? 300 : 10;
    // The folder is printed before any listening. The flush matters because output to a pipe is
    // held in a buffer, and a killed process never empties it.
    std::printf("DATA %s\n", qPrintable(QFileInfo(stateFileLocation("labels.json")).path()));
    std::fflush(stdout);
    RealListening run;
    run.listener.start(memos, folder, std::nullopt);
    // The condition is never true, so the event loop keeps turning for the listener. The parent
    // waits at most 60 and then 300 seconds, so ten minutes outlast it.
    waitFor([] { return false; }, 600000);
}

TEST(ListenerCrash, AListenerKilledMidRunLeavesEveryKeptFileWholeWithWhatItSaved)
{
    QTemporaryDir folder;
    const QList<Memo> memos = makeLibrary(folder.path());
    ASSERT_EQ(memos.size(), 7);
    // The child makes a memo of each file it finds, so the leftover part of the mix would become
    // an eighth one.
    QFile::remove(folder.path() + "/voice-part.wav");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELLORY_LISTENER_CHILD", folder.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ListenerChildProcess.ListensUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    QString data;
    // The test framework prints on the same stream, so the line is found by its prefix, whose five
    // characters are then cut off.
    ASSERT_TRUE(waitFor([&] {
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("DATA "))
                data = QString::fromLocal8Bit(line.mid(5));
        return !data.isEmpty();
    }, 60000));
    const QString xdg = QFileInfo(data).path(); // the child's data home
    const QByteArray ownHome = qgetenv("XDG_DATA_HOME");
    // Points this process at the child's state folder, so keptFileMemos reads the child's files
    // and not its own. The guard puts the variable back however the test ends, and the check below
    // confirms that both processes mean the same folder.
    qputenv("XDG_DATA_HOME", xdg.toLocal8Bit());
    auto restore = qScopeGuard([ownHome] { qputenv("XDG_DATA_HOME", ownHome); });
    ASSERT_EQ(QFileInfo(stateFileLocation("labels.json")).path(), data);

    // Kill it once some heavy results are on disk, remembering what was saved by then.
    QMap<QString, QStringList> saved;
    // Each poll replaces `saved`, so on success it holds the last reading before the kill. The
    // child may save more between that reading and the signal, which is why the loop further down
    // asks for containment and not for equality.
    ASSERT_TRUE(waitFor([&] {
        saved = keptFileMemos();
        return !saved["stems.json"].isEmpty() && !saved["melody.json"].isEmpty();
    }, 300000)) << "the child saved no heavy result";
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    const QMap<QString, QStringList> after = keptFileMemos();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        for (const QString &id : *it)
            EXPECT_TRUE(after.value(it.key()).contains(id)) << id.toStdString() << " was saved before the kill";
    }
    // A file that does not decode is renamed when it is read, so this check has to follow the
    // reading into `after`.
    EXPECT_TRUE(QDir(data).entryList({"*.unreadable-*"}, QDir::Files).isEmpty()) << "every kept file still decodes";
    // The killed child could not remove its own throw-away home.
    QDir(QFileInfo(xdg).path()).removeRecursively();
}
