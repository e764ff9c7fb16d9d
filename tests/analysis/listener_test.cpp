/*
 * Drives the Listener through whole runs with made-up engines and a clock moved by hand, and
 * checks what it keeps, saves, publishes and logs. ListenerTest owns the services and make() hands
 * them over, so a test first sets its switches, then makes a listener, starts it and runs the
 * event loop until running() is false. The fakes answer by a memo's id or by the first bytes of
 * its file and note what they were asked, which tells work done from work left out. A second
 * listener over the same state folder plays a relaunch. Engine calls run on worker threads, hence
 * the atomics and locks.
 */
#include "analysis/listening/listener.h"
#include "support/plain_listener_host.h"

#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/features_stage.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/listener_host.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/start_audio.h"
#include "analysis/listening/styles.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/chapters.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_places.h"
#include "fixtures/audio_fixtures.h"
#include "library/memo_library.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/system_state.h"
#include "store/state_file.h"
#include "support/quiet_machine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vellory;

namespace {

struct Host : test::PlainListenerHost
{
    int library = 0;
    int libraryCount() override { return library; }
    // Reports about the run as a whole, in the order they came, so tests can check order as well
    // as content. What was heard of single memos goes to `listened` as "id: stage".
    QStringList calls;
    QStringList listened;
    std::function<void()> finished;
    void onListened(const QString &id, const QString &stage) override { listened.append(id + ": " + stage); }
    void onQuickFinished() override { calls.append("quick finished"); }
    void onFinished() override
    {
        calls.append("finished");
        if (finished)
            finished();
    }
    void announce(const QString &text) override { calls.append("announce " + text); }
};

// A machine without a stem model: the heavy pass has nothing to split.
HeavyEngines noStems()
{
    // The function to wait for a model is left unset, so there is none now and none to come, and a
    // plan need not be put off.
    HeavyEngines engines;
    engines.stemModelNow = [] { return std::shared_ptr<StemSplitter>(); };
    return engines;
}

// Notes changes of state only: a begin while already on, or an end while off, adds nothing. Tests
// can therefore compare `calls` with the exact sequence of holds, however often the listener
// repeats a request.
struct FakeSleepHold : SleepHold
{
    QStringList calls;
    bool on = false;
    void begin(const QString &why) override
    {
        if (!on)
            calls.append("begin " + why);
        on = true;
    }
    void end() override
    {
        if (on)
            calls.append("end");
        on = false;
    }
    bool held() const override { return on; }
};

// A model that is present but cannot split. It carries the built-in model's id, so records made
// under that id count as current; the splitting itself is done by the split function of FakeStems,
// which never calls predict.
struct NoSplitter : StemSplitter
{
    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    WindowEnds windowEnds() const override { return WindowEnds::whole; }
    Result<StemFeatures> predict(const StemFeatures &) override { return Failure::of(ErrorKind::unsupported); }
};

// Window scores as the labeller keeps them, every 1.5 s over `length`: each span's label heard
// clearly from its start to the next span's.
ChapterScores::Memo scoresOf(const QList<std::pair<double, QString>> &spans, double length)
{
    ChapterScores::Memo scores;
    // Windows are 3 seconds long, start 1.5 seconds apart and must fit whole. A length of 60 gives
    // starts from 0 to 57, which is 39 windows.
    for (double start = 0; start + 3 <= length; start += 1.5) {
        QString label;
        // The last span that begins at or before the window wins, so spans must come in rising
        // order. With spans at 0 and 24, the window at 22.5 still gets the first label, although
        // it reaches to 25.5, and the window at 24 gets the second.
        for (const auto &[from, heard] : spans)
            if (from <= start)
                label = heard;
        // A row has one score for each known label, in the order of labelOrder, so the columns of
        // all windows line up: 0.9 for the label heard and 0 for the others.
        QList<double> row;
        for (const QString &name : ChapterScores::labelOrder())
            row << (name == label ? 0.9 : 0.0);
        scores.starts << start;
        scores.lengths << 3;
        scores.scores << row;
        scores.silent << false;
    }
    return scores;
}

// The title differs from the id, so a log or activity line shows which of the two was used. The
// path lies in a made-up folder; tests that need a real file replace the url.
Memo memo(const QString &id, double seconds)
{
    Memo m;
    m.id = id;
    m.title = "Title " + id;
    m.url = "/nowhere/" + id + ".m4a";
    m.duration = seconds;
    return m;
}

bool waitFor(const std::function<bool()> &done)
{
    // These 20 seconds are real time. The fixture's clock stands still meanwhile, so nothing timed
    // by it happens during a wait unless the test advances it.
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class ListenerTest : public ::testing::Test
{
protected:
    ListenerTest()
        : defaults(settings.filePath("listener.ini")), gate(std::make_unique<test::QuietMachine>(), &clock, &defaults),
          scores(clock)
    {
        // The state folder is shared by the whole process, so what earlier tests saved is removed
        // before a listener can load it.
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
    }
    void TearDown() override
    {
        // A stopped run hands its job loop to the event loop to delete, and that deletion waits
        // for jobs still running, which read this fixture: let it happen before the fixture goes.
        blocked = false;
        // No event loop runs once the test body is over, so the deferred deletions are delivered
        // by hand. The line above comes first because a labelling of "slow" spins while `blocked`
        // is set, and the deletion would wait for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The heavy engines, the stages and the slowed work are copied at this call and must be set
    // before it. The switches `blocked`, `unreadable` and `heardStyle` are read through `this` at
    // each engine call, so they can change during a run.
    std::unique_ptr<Listener> make()
    {
        Listener::Services s;
        s.host = &host;
        s.clock = &clock;
        s.gate = &gate;
        s.chapterScores = &scores;
        s.heavy = heavy;
        s.sleepHold = &sleepHold;
        // Two at once, so while "slow" is held there is a second place in which other memos can be
        // labelled.
        s.quickWidth = 2;
        s.heavyWidth = 2;
        s.slowWorkSeconds = slowWork;
        s.stages = stages;
        s.engines.label = [this](const Memo &m, const std::atomic<bool> &stop) -> std::optional<SoundLabeler::Outcome> {
            {
                // Counted on entry, before any hold or failure: labelCalls tells how often a read
                // was tried, not how often it gave labels.
                std::lock_guard lock(startsLock);
                ++labelCalls[m.id];
            }
            ++labelling;
            // The destructor takes the call off the count on each way out, the early return
            // included. The quit test depends on `labelling` falling back to 0 exactly when the
            // last call has ended.
            struct Left
            {
                std::atomic<int> &count;
                ~Left() { --count; }
            } left{labelling};
            // Only the id "slow" is held, and a raised stop flag lets it go as well, so a skip, a
            // stop or a quit does not have to wait for `blocked` to be cleared.
            while (blocked.load() && m.id == "slow" && !stop.load())
                std::this_thread::yield();
            // No value stands for a read that failed or was stopped. `unreadable` is tested before
            // it is called because calling an empty std::function throws.
            if (m.id.startsWith("bad") || stop.load() || (unreadable && unreadable(m)))
                return std::nullopt;
            SoundLabeler::Outcome o;
            o.labels = m.id.startsWith("talk") ? QStringList{"Talking", "Perc"} : QStringList{"Vocals"};
            o.style = heardStyle;
            // From 300 seconds on the labelling also gives chapters and window scores, and they
            // agree: talking up to 30 seconds, a voice after that. Key and tempo listening of such
            // a memo is therefore expected to start at 30.
            if (m.duration.value_or(0) >= 300) {
                o.chapters = QList<Chapter>{{0, "Talking", {}}, {30, "Vocals", {}}};
                o.windows = scoresOf({{0, "Talking"}, {30, "Vocals"}}, *m.duration);
            }
            return o;
        };
        s.engines.keyAndTempo = [this](const Memo &m, double start, const std::atomic<bool> &) -> std::optional<AudioAnalysis::Estimate> {
            {
                // The start is noted before the call decides to fail, so a memo missing from
                // `starts` was never passed to this engine at all.
                std::lock_guard lock(startsLock);
                starts[m.id] = start;
            }
            if (m.id.startsWith("bad") || (unreadable && unreadable(m)))
                return std::nullopt;
            AudioAnalysis::Estimate e;
            // Gives a tempo and no key, so that in the counts at the end of a run the two figures
            // differ.
            e.bpm = 120;
            e.tempoConfidence = 3;
            return e;
        };
        return std::make_unique<Listener>(s);
    }
    // Finds the text anywhere in a line, not just at its start, and keeps the order in which the
    // lines were logged.
    QStringList logLines(const QString &start) const { return log.lines().filter(start); }

    // Members are built from the top down, and the defaults, the gate and the scores use the
    // settings folder and the clock, so these come first. A test's listener is a local of its body
    // and is gone before any of them.
    QTemporaryDir settings;
    ManualClock clock;
    Defaults defaults;
    DeepPassGate gate;
    ChapterScoresStore scores;
    Host host;
    LogCapture log;
    std::atomic<bool> blocked{false};
    HeavyEngines heavy = noStems();
    FakeSleepHold sleepHold;
    // Engine calls write `starts` and `labelCalls` from worker threads, possibly two at once, and
    // QMap does not lock itself.
    std::mutex startsLock;
    QMap<QString, double> starts; // where each memo's key and tempo listening started
    QMap<QString, int> labelCalls;
    std::atomic<int> labelling{0}; // label calls under way
    ListeningStages stages;
    double slowWork = 0;
    std::function<bool(const Memo &)> unreadable; // besides ids starting "bad": memos whose reads fail
    std::optional<StyleSound> heardStyle;         // the style profile every labelling gives
    std::atomic<bool> checkHeld{false}; // the launch's check waits in the nothing check's reads
    std::atomic<int> checkReadsHeld{0}; // reads waiting now on `checkHeld`
    std::atomic<int> checkReadsBegun{0};
    std::atomic<int> checkReadsEnded{0};
    std::atomic<int> checkReadsStopped{0}; // held reads that ended because the check was given up
    std::atomic<bool> checkReadOnMain{false};

    // The real nothing check over a decode that hears a file when it begins "good" (a take
    // written as text, heard as 4 s) or "RIFF" (a WAVE file, decoded as the app does); every
    // other read fails as it does on a damaged file. Its profiles go to `keeping`.
    void hearFilesByTheirFirstBytes()
    {
        // A file that cannot be opened counts as not heard, just like one with other first bytes.
        // A link whose target was moved away and an emptied file thus fail in the same manner.
        const auto heard = [](const QString &path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            const QByteArray start = f.read(4);
            return start == "good" || start == "RIFF";
        };
        // The label and key engines follow the same rule as the nothing check, so a damaged file
        // fails in each of them without an id that starts with "bad".
        unreadable = [heard](const Memo &m) { return !heard(m.url); };
        // Profiles go through the `keeping` pointer because a test replaces its listener at each
        // relaunch. `keeping` has to be set to the current listener before that listener starts.
        auto check = std::make_shared<NothingCheckStage>(
            [this](const QString &id, const JunkProfile &profile) { keeping->keepJunkProfile(id, profile); },
            [heard](const QString &path, const std::atomic<bool> &stop) -> Result<std::vector<float>> {
                if (!heard(path))
                    return Failure::of(ErrorKind::unsupported);
                QFile f(path);
                if (f.open(QIODevice::ReadOnly) && f.read(4) == "RIFF")
                    return NothingCheckStage::decodeStart(path, stop);
                return std::vector<float>(11025 * 4, 0.1f);
            });
        stages.nothingCheck = check;
        stages.readsNow = [this, check](const QString &path, const std::atomic<bool> &stop) {
            if (isMainThread())
                checkReadOnMain = true;
            // The switch is read once and remembered, so a read that was counted as held is also
            // counted out again when the test clears the switch meanwhile.
            const bool hold = checkHeld.load();
            // Raised before checkReadsBegun, so a test that sees a read begun finds it already
            // counted as held.
            if (hold)
                ++checkReadsHeld;
            ++checkReadsBegun;
            if (hold) {
                // Held at most a few seconds, so a check that held the main thread fails, not hangs.
                const QDeadlineTimer held(5000);
                while (checkHeld.load() && !stop.load() && !held.hasExpired())
                    std::this_thread::yield();
                // The wait ends by the switch, by the stop flag or by its time limit. Only the
                // stop flag counts here, so a read that merely ran out of time is not taken for
                // one that was given up.
                if (stop.load())
                    ++checkReadsStopped;
                --checkReadsHeld;
            }
            const bool reads = check->readsNow(path, stop);
            // Raised after the real read, so when the counts of begun and ended reads are equal
            // none is under way.
            ++checkReadsEnded;
            return reads;
        };
    }
    // Not owned. Tests point it at the listener in use, and it must be set again whenever that one
    // is replaced.
    Listener *keeping = nullptr;
    // Good takes named `ids`, written in `folder`, appended to `memos` and heard by a launch that
    // is over (its results saved); `listener` is that launch's, for the next one to replace.
    void heardOnce(const QString &folder, const QStringList &ids, QList<Memo> &memos, std::unique_ptr<Listener> &listener);
};

// Writes `bytes` to `path`, its date `secondsLater` from now.
void writeDated(const QString &path, const QByteArray &bytes, int secondsLater)
{
    // A failed ASSERT leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Truncating lets empty `bytes` turn a recording into
    // an empty file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsLater), QFileDevice::FileModificationTime));
}

void ListenerTest::heardOnce(const QString &folder, const QStringList &ids, QList<Memo> &memos,
                             std::unique_ptr<Listener> &listener)
{
    for (const QString &id : ids) {
        Memo m = memo(id, 30);
        m.url = QDir(folder).filePath(m.id + ".m4a");
        ASSERT_NO_FATAL_FAILURE(writeDated(m.url, QByteArray("good take ").repeated(400), 0));
        memos.append(m);
    }
    // The stages are copied by make(), so hearFilesByTheirFirstBytes has to be called before this
    // helper.
    listener = make();
    keeping = listener.get();
    listener->start(memos, folder, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    // Written out now, so that the next listener made over the same state folder loads these
    // results as a relaunch would.
    listener->saveAllNow();
}

// junk.json as the last version saved it: the profiles of `ids` keep no size, date or
// fingerprint.
void keepAsTheLastVersionDid(const QStringList &ids)
{
    QFile junk(stateFileLocation(QString::fromLatin1(kJunkFileName)));
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    // Edited as plain JSON, so the three keys are truly absent from the file and not present with
    // an empty value.
    QJsonObject saved = QJsonDocument::fromJson(junk.readAll()).object();
    junk.close();
    QJsonObject profiles = saved.value("profiles").toObject();
    for (const QString &id : ids) {
        QJsonObject profile = profiles.value(id).toObject();
        // An id without a saved profile would give an empty object, and the test would go on with
        // a profile that never existed. The check makes sure that there is one to strip.
        ASSERT_TRUE(profile.contains("analysedSeconds")) << id.toStdString();
        for (const char *key : {"fileSize", "fileDate", "fileFingerprint"})
            profile.remove(key);
        // QJsonObject hands out copies, so the stripped profile has to be put back into
        // `profiles`, and that into `saved`, before the file is rewritten.
        profiles.insert(id, profile);
    }
    saved.insert("profiles", profiles);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write(QJsonDocument(saved).toJson());
}

} // namespace

TEST_F(ListenerTest, ARunGoesThroughTheQuickPassesInOrderAndEndsAllIn)
{
    // Labels kept beforehand send "long" and "talk" straight to the later passes, while "new" and
    // "bad" still need the labels pass. At half a second "tiny" is below the one-second limit and
    // takes no part.
    LabelStore::save({{"long", {"Vocals"}}, {"talk", {"Talking", "Perc"}}});
    auto listener = make();
    listener->start({memo("new", 30), memo("bad", 30), memo("long", 320), memo("talk", 20), memo("tiny", 0.5)},
                    "/nowhere", 2);
    EXPECT_TRUE(listener->running());
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    // Four memos count. Labels are missing for "new" and "bad", chapters for "long" alone at 320
    // seconds, and a key and tempo for all four.
    EXPECT_EQ(logLines("Labels loaded:"),
              QStringList{"Labels loaded: 2 to listen to: 2 chapters to find: 1 keys and tempos to find: 4 to split: 0 "
                          "heavy listens: 0 at once: 2 quick, 2 heavy"});
    ASSERT_EQ(logLines("Listening finished.").size(), 1);
    EXPECT_TRUE(logLines("Listening finished.")[0].startsWith("Listening finished. listened: 1 failed: 1 seconds: 0.0"));
    EXPECT_TRUE(logLines("Chapters finished.").value(0).startsWith("Chapters finished. long memos: 1 failed: 0"));
    // The two skipped are "talk", with nothing but speech and percussion, and "bad", which came
    // out of the labels pass as "Not sure". They still count among the four memos and among the
    // keys done.
    EXPECT_TRUE(logLines("Keys and tempos finished.").value(0).startsWith(
        "Keys and tempos finished. memos: 4 skipped: 2 failed: 0"));
    EXPECT_EQ(host.calls, (QStringList{"quick finished", "finished", "announce All in."}));

    EXPECT_EQ(listener->keptLabels().value("new"), QStringList{"Vocals"});
    EXPECT_EQ(listener->keptLabels().value("bad"), QStringList{"Not sure"}) << "a failed read is noted, the run goes on";
    EXPECT_EQ(listener->keptChapters().value("long").size(), 2);
    EXPECT_EQ(starts.value("long"), 30) << "key and tempo listening starts where the music does";
    // An estimate is kept even when nothing was looked for. Its presence is what tells the next
    // plan that this memo has been dealt with.
    ASSERT_TRUE(listener->keptAnalysis().value("talk").original.has_value());
    EXPECT_FALSE(listener->keptAnalysis().value("talk").original->bpm) << "talking and percussion: nothing to find";
    EXPECT_FALSE(starts.contains("talk"));
    EXPECT_FALSE(starts.contains("bad")) << "a memo heard as \"Not sure\" has no key to find";
    EXPECT_EQ(listener->keptAnalysis().value("new").original->bpm, 120);
    EXPECT_FALSE(listener->keptLabels().contains("tiny"));
    EXPECT_TRUE(listener->finishedOnce());
    EXPECT_EQ(listener->progress().soundsDone, 2);
    EXPECT_EQ(listener->progress().keysDone, 4);
    EXPECT_EQ(listener->progress().phase, ListenProgress::Phase::Done);

    listener->saveAllNow();
    EXPECT_EQ(LabelStore::load().value("new"), QStringList{"Vocals"}) << "kept results reach their files";
}

// The labels pass keeps each memo's style profile, its faint sound with it, in the styles
// store the app hands the Listener: readers hear of it about a second later, and styles.json
// holds it three seconds after, before any style pass has read the file again.
TEST_F(ListenerTest, TheLabelsPassKeepsEachMemosStyleProfileInTheStylesStore)
{
    StyleSound heard;
    heard.mean = {{QStringLiteral("guitar"), 0.2}};
    heard.faint = QStringLiteral("Keys");
    heardStyle = heard;
    Styles styles(clock);
    auto listener = make();
    // The store is handed over before the start, so it is known when the labels pass keeps its
    // first profile.
    listener->saveStylesWith(styles);
    listener->start({memo("new", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_EQ(styles.kept.value("new"), heard);
    // Read while the clock stands still: the profile is in the store already, but its readers have
    // yet to be told. The two advances below then make up the four seconds until the file is
    // there.
    const int revision = styles.revision();
    clock.advance(1000);
    EXPECT_GT(styles.revision(), revision) << "readers are told";
    clock.advance(3000);
    QFile saved(stateFileLocation(QString::fromLatin1(kStylesFileName)));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "styles.json is written";
    EXPECT_TRUE(saved.readAll().contains("Keys"));
}

TEST_F(ListenerTest, TheEndOfARunLogsWhatItsMemosKeptAddUpTo)
{
    // Memos heard before with a key and a tempo; the examples are spread over them, ten at most.
    struct Case
    {
        int heard;
        QStringList examples;
    };
    // Of 25 memos every second one is named, k00 to k18, which matches a step of 25 / 10 rounded
    // down to 2. Five memos are fewer than ten, so each is named.
    const Case cases[] = {
        {25, {"k00", "k02", "k04", "k06", "k08", "k10", "k12", "k14", "k16", "k18"}},
        {5, {"k00", "k01", "k02", "k03", "k04"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heard);
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
        log.clear();
        QList<Memo> memos;
        QMap<QString, QStringList> labels;
        AudioAnalysis::KeptMap analysis;
        for (int i = 0; i < c.heard; ++i) {
            const QString id = QString::asprintf("k%02d", i);
            memos << memo(id, 30);
            // The first memo has Vocals twice, which must not raise the count of memos with that
            // label.
            labels[id] = i == 0 ? QStringList{"Vocals", "Vocals", "Guitar"} : QStringList{"Vocals"};
            HeardAnalysis heard;
            // Tempos run from 100 upwards with the number in the id, so the example line for k04
            // must say 104 bpm and a mixed-up memo would show.
            heard.bpm = 100 + i;
            heard.tempoConfidence = 3;
            heard.key = "A minor";
            heard.keyConfidence = 0.5;
            heard.keyClarity = 0.5;
            AnalysisResult kept;
            kept.original = heard;
            kept.settle(false);
            analysis[id] = kept;
        }
        LabelStore::save(labels);
        AudioAnalysis::save(analysis);
        // The starts 59.4 and 3599.5 test the rounding and the step to hours: they are shown as
        // 0:59 and 1:00:00. Ten more follow from 4003 seconds, shown as 1:06:43, which makes 13
        // chapters, one more than a line may list.
        QList<Chapter> many{{0, "Talking", {}}, {59.4, "Vocals", {}}, {3599.5, "Guitar", {}}};
        for (int i = 3; i < 13; ++i)
            many << Chapter{4000.0 + i, "Keys", {}};
        // With a single chapter k01 does not count as a memo with chapters. Four remain, and the
        // first three of those, k00, k02 and k03, get a line.
        Chapters::save({{"k00", many},
                        {"k01", {{0, "Vocals", {}}}},
                        {"k02", {{0, "Vocals", {}}, {10, "Beat", {}}}},
                        {"k03", {{0, "Talking", {}}, {30, "Vocals", {}}}},
                        {"k04", {{0, "Guitar", {}}, {5, "Vocals", {}}}}});
        memos << memo("new", 30) << memo("talk", 20);

        auto listener = make();
        listener->start(memos, "/nowhere", 2);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

        // The memo "new" adds one to Vocals and one to the tempos, since the fake engine gives it
        // a tempo and no key. With 25 memos heard before, that makes 26 tempos and 25 keys; "talk"
        // is the one with neither.
        const QString vocals = QString::number(c.heard + 1);
        EXPECT_EQ(logLines("Label counts:"),
                  QStringList{"Label counts: Vocals " + vocals + ", Guitar 1, Perc 1, Talking 1"})
            << "a label counts once for each memo that has it";
        EXPECT_EQ(logLines("Analysis counts."),
                  QStringList{QString("Analysis counts. key: %1 tempo: %2 both: %1 neither: 1 not yet: 0")
                                  .arg(c.heard)
                                  .arg(c.heard + 1)});
        QStringList examples;
        for (const QString &id : c.examples)
            examples << QString("Analysis example: Title %1: A minor, %2 bpm").arg(id).arg(100 + id.mid(1).toInt());
        EXPECT_EQ(logLines("Analysis example:"), examples);
        EXPECT_EQ(logLines("Memos with chapters:"), QStringList{"Memos with chapters: 4"});
        EXPECT_EQ(logLines("Chapters for"),
                  (QStringList{"Chapters for Title k00 (13): 0:00 Talking | 0:59 Vocals | 1:00:00 Guitar | 1:06:43 Keys | "
                               "1:06:44 Keys | 1:06:45 Keys | 1:06:46 Keys | 1:06:47 Keys | 1:06:48 Keys | 1:06:49 Keys | "
                               "1:06:50 Keys | 1:06:51 Keys",
                               "Chapters for Title k02 (2): 0:00 Vocals | 0:10 Beat",
                               "Chapters for Title k03 (2): 0:00 Talking | 0:30 Vocals"}))
            << "the first three memos with more than one chapter, their first twelve chapters";
    }
}

TEST_F(ListenerTest, KeyAndTempoListeningStartsWhereTheMusicStarts)
{
    struct Case
    {
        const char *name;
        std::optional<ChapterScores::Memo> scores;
        QList<Chapter> chapters;
        double start;
    };
    // In the first row the scores say music from 24 seconds and win over a chapter that says 0. In
    // the second the guitar at 7 seconds is marked as soft and passed over, so the one at 10 is
    // taken.
    const Case cases[] = {
        {"the kept window scores, whatever the chapters say", scoresOf({{0, "Talking"}, {24, "Guitar"}}, 60),
         {{0, "Guitar", {}}}, 24},
        {"without scores, the first chapter that is music", std::nullopt,
         {{0, "Talking", {}}, {4, "Quiet", {}}, {7, "Guitar", true}, {10, "Guitar", {}}}, 10},
        {"only talk, quiet and soft chapters", std::nullopt, {{0, "Talking", {}}, {4, "Quiet", {}}, {7, "Guitar", true}}, 0},
        {"no chapters", std::nullopt, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
        // The score store belongs to the fixture and outlives each row's listener. Scores left
        // from the first row would win over the chapters of the next ones.
        scores.forgetAll();
        starts.clear();
        LabelStore::save({{"m", {"Guitar"}}});
        if (!c.chapters.isEmpty())
            Chapters::save({{"m", c.chapters}});
        if (c.scores)
            scores.set(*c.scores, "m");
        auto listener = make();
        listener->start({memo("m", 60)}, "/nowhere", std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
        // The default of -1 tells a memo the engine was never asked about from one that starts at
        // 0.
        EXPECT_EQ(starts.value("m", -1), c.start);
    }
}

TEST_F(ListenerTest, AStartWithNothingToDoFinishesWithoutARun)
{
    auto listener = make();
    listener->start({memo("tiny", 0.9)}, "/nowhere", std::nullopt);
    // Checked without running the event loop: when the plan is empty, the end is reported within
    // the start call itself.
    EXPECT_FALSE(listener->running());
    EXPECT_EQ(logLines("Labels loaded:"),
              QStringList{"Labels loaded: 0 to listen to: 0 chapters to find: 0 keys and tempos to find: 0 to split: 0 "
                          "heavy listens: 0 at once: 2 quick, 2 heavy"});
    EXPECT_EQ(logLines("Label counts:"), QStringList{"Label counts: "}) << "the counts log all the same";
    EXPECT_EQ(logLines("Analysis counts."),
              QStringList{"Analysis counts. key: 0 tempo: 0 both: 0 neither: 0 not yet: 0"});
    EXPECT_EQ(host.calls, QStringList{"finished"}) << "no announcement without a run";
    EXPECT_TRUE(listener->finishedOnce());
}

TEST_F(ListenerTest, EachProgressPublishIsStampedAndOnlyTheLast200AreKept)
{
    auto listener = make();
    QList<qint64> seen;
    // Each round listens to one new memo so that there is something to publish. The loop needs
    // both 200 kept stamps and 90 rounds, and gives up at round 400 should the list never fill.
    for (int round = 0; listener->publishTimes().size() < 200 || round < 90; ++round) {
        ASSERT_LT(round, 400);
        // The clock moves by hand, so without this step the stamps of different rounds would be
        // the same.
        clock.advance(600);
        listener->start({memo(QStringLiteral("m%1").arg(round), 30)}, "/nowhere", 1);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
        // The listener drops its oldest stamps, so the later ones are added to `seen` after each
        // round. That full history is what the kept 200 are compared with.
        for (qint64 at : listener->publishTimes())
            if (seen.isEmpty() || at > seen.last())
                seen.append(at);
    }
    const QList<qint64> &times = listener->publishTimes();
    EXPECT_EQ(times.size(), 200);
    EXPECT_EQ(times, seen.mid(seen.size() - 200)) << "the newest 200, oldest first";
    EXPECT_GT(times.last(), clock.elapsedMs() - 600) << "stamped with the clock at the publish, in the last round";
    EXPECT_LE(times.last(), clock.elapsedMs());
}

// The self-checks' made-up pass shows at once in both copies; the same pass again, or the
// one before put back twice, tells no one.
TEST_F(ListenerTest, AMadeUpPassIsPublishedOnceAndPutBackOnce)
{
    auto listener = make();
    const ListenProgress found = listener->shownProgress();
    int told = 0;
    QObject::connect(listener.get(), &Listener::progressChanged, [&told] { ++told; });
    ListenProgress heavy;
    heavy.phase = ListenProgress::Phase::Heavy;
    heavy.total = heavy.heavyTotal = 245;
    // The clock is not moved anywhere in this test, so the made-up figures reach the shown copy
    // without the gap that otherwise lies between two publishes.
    listener->setProgressForChecks(heavy);
    listener->setProgressForChecks(heavy);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(listener->shownProgress().phase, ListenProgress::Phase::Heavy);
    EXPECT_EQ(listener->progress().heavyTotal, 245);
    listener->setProgressForChecks(found);
    listener->setProgressForChecks(found);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(listener->shownProgress().phase, found.phase);
    EXPECT_EQ(listener->shownProgress().total, found.total);
}

TEST_F(ListenerTest, StartsDuringARunAreMergedAndRunWhenItEnds)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("slow", 30)}, "/first", 1);
    // The starts below are queued only if they meet a run under way, so the test waits until
    // "slow" is really in hand.
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    listener->start({memo("x", 30), memo("slow", 30)}, "/second", 2);
    listener->start({memo("y", 30), memo("x", 30)}, "/third", 3);
    ASSERT_TRUE(listener->pending().has_value());
    QStringList ids;
    for (const Memo &m : listener->pending()->memos)
        ids.append(m.id);
    // Memos keep the order in which they were first asked for, and "x", asked for twice, is listed
    // once. "slow" is queued although it is being heard right now. The folder is the latest one,
    // and the new counts add up to 2 + 3 = 5 without the 1 of the running start.
    EXPECT_EQ(ids, (QStringList{"x", "slow", "y"}));
    EXPECT_EQ(listener->pending()->folder, "/third");
    EXPECT_EQ(listener->pending()->newCount, 5);
    listener->start({memo("z", 30)}, "/fourth", std::nullopt);
    EXPECT_EQ(listener->pending()->newCount, std::nullopt) << "an unknown count makes the sum unknown";
    EXPECT_EQ(logLines("Labels loaded:").size(), 1) << "queued starts log nothing";

    blocked = false;
    ASSERT_TRUE(waitFor([&] { return host.calls.contains("announce All in."); }));
    // Two runs ended: the one that was held and a single one for the three starts queued behind
    // it.
    EXPECT_EQ(host.calls.count("finished"), 2);
    EXPECT_EQ(host.calls.count("announce All in."), 1) << "only the run that leaves nothing queued announces";
    EXPECT_TRUE(listener->keptLabels().contains("z"));
}

TEST_F(ListenerTest, AtQuitTheWorkInHandIsStoppedAndWaitedForAfterTheSave)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("a", 30), memo("slow", 30)}, "/nowhere", std::nullopt);
    // Quit then meets both situations at once: a result that is kept but not yet written, and a
    // label call still under way in the second place.
    ASSERT_TRUE(waitFor([&] { return listener->keptLabels().contains("a") && listener->inHand().contains("slow"); }));
    listener->endForQuit();
    // `blocked` is still set, so only the stop flag can have ended the call for "slow". A count of
    // 0 right after the return shows that endForQuit raised it and waited for the worker.
    EXPECT_EQ(labelling.load(), 0) << "no label work still runs once the quit step returns";
    EXPECT_FALSE(listener->running());
    EXPECT_TRUE(listener->inHand().isEmpty());
    EXPECT_EQ(LabelStore::load().value("a"), QStringList{"Vocals"}) << "what was kept is saved first";
}

TEST_F(ListenerTest, ASkippedMemoFreesItsPlaceAndIsRecorded)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("slow", 30), memo("a", 30), memo("b", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    EXPECT_TRUE(listener->skip("slow"));
    // The outcome is recorded by the skip itself, while the label call has not been released by
    // the test. What that call returns later must not replace it.
    EXPECT_EQ(listener->keptLabels().value("slow"), QStringList{"Not sure"});
    EXPECT_EQ(listener->skips().value("slow"), QStringList{"sounds"});
    EXPECT_FALSE(listener->skip("nobody"));
    blocked = false;
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    // The three are "a", "b" and the skipped "slow", which counts as listened to.
    EXPECT_TRUE(logLines("Listening finished.").value(0).startsWith("Listening finished. listened: 3 failed: 0"))
        << "a skip is not a failure";
    listener->saveAllNow();
    using Skips = QMap<QString, QStringList>;
    const Skips expected{{"slow", {"sounds"}}};
    EXPECT_EQ(loadStateFile<Skips>("skipped.json").value_or(Skips()), expected);
}

// Each stage a run passes adds its time to the evaluation clock's totals, stages passed
// over too; two runs add up; a stopped run adds nothing for the stage it stopped in.
TEST_F(ListenerTest, EachStageARunPassesAddsItsTimeToTheEvalClock)
{
    // The shared clock and the stage totals belong to the whole process. They are set up here and
    // put back at the end, so other tests do not meet them.
    Clock::setShared(&clock);
    resetEvalClockForTests();
    auto listener = make();
    for (const int seconds : {2, 3}) {
        blocked = true;
        listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
        ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
        // The clock moves only while "slow" is held in the labels pass, 2 seconds in one run and 3
        // in the next. Labels therefore add up to 5.0, and the stages passed with the clock at
        // rest appear with 0.0.
        clock.advance(seconds * 1000);
        blocked = false;
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
        // Forgetting empties what is in memory and writes nothing, so the labels file has to be
        // emptied as well, or the next run would load the label and have nothing to hear.
        listener->forgetAll();
        LabelStore::save({}); // heard afresh by the next run
    }
    const QMap<QString, double> afterTwo = evalStageTimes();
    EXPECT_EQ(afterTwo, (QMap<QString, double>{{"chapters", 0.0}, {"heavy", 0.0}, {"keys", 0.0}, {"labels", 5.0}}));

    blocked = true;
    listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    clock.advance(4000);
    listener->stopRun();
    blocked = false;
    EXPECT_EQ(evalStageTimes(), afterTwo) << "the stopped run's labels are not counted";
    resetEvalClockForTests();
    Clock::setShared(nullptr);
}

TEST_F(ListenerTest, ChangesAreSavedFourSecondsAfterTheFirstAndAllAtQuit)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("a", 30), memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->keptLabels().contains("a"); }));
    EXPECT_TRUE(listener->savePending());
    // The delay counts from the first change, and the clock has stood still since then, so the
    // limit can be tried to the millisecond: pending at 3999, written at 4000.
    clock.advance(3999);
    EXPECT_TRUE(listener->savePending());
    clock.advance(1);
    EXPECT_FALSE(listener->savePending());
    EXPECT_TRUE(listener->unsaved().isEmpty());
    // Stopped before `blocked` is cleared, so "slow" ends as a call that was given up and brings
    // no new label into the checks that follow.
    listener->stopRun();
    blocked = false;

    // An empty record is enough to leave the store with something to write. Its clock does not
    // move again, so only saveAllNow can bring this to the file.
    scores.set(ChapterScores::Memo{}, "late");
    ASSERT_TRUE(scores.savePending());
    listener->saveAllNow();
    EXPECT_FALSE(scores.savePending()) << "window scores of the last seconds are written at quit";
    EXPECT_TRUE(QFile::exists(stateFileLocation("chapterscores.json")));
    EXPECT_EQ(LabelStore::load().value("a"), QStringList{"Vocals"});
}

TEST_F(ListenerTest, AnUndecodableChaptersOrAnalysisFileIsSetAsideNotOverwritten)
{
    for (const char *name : {"chapters.json", "analysis.json"}) {
        SCOPED_TRACE(name);
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
        const QString path = stateFileLocation(name);
        // The line that clears kept results removed the whole folder, so it must be made again
        // before a file can be put there.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();
        auto listener = make();
        listener->loadKeptFiles();
        // With nothing left under the usual name, a later save has no unreadable file to
        // overwrite. The bytes are then looked for under the new name and compared with those
        // written above.
        EXPECT_FALSE(QFile::exists(path));
        const QStringList aside =
            QDir(QFileInfo(path).path()).entryList({QString::fromLatin1(name) + ".unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).path() + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
    }
}

TEST_F(ListenerTest, ForgetAllEmptiesEverythingWithoutWriting)
{
    auto listener = make();
    listener->start({memo("a", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    // Written first, so that a forgetAll that saved its emptied state would show as a lost label
    // in the last check.
    listener->saveAllNow();
    listener->forgetAll();
    EXPECT_TRUE(listener->keptLabels().isEmpty());
    EXPECT_TRUE(listener->keptAnalysis().isEmpty());
    EXPECT_FALSE(listener->loaded());
    EXPECT_FALSE(listener->finishedOnce());
    EXPECT_FALSE(listener->savePending());
    EXPECT_EQ(LabelStore::load().value("a"), QStringList{"Vocals"}) << "nothing is written by forgetting";
}

namespace {

// Stem engines that answer at once from fixed results and record what they read.
struct FakeStems
{
    std::mutex lock;
    QStringList reads; // "split a", "voice a", "music a", "words a"
    std::atomic<bool> holdSplit{false};
    // By default a split succeeds under the current model and is as long as the memo. Tests
    // replace this to make it fail or to name another model.
    std::function<Result<StemRecord>(const Memo &)> splitResult = [](const Memo &m) {
        StemRecord r;
        r.model = QString::fromLatin1(kStemModelID);
        r.seconds = m.duration.value_or(0);
        return Result<StemRecord>(r);
    };
    // Looked up afresh at each question, so a test can take the speech model away in the middle of
    // a run by resetting it.
    std::optional<QString> locale = QStringLiteral("en_US");

    void note(const QString &what)
    {
        std::lock_guard guard(lock);
        reads.append(what);
    }

    // The functions capture this object and not a copy of it, so tests declare it before the
    // listener that will call them.
    HeavyEngines engines()
    {
        HeavyEngines e;
        auto splitter = std::make_shared<NoSplitter>();
        e.stemModelNow = [splitter] { return splitter; };
        e.split = [this](const Memo &m, const std::shared_ptr<RecordingAudio> &, const std::function<void(double)> &progress,
                      const std::atomic<bool> &stop) {
            note("split " + m.id);
            // Half is reported before the hold begins, so a held split is already visible in the
            // listener's progress.
            progress(0.5);
            while (holdSplit.load() && !stop.load())
                std::this_thread::yield();
            // A stopped split answers with a cancellation and not with a read failure. That is the
            // difference between leaving no trace and keeping a failed record.
            if (stop.load())
                return Result<StemRecord>(Failure::cancellation());
            return splitResult(m);
        };
        e.voicePath = [](const QString &id) { return "/stems/" + id + "/voice.m4a"; };
        e.musicPath = [](const QString &id) { return "/stems/" + id + "/music.m4a"; };
        e.melody = [this](const QString &path, const std::atomic<bool> &) {
            // The paths made above look like /stems/a/voice.m4a. Cut at the slashes, part 2 is the
            // id, since part 0 is the empty text before the first slash.
            note("voice " + path.section('/', 2, 2));
            return std::optional(std::vector<PitchNote>{{1, 0.5, 60, 0.8}});
        };
        e.chords = [this](const QString &path, std::optional<int> bpm, const std::atomic<bool> &) {
            note("music " + path.section('/', 2, 2));
            return std::optional(MemoChords{{0, 10}, {4, 4}, {0, 10}});
        };
        e.words = [this](const QString &path, const QString &, const std::atomic<bool> &) {
            // The whole path is noted here and not just the id, because tests need to see whether
            // the voice stem or the recording was read.
            note("words " + path);
            return Result<QList<HeardLine>>(QList<HeardLine>{HeardLine{{HeardWord{"hello", 1, 1.5, 0.9}}}});
        };
        e.speechLocale = [this] { return locale; };
        return e;
    }
};

} // namespace

TEST_F(ListenerTest, TheHeavyPassSplitsAndKeepsWhatEachStageHeardByTheMemosSounds)
{
    struct Row
    {
        const char *id;
        QStringList labels;
        bool melody, chords, words; // whether the stage read its stem and kept something heard
    };
    const Row rows[] = {
        {"song", {"Vocals", "Guitar"}, true, true, true},
        {"strum", {"Guitar"}, false, true, false},
        {"hum", {"Humming"}, true, false, true},
        {"talk", {"Talking"}, false, false, false},
        // Strings whose leftovers in the voice stem sound like a hum, though the memo shows no voice.
        {"strings", {"Humming", "Keys"}, true, true, false},
    };
    QMap<QString, QStringList> labels;
    QList<Memo> memos;
    for (const Row &row : rows) {
        labels.insert(row.id, row.labels);
        memos.append(memo(row.id, 30));
    }
    LabelStore::save(labels);
    FakeStems stems;
    stems.splitResult = [](const Memo &m) {
        StemRecord r;
        r.model = QString::fromLatin1(kStemModelID);
        r.seconds = m.duration.value_or(0);
        // The label Humming came from the whole recording, but what the split shows is Keys alone.
        // That leaves the words out, while the melody is still read.
        if (m.id == "strings")
            r.shown = QStringList{"Keys"};
        return Result<StemRecord>(r);
    };
    heavy = stems.engines();
    auto listener = make();
    listener->start(memos, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    EXPECT_EQ(logLines("Labels loaded:").value(0),
              "Labels loaded: 5 to listen to: 0 chapters to find: 0 keys and tempos to find: 5 to split: 5 heavy "
              "listens: 5 at once: 2 quick, 2 heavy");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const QString id = row.id;
        EXPECT_EQ(listener->keptStems().memos.value(id).model, QString::fromLatin1(kStemModelID));
        ASSERT_TRUE(listener->keptMelody().memos.contains(id)) << "every stage keeps a result, empty or not";
        EXPECT_EQ(listener->keptMelody().memos.value(id).size(), row.melody ? 1u : 0u);
        EXPECT_EQ(listener->keptChords().memos.value(id).changes.size(), row.chords ? 2u : 0u);
        ASSERT_TRUE(listener->keptLyrics().memos.contains(id));
        EXPECT_EQ(listener->keptLyrics().memos.value(id).size(), row.words ? 1 : 0);
        EXPECT_EQ(stems.reads.contains("voice " + id), row.melody) << "a stage its labels rule out reads nothing";
        EXPECT_EQ(stems.reads.contains("music " + id), row.chords);
        // The built-in splitter's voice stem keeps too little of the words: they are heard in the recording.
        EXPECT_EQ(stems.reads.contains("words /nowhere/" + id + ".m4a"), row.words);
        // The first entry of each memo comes from the quick work and is dropped. The rest must be
        // the heavy stages, in just this order, also for memos in which a stage had nothing to
        // read.
        EXPECT_EQ(host.listened.filter(id + ": ").mid(1),
                  (QStringList{id + ": split", id + ": melody", id + ": chords", id + ": words"}));
    }
    EXPECT_EQ(listener->keptLyrics().locale, "en_US");
    // Five memos of 30 seconds are 150 seconds, hence 2.5 minutes.
    EXPECT_TRUE(logLines("Heavy listen finished. memos: 5 audio: 2.5 min").size() == 1);

    listener->saveAllNow();
    EXPECT_EQ(loadStateFile<MelodyFile>("melody.json").value_or(MelodyFile()).memos.size(), 5);
    EXPECT_EQ(loadStateFile<ChordFile>("chords.json").value_or(ChordFile()).memos.size(), 5);
    EXPECT_EQ(LyricsFile::load().memos.size(), 5);
    EXPECT_EQ(loadStemFile().memos.size(), 5);

    // A second listener loads the files just saved. Its plan is logged within start, so the line
    // can be read without waiting for a run.
    auto again = make();
    again->start(memos, "/nowhere", std::nullopt);
    EXPECT_TRUE(logLines("Labels loaded:").value(1).contains("keys and tempos to find: 0"));
    EXPECT_TRUE(logLines("Labels loaded:").value(1).contains("heavy listens: 0")) << "kept results are not heard again";
}

// The building wall colours the memos the listener calls heard; at every publish they are as
// many as the heard count: the library but what the heavy pass has still to hear.
TEST_F(ListenerTest, TheHeardMemosArePublishedWithTheProgressAndMatchItsHeardCount)
{
    QMap<QString, QStringList> labels;
    QList<Memo> memos;
    for (const char *id : {"one", "two", "three", "four"}) {
        labels.insert(id, {"Guitar"});
        memos.append(memo(id, 30));
    }
    LabelStore::save(labels);
    FakeStems stems;
    heavy = stems.engines();
    auto listener = make();
    QStringList disagreements;
    int heavyPublishes = 0;
    QObject::connect(listener.get(), &Listener::progressChanged, [&] {
        // Compared inside the signal, so a disagreement that lasted for one publish is caught too.
        // The texts are collected and checked once the run is over.
        const ListenProgress p = listener->shownProgress();
        if (p.phase != ListenProgress::Phase::Heavy && p.phase != ListenProgress::Phase::Done)
            return;
        ++heavyPublishes;
        // The done count is capped at the total, so the heard count cannot pass the library's
        // size. With a library of 4, a heavy total of 4 and 1 done, 4 - (4 - 1) gives 1 memo
        // heard.
        const int heard = p.library - (p.heavyTotal - std::min(p.heavyDone, p.heavyTotal));
        if (int(listener->heardShown().size()) != heard)
            disagreements.append(QStringLiteral("%1 squares, %2 heard").arg(listener->heardShown().size()).arg(heard));
    });
    listener->start(memos, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    clock.advance(600); // past the publishing gap
    EXPECT_GT(heavyPublishes, 0);
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.join("; ").toStdString();
    EXPECT_EQ(listener->heardShown(), (QSet<QString>{"one", "two", "three", "four"}));

    // A run with nothing left to hear calls every memo heard; a stop empties the wall. (The fake
    // split writes no stems, so they are laid down here for the split to count as done.)
    listener->saveAllNow();
    listener.reset();
    for (const Memo &m : memos)
        for (const QString &path : {stemVoiceURL(m.id), stemMusicURL(m.id)}) {
            // Empty files will do: it is enough for the split to count as done that both stems of
            // each memo are in place.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    auto again = make();
    again->start(memos, "/nowhere", std::nullopt);
    clock.advance(600);
    EXPECT_EQ(again->heardShown().size(), 4);
    again->stopRun();
    EXPECT_TRUE(again->heardShown().isEmpty());
}

TEST_F(ListenerTest, TheWordsAreHeardInTheVoiceStemOfATrainedStemModelAndInTheRecordingOfTheBuiltInOne)
{
    struct Row
    {
        const char *id, *model, *heard;
    };
    const Row rows[] = {
        {"built-in", kStemModelID, "words /nowhere/built-in.m4a"},
        {"trained", "htdemucs-955717e8-1", "words /stems/trained/voice.m4a"},
    };
    QMap<QString, QStringList> labels;
    QList<Memo> memos;
    QMap<QString, QString> models;
    for (const Row &row : rows) {
        labels.insert(row.id, {"Vocals"});
        memos.append(memo(row.id, 30));
        models.insert(row.id, row.model);
    }
    LabelStore::save(labels);
    FakeStems stems;
    // The model named in the split's record decides where the words are read, not the one now
    // loaded: the loaded splitter gives the built-in id for both memos.
    stems.splitResult = [models](const Memo &m) {
        StemRecord r;
        r.model = models.value(m.id);
        r.seconds = m.duration.value_or(0);
        return Result<StemRecord>(r);
    };
    heavy = stems.engines();
    auto listener = make();
    listener->start(memos, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        // Filtered by the stage and then by the memo, so the list must hold exactly one read. A
        // second read of the other source would show here.
        EXPECT_EQ(stems.reads.filter("words ").filter(row.id), QStringList{row.heard});
        EXPECT_EQ(listener->keptLyrics().memos.value(row.id).size(), 1);
    }
}

// A memo whose own transcription fails keeps an empty list of lines, so it is not heard
// again; a failure of the model (none found any more, or one that would not load) keeps
// nothing, so the words are heard once a model loads.
TEST_F(ListenerTest, FailedWordsKeepAnEmptyListUnlessTheModelFailed)
{
    struct Row
    {
        const char *what;
        Failure failure;
        bool modelStays;
        bool kept;
        const char *heavyListensNext;
    };
    // This failure wraps a readFailed, the same kind as in the first row, within an unsupported.
    // The two rows differ in what is outermost, and only the plain read failure leaves an empty
    // list.
    const Failure notLoaded =
        Failure::of(ErrorKind::unsupported, "the speech model did not load")
            .wrapping(Failure::of(ErrorKind::readFailed, "weights: model.safetensors changed while it was read"));
    for (const Row &row : {Row{"the stem could not be read", Failure::of(ErrorKind::readFailed), true, true, "heavy listens: 0"},
                           // The report's case: the model is there but its weights would not load.
                           Row{"the model would not load", notLoaded, true, false, "heavy listens: 1"},
                           Row{"the model went away", Failure::of(ErrorKind::unsupported), false, false, "heavy listens: 1"}}) {
        SCOPED_TRACE(row.what);
        LabelStore::save({{"song", {"Vocals"}}});
        FakeStems stems;
        heavy = stems.engines();
        heavy.words = [&stems, &row](const QString &, const QString &, const std::atomic<bool> &) {
            // Taken away during the call itself: the model is there when the run is planned and
            // gone by the time the failure is dealt with.
            if (!row.modelStays)
                stems.locale.reset();
            return Result<QList<HeardLine>>(row.failure);
        };
        auto listener = make();
        listener->start({memo("song", 30)}, "/nowhere", std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
        EXPECT_TRUE(listener->keptMelody().memos.contains("song"));
        EXPECT_EQ(listener->keptLyrics().memos.contains("song"), row.kept);
        if (row.kept) {
            EXPECT_TRUE(listener->keptLyrics().memos.value("song").isEmpty()) << "an empty list of lines";
        }
        listener->saveAllNow();
        listener.reset();

        // The model is back for the relaunch. With the melody, the chords and the split kept, a
        // heavy listen in the new plan can be due to the words alone.
        stems.locale = QStringLiteral("en_US");
        auto again = make();
        again->start({memo("song", 30)}, "/nowhere", std::nullopt);
        EXPECT_TRUE(logLines("Labels loaded:").value(1).contains(row.heavyListensNext))
            << logLines("Labels loaded:").join('\n').toStdString();
        ASSERT_TRUE(waitFor([&] { return !again->running(); }));
        // The listener and its deferred deletions have to be finished within the row, because the
        // engines refer to `stems`, which ends with it.
        again.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next row starts from nothing kept and nothing logged.
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
        log.clear();
    }
}

TEST_F(ListenerTest, AFailedSplitKeepsAFailureAndDiskTroubleOnlyLeavesTheMemoOutForNow)
{
    LabelStore::save({{"fails", {"Vocals"}}, {"full", {"Vocals"}}});
    FakeStems stems;
    stems.splitResult = [](const Memo &m) {
        return Result<StemRecord>(Failure::of(m.id == "full" ? ErrorKind::noSpace : ErrorKind::readFailed));
    };
    heavy = stems.engines();
    // The user hears once that stems found no room; a split that fails otherwise is no save trouble.
    std::mutex toldMutex;
    std::vector<SaveTrouble> told;
    // The hook is registered for the whole process and refers to locals of this test, so it is
    // replaced by an empty one as soon as the run is over. The lock covers reports that come from
    // a worker thread.
    onFirstSaveTrouble([&](const SaveTrouble &trouble) {
        std::lock_guard lock(toldMutex);
        told.push_back(trouble);
    });
    auto listener = make();
    listener->start({memo("fails", 30), memo("full", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    onFirstSaveTrouble({});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().name, QStringLiteral("stems"));
    EXPECT_EQ(told.front().failure.kind, ErrorKind::noSpace);

    ASSERT_TRUE(listener->keptStems().memos.contains("fails"));
    EXPECT_EQ(listener->keptStems().memos.value("fails").failed, true);
    EXPECT_FALSE(listener->keptStems().memos.contains("full")) << "disk trouble writes no failure";
    // The memo is left out by a set in memory and not by a failed record, so nothing on file
    // speaks against it at the next launch.
    EXPECT_TRUE(listener->noRoomThisRun().contains("full"));
    EXPECT_FALSE(stems.reads.contains("voice fails")) << "no stems, no melody";
    EXPECT_FALSE(listener->keptMelody().memos.contains("fails"));

    listener->start({memo("fails", 30), memo("full", 30)}, "/nowhere", std::nullopt);
    EXPECT_TRUE(logLines("Labels loaded:").value(1).contains("to split: 0 heavy listens: 0"))
        << "a failure here is not retried, a full disk waits for the next launch";
}

// A take stage that notes what each job brought it and keeps a measure of it.
struct SeenTakes : ListeningStage
{
    std::mutex lock;
    QMap<QString, ListenerJob> jobs;
    // The stage is built before the listener, which takes it over in make(), so this is filled in
    // afterwards and must be set before the start.
    Listener *listener = nullptr;
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &) override
    {
        std::lock_guard guard(lock);
        jobs.insert(job.memo.id, job);
        // Running the stage only notes the job under the lock; the listener is touched by the
        // returned step alone. A job without stems gives -1, which cannot be mistaken for a
        // length.
        return [this, id = job.memo.id, seconds = job.stems ? job.stems->seconds : -1] {
            listener->keepTake(TakeMeasure{std::nullopt, std::nullopt, 0, -60, false, seconds}, id);
        };
    }
};

TEST_F(ListenerTest, ANewSplitDropsTheOldMeasureAndTheTakeStageHearsWhatThisListenFound)
{
    LabelStore::save({{"again", {"Vocals"}}, {"first", {"Vocals"}}});
    StemFile kept;
    StemRecord old;
    old.model = "an older model";
    // The old split and its measure both say 12 seconds, while a new split gives the memo's 30, so
    // a stale value can be told from a fresh one.
    old.seconds = 12;
    kept.memos.insert("again", old);
    ASSERT_TRUE(saveStateFile(kept, kStemFileName));
    BestTakeFile takes;
    takes.measures.insert("again", TakeMeasure{10, 0.9, 0, -60, false, 12});
    ASSERT_TRUE(saveStateFile(takes, BestTakeFile::kFileName));

    FakeStems fake;
    heavy = fake.engines();
    auto seen = std::make_shared<SeenTakes>();
    stages.take = seen;
    auto listener = make();
    seen->listener = listener.get();
    listener->start({memo("again", 30), memo("first", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    // The plan is made before the split. It finds a measure for "again" and leaves the take stage
    // out, and the new split then drops that very measure.
    EXPECT_FALSE(seen->jobs.contains("again")) << "measured once already when the run was planned";
    EXPECT_FALSE(listener->keptBestTakes().measures.contains("again")) << "the stale measure went with the old split";
    ASSERT_TRUE(seen->jobs.contains("first"));
    const ListenerJob job = seen->jobs.value("first");
    ASSERT_TRUE(job.stems);
    EXPECT_EQ(job.stems->seconds, 30) << "the split of this listen";
    ASSERT_TRUE(job.notes);
    EXPECT_EQ(job.notes->size(), 1u) << "the melody of this listen";
    EXPECT_EQ(listener->keptBestTakes().measures.value("first").seconds, 30);

    listener->saveAllNow();
    // The file has lost the old measure as well, so the next plan finds "again" without one.
    EXPECT_EQ(BestTakeFile::load().measures.keys(), QStringList{"first"});
}

TEST_F(ListenerTest, ASkipDuringASplitFreesTheSlotAtOnceAndKeepsNothingOfIt)
{
    LabelStore::save({{"long", {"Vocals"}}, {"next", {"Vocals"}}});
    FakeStems stems;
    stems.holdSplit = true;
    heavy = stems.engines();
    auto listener = make();
    listener->start({memo("long", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("long") && listener->progress().heavyPartial > 0; }));
    // The fake split reports 0.5 and the progress shows 0.3, which fits a split that counts for
    // 0.6 of a memo's heavy listen.
    EXPECT_DOUBLE_EQ(listener->progress().heavyPartial, 0.3) << "a split under way shows in the progress";
    // The hold is never lifted in this test, so the split can end by its stop flag alone. It
    // answers with a cancellation, and that is why no failed record may appear below.
    EXPECT_TRUE(listener->skip("long"));
    EXPECT_FALSE(listener->inHand().contains("long")) << "the slot is free before the split winds down";
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_FALSE(listener->keptStems().memos.contains("long"));
    EXPECT_FALSE(listener->keptMelody().memos.contains("long"));
    EXPECT_EQ(listener->skips().value("long"), QStringList{"heavy listen"});
}

TEST_F(ListenerTest, TheFirstPlanWaitsForTheStemModelStillLoading)
{
    LabelStore::save({{"a", {"Vocals"}}});
    FakeStems stems;
    heavy = stems.engines();
    auto splitter = std::make_shared<NoSplitter>();
    // There is no model at the moment of the start, but there is a function that will deliver one.
    // The first plan waits for its answer and so can count the split.
    heavy.stemModelNow = [] { return std::shared_ptr<StemSplitter>(); };
    heavy.stemModelAwait = [splitter] { return splitter; };
    auto listener = make();
    listener->start({memo("a", 30)}, "/nowhere", std::nullopt);
    EXPECT_TRUE(listener->running()) << "a start while the model loads is under way";
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_TRUE(logLines("Labels loaded:").value(0).contains("to split: 1"));
    EXPECT_TRUE(listener->keptStems().memos.contains("a"));
}

TEST_F(ListenerTest, AFirstStartWaitingForTheStemModelShowsWhatTheKeptResultsLeaveToHear)
{
    // What a relaunch's building screen draws first: two of the library's three memos are heard,
    // "a" is labelled but has its key and its heavy listen still to come.
    LabelStore::save({{"a", {"Vocals"}}});
    FakeStems stems;
    heavy = stems.engines();
    auto splitter = std::make_shared<NoSplitter>();
    // Shared with the waiting function, which spins on another thread and may still read the flag
    // when this test's locals are going.
    auto loading = std::make_shared<std::atomic<bool>>(true);
    heavy.stemModelNow = [] { return std::shared_ptr<StemSplitter>(); };
    heavy.stemModelAwait = [splitter, loading] {
        while (loading->load())
            std::this_thread::yield();
        return splitter;
    };
    host.library = 3;
    auto listener = make();
    listener->start({memo("a", 30)}, "/nowhere", std::nullopt);
    const ListenProgress shown = listener->shownProgress();
    const bool planned = !logLines("Labels loaded:").isEmpty();
    // The model is released before the first ASSERT, and what was shown until then is held in
    // locals. A failing ASSERT returns at once, and with the flag still set the waiting function
    // would spin without end.
    loading->store(false);
    ASSERT_FALSE(planned) << "the model is still loading";
    EXPECT_EQ(shown.phase, ListenProgress::Phase::Quick);
    EXPECT_EQ(shown.library, 3);
    EXPECT_EQ(shown.keysTotal, 1);
    EXPECT_EQ(shown.heavyTotal, 1) << "the split a loaded model will plan counts as still to hear";
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_TRUE(logLines("Labels loaded:").value(0).contains("to split: 1"));
}

// A relaunch's first figures, read while the stem model may still come, count the split a
// model would plan. When it turns out absent and the real plan finds nothing to do, those
// figures go with the wait: no heavy listen stands on the screen with no run behind it.
TEST_F(ListenerTest, AFirstStartsGuessGoesWhenTheStemModelNeverComesAndNothingIsLeftToDo)
{
    // A short memo heard whole on a machine without a stem model.
    auto first = make();
    // Two seconds are below the 3 of the nothing check and the 5 of the features. Once its label,
    // key and tempo are kept, this memo has nothing left to hear on a machine without a stem
    // model.
    first->start({memo("a", 2)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !first->running(); }));
    first->saveAllNow();
    first.reset();

    auto loading = std::make_shared<std::atomic<bool>>(true);
    heavy.stemModelAwait = [loading] {
        while (loading->load())
            std::this_thread::yield();
        return std::shared_ptr<StemSplitter>();
    };
    auto listener = make();
    listener->start({memo("a", 2)}, "/nowhere", std::nullopt);
    // Read while the wait for the model lasts, when a split still counts as possible. The flag is
    // cleared right after it and before any check, so that no failure leaves the wait spinning.
    const ListenProgress guessed = listener->shownProgress();
    loading->store(false);
    EXPECT_EQ(guessed.phase, ListenProgress::Phase::Heavy);
    EXPECT_EQ(guessed.heavyTotal, 1) << "the split a loaded model would plan";
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    ASSERT_TRUE(logLines("Labels loaded:").last().contains("heavy listens: 0"));
    // The shown figures are published with a gap between them, so the clock is moved past it
    // before they are read again.
    clock.advance(1000);
    const ListenProgress shown = listener->shownProgress();
    EXPECT_NE(shown.phase, ListenProgress::Phase::Heavy);
    EXPECT_EQ(shown.total, 0);
    EXPECT_EQ(shown.heavyTotal, 0);
    EXPECT_EQ(shown.done, 0);
}

TEST_F(ListenerTest, WithoutASpeechModelTheWordsStageKeepsNothing)
{
    LabelStore::save({{"a", {"Vocals"}}});
    FakeStems stems;
    stems.locale.reset();
    heavy = stems.engines();
    auto listener = make();
    listener->start({memo("a", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_EQ(logLines("Lyrics skipped:").size(), 1);
    // An entry would mark the words as heard. With none kept, they can still be listened to once a
    // speech model is there.
    EXPECT_FALSE(listener->keptLyrics().memos.contains("a"));
    EXPECT_FALSE(listener->keptLyrics().locale);
    EXPECT_TRUE(listener->keptMelody().memos.contains("a")) << "the other stages go on";
}

TEST(ListenerActivityTest, ThePillWordsEachActivity)
{
    const QString forty = "A very long title of exactly forty chars";
    ASSERT_EQ(forty.size(), 40);
    const struct
    {
        ListenerActivity activity;
        QString line;
    } rows[] = {
        {ListenerActivity::listening("Demo"), "Listening to \"Demo\""},
        {ListenerActivity::listening(forty), "Listening to \"A very long title of exactly forty c…\""},
        {ListenerActivity::splitting("Demo"), "Splitting voice from music in \"Demo\""},
        {ListenerActivity::waiting("busy"), "Waiting: the computer is busy"},
        {ListenerActivity::waiting("running hot"), "Waiting: the computer is running hot"},
        {ListenerActivity::waiting("low battery"), "Waiting: low battery"},
        {ListenerActivity{ListenerActivity::Kind::sorting, {}}, "Sorting into songs"},
        {ListenerActivity{ListenerActivity::Kind::connections, {}}, "Looking for connections"},
        {ListenerActivity(), ""},
    };
    // Of the reasons to wait, "busy" and "running hot" are worded as a state of the computer,
    // while "low battery" stands by itself. An activity that was never set gives an empty line.
    for (const auto &row : rows)
        EXPECT_EQ(row.activity.line(), row.line);
    // Thirty-eight characters pass unchanged. The title of forty above is cut to its first 36 and
    // an ellipsis.
    EXPECT_EQ(ListenerActivity::shortTitle(QString(38, 'x')), QString(38, 'x'));
}

TEST_F(ListenerTest, ActivitiesAskedWithinASecondShowOnlyTheLastOneASecondAfterTheChange)
{
    auto listener = make();
    QStringList shown;
    QObject::connect(listener.get(), &Listener::activityChanged, [&](const QString &line) { shown.append(line); });
    listener->setActivity(ListenerActivity::listening("A"));
    EXPECT_EQ(shown, QStringList{"Listening to \"A\""}) << "the first change after a quiet second shows at once";
    clock.advance(100);
    // Three requests in a row, each taking the place of the one still waiting, so the lines for
    // "B" and for the wait are never shown.
    listener->setActivity(ListenerActivity::listening("B"));
    listener->setActivity(ListenerActivity::waiting("busy"));
    listener->setActivity(ListenerActivity::listening("C"));
    // The clock is now 100 + 904 = 1004 ms past the line for "A" and nothing new shows; one more
    // millisecond brings "C".
    clock.advance(904);
    EXPECT_EQ(shown.size(), 1);
    clock.advance(1);
    EXPECT_EQ(shown, (QStringList{"Listening to \"A\"", "Listening to \"C\""}));
}

TEST_F(ListenerTest, KeptChangesRedrawAtOnceOutsideARunAndAboutOnceASecondDuringOne)
{
    auto listener = make();
    listener->setChapters("x", {{0, "Vocals", {}}});
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), 1) << "outside a run at once";
    listener->setChapters("x", {{0, "Vocals", {}}});
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), 1) << "the same chapters change nothing";
    EXPECT_TRUE(listener->savePending());

    blocked = true;
    listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    const int before = listener->revision(Listener::Kind::chapters);
    // Two quiet seconds come first, so that the next change falls under the short delay of 50 ms
    // and not under the gap of a second.
    clock.advance(2000);
    listener->setChapters("y", {{0, "Guitar", {}}});
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), before);
    clock.advance(50);
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), before + 1) << "the first change after a quiet second: 50 ms";
    // Counted from the change to "y", its redraw came at 50 ms and "z" is set at 250. The next
    // redraw is due at 1050, a full second after the first: 250 + 799 is 1049, one short of it.
    clock.advance(200);
    listener->setChapters("z", {{0, "Keys", {}}});
    clock.advance(799);
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), before + 1);
    clock.advance(1);
    EXPECT_EQ(listener->revision(Listener::Kind::chapters), before + 2) << "the next one a second after the first";

    listener->setBestTakeStars(QStringList{"a"}, std::nullopt);
    EXPECT_EQ(listener->revision(Listener::Kind::takes), 2) << "stars show at once, also during a run";
    EXPECT_EQ(listener->takesRevision(), 2);
    // The clock is not advanced after the stars are set, so the delayed save cannot have written
    // them. The file is polled in real time because the write may finish a little later.
    EXPECT_TRUE(waitFor([] { return BestTakeFile::load().starred == std::optional(QStringList{"a"}); }))
        << "and are written without the four-second wait";
    listener->stopRun();
    blocked = false;
}

TEST_F(ListenerTest, TheMachineStaysAwakeWhileListeningButNotWhileWaiting)
{
    blocked = true;
    auto listener = make();
    EXPECT_FALSE(listener->fullSpeed());
    listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
    EXPECT_TRUE(sleepHold.on);
    EXPECT_TRUE(listener->fullSpeed());
    // The quiet machine never makes the gate wait, so the test calls the gate's own report
    // directly: a reason starts a wait, and no value ends it.
    gate.onWaiting(QStringLiteral("busy"));
    EXPECT_TRUE(listener->paused());
    EXPECT_FALSE(sleepHold.on) << "the machine may sleep while the run waits";
    EXPECT_FALSE(listener->fullSpeed());
    // The line for the memo came first, so the one for the wait appears after the gap between two
    // activity lines.
    clock.advance(1005);
    EXPECT_EQ(listener->activity().line(), "Waiting: the computer is busy");
    gate.onWaiting(std::nullopt);
    EXPECT_FALSE(listener->paused());
    EXPECT_TRUE(sleepHold.on);
    EXPECT_TRUE(listener->fullSpeed());
    blocked = false;
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_FALSE(sleepHold.on);
    EXPECT_FALSE(listener->fullSpeed()) << "the full-speed hold ends with the run";
    // One pair up to the wait and one from its end to the end of the run. Repeated requests in
    // between would leave no trace, since the fake hold notes changes only.
    EXPECT_EQ(sleepHold.calls,
              (QStringList{"begin Listening to memos", "end", "begin Listening to memos", "end"}));
    EXPECT_EQ(listener->progress().phase, ListenProgress::Phase::Done);
    clock.advance(1500);
    EXPECT_EQ(listener->progress().phase, ListenProgress::Phase::Idle) << "done shows for 1.5 s, then idle";
    gate.onWaiting(QStringLiteral("busy"));
    EXPECT_FALSE(listener->paused()) << "a gate call after the run changes nothing";
}

TEST_F(ListenerTest, AskingToSkipTheSameMemoTwiceCountsOnce)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    EXPECT_TRUE(listener->askToSkip("slow"));
    // Refused although the first skip was made in the same run and its label call is still held. A
    // request made twice is thus counted and recorded once.
    EXPECT_FALSE(listener->askToSkip("slow"));
    EXPECT_EQ(listener->skipsAsked(), 1);
    blocked = false;
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_FALSE(listener->askToSkip("slow")) << "no run, no skip";
}

namespace {

// A supplied stage that counts its runs and keeps through the given step.
struct CountingStage : ListeningStage
{
    // Set once the listener exists and before it starts, because the returned step calls it
    // without testing it and an empty std::function throws.
    std::function<void(const QString &)> keep;
    std::atomic<int> runs{0};
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &) override
    {
        ++runs;
        return [this, id = job.memo.id] { keep(id); };
    }
};

} // namespace

TEST_F(ListenerTest, GoodBitsAndJunkProfilesAreKeptOnceAndNotPlannedAgain)
{
    auto bitsStage = std::make_shared<CountingStage>();
    auto junkStage = std::make_shared<CountingStage>();
    stages.goodBits = bitsStage;
    stages.nothingCheck = junkStage;
    auto listener = make();
    bitsStage->keep = [&](const QString &id) { listener->keepGoodBits(id, {GoodBit{10, 20, 0.8}}); };
    // Held seconds are part of the profile; one without them could be asked for again when a memo
    // holds nothing but talking.
    junkStage->keep = [&](const QString &id) { listener->keepJunkProfile(id, JunkProfile{.quietFraction = 0.2, .heldSeconds = 1.0}); };

    // The second round runs over the same memos with everything kept. At 200 seconds "long" is
    // past the 180 for good bits, while both memos are past the 3 of the nothing check, so the two
    // stages run once and twice in all.
    for (int run = 0; run < 2; ++run) {
        listener->start({memo("long", 200), memo("short", 30)}, "/nowhere", std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
        listener->saveAllNow();
    }
    EXPECT_EQ(bitsStage->runs, 1) << "only memos of 180 s or more, and a kept record is not listened to again";
    EXPECT_EQ(junkStage->runs, 2);
    EXPECT_EQ(listener->keptGoodBits().value("long").bits.size(), 1u);
    EXPECT_EQ(loadGoodBitFile().value("long").version, 1);
    EXPECT_EQ(JunkFile::load().profiles.value("short").quietFraction, 0.2);
    // Each keep tells the listen log its stage, the good bits before the nothing check.
    EXPECT_EQ(host.listened.filter("long: ").filter(QRegularExpression(": (good bits|nothing check)$")),
              (QStringList{"long: good bits", "long: nothing check"}));
    EXPECT_EQ(host.listened.filter("short: nothing check").size(), 1);

    // The user's dismissals survive a fresh record and are written at once.
    listener->dismissGoodBit(10, "long");
    // A dismissal for a memo without a record is dropped: no empty record may be made to hold it.
    listener->dismissGoodBit(10, "nothing kept");
    // The new bits take the place of the old ones, while the dismissal at 10 is carried over from
    // the old record.
    listener->keepGoodBits("long", {GoodBit{30, 40, 0.9}});
    EXPECT_EQ(listener->keptGoodBits().value("long").dismissed, std::vector<double>{10});
    EXPECT_FALSE(listener->keptGoodBits().contains("nothing kept"));
    listener->setGoodBitsForCheck("long", {GoodBit{1, 2, 0.5}});
    EXPECT_TRUE(listener->keptGoodBits().value("long").dismissed.empty()) << "the self-check's record starts clean";

    // Keeping a memo twice lists it once; each keep writes junk.json.
    listener->keepMemo("short");
    listener->keepMemo("short");
    EXPECT_EQ(listener->keptJunk().kept, QStringList{"short"});
    ASSERT_TRUE(waitFor([] { return JunkFile::load().kept == QStringList{"short"}; }));
}

TEST_F(ListenerTest, AFileThatCouldNotBeReadIsListenedToAgainOnceItChanges)
{
    QTemporaryDir folder;
    Memo bad = memo("bad", 30);
    // The fake engines fail this memo by its id and never open it. The file is real because its
    // size and date are kept with the failed read: "not audio" is 9 bytes.
    bad.url = folder.filePath("bad.m4a");
    QFile file(bad.url);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio");
    file.close();

    auto listener = make();
    auto listen = [&] {
        listener->start({bad}, folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    };
    listen();
    ASSERT_TRUE(listener->keptJunk().failedReads.has_value());
    EXPECT_EQ(listener->keptJunk().failedReads->value("bad").fileSize, 9) << "the size and date of the file are kept";
    listen();
    EXPECT_EQ(labelCalls.value("bad"), 1) << "the same unreadable file is not read again";

    // Adding 13 characters takes the file from 9 to 22 bytes. It is closed before the next listen,
    // so the change has reached the disk when the size is compared.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(" and now more");
    file.close();
    listen();
    EXPECT_EQ(labelCalls.value("bad"), 2) << "a changed file is listened to from the start";
}

// A recording that changed on disk after it was heard is heard again: damaged since (emptied,
// or its bytes zeroed while a database row still gives its length) it shows as damaged, and
// the good file back in its place counts again. A link whose recording is away shows damaged
// without being heard again, and counts again once back. A file heard as it is now is not
// heard again.
TEST_F(ListenerTest, ARecordingThatChangedSinceItWasHeardIsHeardAgain)
{
    QTemporaryDir folder;
    QTemporaryDir drives;
    const QString drive = drives.filePath("Drive");
    ASSERT_TRUE(QDir().mkpath(drive));
    const auto write = writeDated;
    hearFilesByTheirFirstBytes();
    const QByteArray good = QByteArray("good take ").repeated(40);

    enum class Change { none, emptied, zeroed, linkAway, replaced };
    struct Case
    {
        const char *id;
        Change change;
        bool damaged;  // once changed
        bool putBack;  // the good file back afterwards
        int heardChanged; // listens once changed
        int heardBack;    // and once back
    };
    // The counts are totals over the test and include the first listen. A 1 means the labeller was
    // never asked again, and the replaced file alone reaches 2.
    const Case cases[] = {
        // Damaged now: what was heard waits for the bytes heard to come back.
        {"truncated", Change::emptied, true, true, 1, 1}, // the report's
        {"zeroed", Change::zeroed, true, true, 1, 1},
        {"linked", Change::linkAway, true, true, 1, 1},
        {"replaced", Change::replaced, false, false, 2, 2},
        {"unchanged", Change::none, false, false, 1, 1},
    };
    QList<Memo> memos;
    for (const Case &c : cases) {
        Memo m = memo(QString::fromLatin1(c.id), 30);
        m.url = folder.filePath(m.id + ".m4a");
        if (c.change == Change::linkAway) {
            write(drive + "/" + m.id + ".m4a", good, 0);
            ASSERT_TRUE(QFile::link(drive + "/" + m.id + ".m4a", m.url));
        } else {
            write(m.url, good, 0);
        }
        memos.append(m);
    }

    auto listener = make();
    // Set before the first start, since the nothing check stores its profiles through this
    // pointer.
    keeping = listener.get();
    const auto listen = [&] {
        listener->start(memos, folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    };
    ASSERT_NO_FATAL_FAILURE(listen());
    for (const Case &c : cases)
        ASSERT_FALSE(listener->keptJunk().isDamaged(c.id)) << c.id;

    for (qsizetype i = 0; i < memos.size(); ++i) {
        Memo &m = memos[i];
        // Memos were added in the order of the cases, so one index serves both lists.
        switch (cases[i].change) {
        case Change::none:
            break;
        case Change::emptied:
            write(m.url, {}, 10);
            m.duration.reset(); // the library measures no length now
            break;
        case Change::zeroed:
            // The new contents are as long as the old and the stated length stays, so neither the
            // size nor the duration gives this change away. The later date and the bytes do.
            write(m.url, QByteArray(good.size(), '\0'), 10); // the database still gives 30 s
            break;
        case Change::linkAway:
            // The renamed folder leaves the link in place but pointing at nothing, which is what
            // an unmounted drive looks like from the library's folder.
            ASSERT_TRUE(QDir().rename(drive, drive + " (unmounted)"));
            m.duration.reset();
            break;
        case Change::replaced:
            write(m.url, "good other take", 10);
            break;
        }
    }
    ASSERT_NO_FATAL_FAILURE(listen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(labelCalls.value(c.id), c.heardChanged) << "heard again only when what it holds changed";
        EXPECT_EQ(listener->keptJunk().isDamaged(c.id), c.damaged);
        if (c.damaged)
            EXPECT_TRUE(listener->keptLabels().contains(c.id)) << "what was heard waits while it is damaged";
    }
    // A third listen with nothing changed since the second: a verdict of damaged has to hold
    // without another read.
    ASSERT_NO_FATAL_FAILURE(listen());
    for (const Case &c : cases)
        EXPECT_EQ(labelCalls.value(c.id), c.heardChanged) << c.id << ": not heard again as it is";

    for (qsizetype i = 0; i < memos.size(); ++i) {
        if (!cases[i].putBack)
            continue;
        Memo &m = memos[i];
        if (cases[i].change == Change::linkAway)
            ASSERT_TRUE(QDir().rename(drive + " (unmounted)", drive));
        else
            write(m.url, good, 20);
        m.duration = 30;
    }
    ASSERT_NO_FATAL_FAILURE(listen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The bytes are the ones first heard, though the files written again carry a newer date,
        // so the waiting results count again and the labeller is not called.
        EXPECT_EQ(labelCalls.value(c.id), c.heardBack);
        EXPECT_FALSE(listener->keptJunk().isDamaged(c.id)) << "back, it counts again";
        EXPECT_TRUE(listener->keptLabels().contains(c.id));
    }
}

// What was heard of a recording stays heard while its bytes do: written again with a new date
// (a folder copied without its dates), away for a while (a link whose drive is unmounted), or
// heard by the last version, which kept no size, date or fingerprint. It is heard again only
// when what it holds changed, and the user's dismissals outlive that new listen; heard with a
// length, one that has none now changed. Each relaunch is a listener of its own.
TEST_F(ListenerTest, WhatWasHeardStaysHeardWhileItsBytesDo)
{
    QTemporaryDir folder;
    QTemporaryDir drives;
    const QString drive = drives.filePath("Drive");
    ASSERT_TRUE(QDir().mkpath(drive));
    hearFilesByTheirFirstBytes();
    const QByteArray take = QByteArray("good take ").repeated(4000);

    enum class Change { redated, newBytes, away, none, zeroed, emptied };
    struct Case
    {
        const char *id;
        double seconds;
        bool lastVersion; // its profile as the last version kept it (a WAVE file of its length)
        Change change;
        int heard;    // listens, after the relaunch
        bool damaged; // after the relaunch
    };
    // The take of 2 seconds is too short for the nothing check, so no profile of it is kept. When
    // its length goes it is heard again, and that second read marks it damaged. The longer emptied
    // one has a profile, so its results wait and it stays at one read.
    const Case cases[] = {
        {"redated", 200, false, Change::redated, 1, false},
        {"new bytes, same size", 200, false, Change::newBytes, 2, false},
        {"linked, its drive away", 200, false, Change::away, 1, true},
        {"last version's", 200, true, Change::none, 1, false},
        {"last version's, redated", 200, true, Change::redated, 1, false},
        {"last version's, zeroed since", 200, true, Change::zeroed, 1, true},
        {"last version's, emptied, no length now", 200, true, Change::emptied, 1, true},
        {"heard quickly, emptied, no length now", 2, false, Change::emptied, 2, true},
        // Heard, while another read of the very same bytes failed: damaged as they stay.
        {"bad: a read failed on the bytes heard", 200, false, Change::none, 1, true},
        {"bad: a read failed on the bytes heard, redated", 200, false, Change::redated, 1, true},
    };
    QList<Memo> memos;
    for (const Case &c : cases) {
        Memo m = memo(QString::fromLatin1(c.id), c.seconds);
        m.url = folder.filePath(m.id + (c.lastVersion ? ".wav" : ".m4a"));
        if (c.change == Change::away) {
            ASSERT_NO_FATAL_FAILURE(writeDated(drive + "/" + m.id + ".m4a", take, 0));
            ASSERT_TRUE(QFile::link(drive + "/" + m.id + ".m4a", m.url));
        } else if (c.lastVersion) {
            // A last-version profile has no fingerprint to compare, so its file is judged by how
            // long it reads. These have to be real tones of the stated length; a take written as
            // text would be heard as 4 seconds.
            ASSERT_TRUE(fixtures::writeTone(m.url, 440, c.seconds, 11025));
        } else {
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, take, 0));
        }
        memos.append(m);
    }
    auto bitsStage = std::make_shared<CountingStage>();
    stages.goodBits = bitsStage;
    std::unique_ptr<Listener> listener;
    // Captures the variable and not the listener in it, so after each relaunch the stage keeps
    // through the new one.
    bitsStage->keep = [&](const QString &id) { listener->keepGoodBits(id, {GoodBit{10, 20, 0.8}}); };
    const auto launch = [&] {
        listener = make();
        keeping = listener.get();
    };
    const auto listen = [&] {
        listener->start(memos, folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    };
    launch();
    ASSERT_NO_FATAL_FAILURE(listen());
    // For ids that start with "bad" the label engine fails, while the nothing check goes by the
    // first bytes and hears the same file. Both outcomes are kept for the same bytes, and the
    // failed read is the one that decides.
    for (const Case &c : cases)
        if (QByteArray(c.id).startsWith("bad"))
            ASSERT_TRUE(listener->keptJunk().profiles.value(c.id).heardAudio() && listener->keptJunk().isDamaged(c.id))
                << c.id << ": heard, and its other read failed";
    for (const Case &c : cases)
        if (c.seconds >= 180)
            listener->dismissGoodBit(10, c.id);
    listener->saveAllNow();
    // The listener goes before junk.json is edited, so it cannot write its own version over the
    // edited one.
    listener.reset();

    // The last version's junk.json: its profiles keep no size, date or fingerprint.
    QStringList lastVersion;
    for (const Case &c : cases)
        if (c.lastVersion)
            lastVersion.append(QString::fromLatin1(c.id));
    ASSERT_NO_FATAL_FAILURE(keepAsTheLastVersionDid(lastVersion));

    for (qsizetype i = 0; i < memos.size(); ++i) {
        Memo &m = memos[i];
        // Read before anything is changed, through the link as well. The redated files are then
        // written with exactly the bytes they had, and the zeroed one with as many zeros.
        const QByteArray bytes = [&] {
            QFile f(m.url);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        switch (cases[i].change) {
        case Change::none:
            break;
        case Change::redated:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, bytes, 3600));
            break;
        case Change::newBytes:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, QByteArray("good tune ").repeated(4000), 3600));
            break;
        case Change::away:
            ASSERT_TRUE(QDir().rename(drive, drive + " (unmounted)"));
            // With the drive away the file cannot be measured, so the memo comes without a length,
            // as a scan of the folder would give it.
            m.duration.reset();
            break;
        case Change::zeroed: // the database row still gives its length
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, QByteArray(bytes.size(), '\0'), 60));
            break;
        case Change::emptied:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, {}, 60));
            m.duration.reset();
            break;
        }
    }
    const auto dismissalsKept = [&](const Case &c) {
        if (c.seconds >= 180)
            EXPECT_EQ(listener->keptGoodBits().value(c.id).dismissed, std::vector<double>{10}) << "the user's dismissal";
    };
    launch();
    ASSERT_NO_FATAL_FAILURE(listen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(labelCalls.value(c.id), c.heard);
        EXPECT_EQ(listener->keptJunk().isDamaged(c.id), c.damaged);
        dismissalsKept(c);
        if (c.heard == 1 && c.seconds >= 180) {
            EXPECT_TRUE(listener->keptLabels().contains(c.id));
            EXPECT_EQ(listener->keptGoodBits().value(c.id).bits.size(), 1u) << "its good bit kept";
        }
        if (c.lastVersion && !c.damaged)
            EXPECT_EQ(listener->keptJunk().profiles.value(c.id).fileSize, QFileInfo(folder.filePath(QString::fromLatin1(c.id) + ".wav")).size())
                << "its size noted, once it read at the length it was heard at";
    }
    EXPECT_EQ(listener->keptGoodBits().value("new bytes, same size").version, GoodBitRecord::kVersion)
        << "its bits found again";
    // Nine of the ten memos are 200 seconds long and were searched in the first launch; the one of
    // 2 seconds never is. The counter runs on over the relaunch, so the changed take makes it 10.
    EXPECT_EQ(bitsStage->runs, 9 + 1) << "the new bytes' bits found again, and no others";

    // Back as it was heard, the linked recording counts again, with nothing listened to.
    Memo &linked = memos[2];
    ASSERT_TRUE(QDir().rename(drive + " (unmounted)", drive));
    // The length comes back together with the drive. Memo and file then agree with what was heard,
    // and the results that waited count again.
    linked.duration = 200;
    launch();
    ASSERT_NO_FATAL_FAILURE(listen());
    EXPECT_EQ(labelCalls.value(linked.id), 1);
    EXPECT_FALSE(listener->keptJunk().isDamaged(linked.id));
    EXPECT_TRUE(listener->keptLabels().contains(linked.id));
    dismissalsKept(cases[2]);
    EXPECT_EQ(listener->keptGoodBits().value(linked.id).bits.size(), 1u);
}

// A recording heard by the last version, replaced since by one of another length, is heard
// again: the check compares the length now, as the library's scan measures it, with the length
// heard (the stems' when split, else the nothing check's of a short take), never with itself.
TEST_F(ListenerTest, ARecordingOfTheLastVersionReplacedByOneOfAnotherLengthIsHeardAgain)
{
    QTemporaryDir folder;
    hearFilesByTheirFirstBytes();
    const struct
    {
        const char *name;
        double heard;
        std::optional<double> split; // the stems' length, when it was split
        double now;                  // the length of what stands there now
        int heardAgain;
    } cases[] = {
        {"replaced by a shorter take", 20, std::nullopt, 12, 1}, // the report's
        {"a long take split, replaced by a shorter one", 40, 40.0, 35, 1},
        {"written again as it was", 20, std::nullopt, 20, 0},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(fixtures::writeTone(folder.filePath(QString::fromLatin1(c.name) + ".wav"), 440, c.heard, 11025));
    // The memos come from a scan of the folder and not from memo(), so their lengths are those of
    // the files as they are now. Their ids carry the file's extension, hence the ".wav" added to
    // the names below.
    const auto scan = [&] {
        const auto read = MemoLibrary::load(folder.path(), std::nullopt);
        return read ? read->memos : QList<Memo>();
    };
    std::unique_ptr<Listener> listener;
    const auto launchAndListen = [&] {
        listener = make();
        keeping = listener.get();
        listener->start(scan(), folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    };
    ASSERT_NO_FATAL_FAILURE(launchAndListen());
    ASSERT_EQ(labelCalls.size(), 3);
    listener->saveAllNow();
    listener.reset();
    QStringList ids;
    StemFile stems = loadStemFile();
    for (const auto &c : cases) {
        ids.append(QString::fromLatin1(c.name) + ".wav");
        // No split runs in this test. Indexing the map makes a record where there is none, and
        // that record then holds the length the take had when it was split.
        if (c.split)
            stems.memos[ids.last()].seconds = *c.split;
    }
    ASSERT_TRUE(saveStateFile(stems, QString::fromLatin1(kStemFileName)));
    ASSERT_NO_FATAL_FAILURE(keepAsTheLastVersionDid(ids));
    for (const auto &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name) + ".wav");
        // Each file is written again and dated an hour later, the unchanged one too, so a new date
        // alone cannot explain a second listen. What differs between the rows is the length: 12
        // against 20, 35 against 40, 20 against 20.
        ASSERT_TRUE(fixtures::writeTone(path, 440, c.now, 11025));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    }
    ASSERT_NO_FATAL_FAILURE(launchAndListen());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(labelCalls.value(ids[i]), 1 + cases[i].heardAgain);
        EXPECT_FALSE(listener->keptJunk().isDamaged(ids[i]));
    }
}

// A recording that does not read keeps its fingerprint with its failed read: the same bytes
// at a new date (the folder copied and the copy chosen, the file touched) stay damaged with
// nothing read again; other bytes are tried again. Each relaunch is a listener of its own.
TEST_F(ListenerTest, ADamagedRecordingIsReadAgainOnlyWhenItsBytesChange)
{
    QTemporaryDir folder;
    QTemporaryDir copied;
    hearFilesByTheirFirstBytes();
    // Ten characters 2000 times are 20000 bytes. The other bytes used below come to the same size,
    // so that row can be told from this content by its bytes and date but not by its size.
    const QByteArray damaged = QByteArray("not audio ").repeated(2000);
    enum class Change { none, touched, folderCopied, otherBytes, moreBytes };
    const struct
    {
        const char *id;
        Change change;
        int reads; // of its labels, in all
    } cases[] = {
        {"as it was", Change::none, 1},
        {"touched", Change::touched, 1},
        {"its folder copied and the copy chosen", Change::folderCopied, 1}, // the report's
        {"other bytes of the same size", Change::otherBytes, 2},
        {"bytes added", Change::moreBytes, 2},
    };
    QList<Memo> memos;
    for (const auto &c : cases) {
        Memo m = memo(QString::fromLatin1(c.id), 30);
        m.url = folder.filePath(m.id + ".m4a");
        ASSERT_NO_FATAL_FAILURE(writeDated(m.url, damaged, 0));
        memos.append(m);
    }
    std::unique_ptr<Listener> listener;
    const auto launchAndListen = [&] {
        listener = make();
        keeping = listener.get();
        listener->start(memos, folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    };
    ASSERT_NO_FATAL_FAILURE(launchAndListen());
    for (const auto &c : cases)
        ASSERT_TRUE(listener->keptJunk().isDamaged(c.id)) << c.id;
    listener->saveAllNow();
    for (qsizetype i = 0; i < memos.size(); ++i) {
        Memo &m = memos[i];
        switch (cases[i].change) {
        case Change::none:
            break;
        case Change::touched:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, damaged, 600));
            break;
        case Change::folderCopied:
            // The id stays and the path changes, as when a copied folder is chosen: what was kept
            // under the id has to be compared with a file in another place.
            m.url = copied.filePath(m.id + ".m4a");
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, damaged, 600));
            break;
        case Change::otherBytes:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, QByteArray("still bad ").repeated(2000), 600));
            break;
        case Change::moreBytes:
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, damaged + "more", 600));
            break;
        }
    }
    // The second relaunch finds the files as the first left them. A changed file that failed again
    // has its new bytes on record by then, so its count stays at 2 and does not reach 3.
    for (int relaunch = 0; relaunch < 2; ++relaunch) {
        ASSERT_NO_FATAL_FAILURE(launchAndListen());
        for (const auto &c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(labelCalls.value(c.id), c.reads) << "relaunch " << relaunch;
            EXPECT_TRUE(listener->keptJunk().isDamaged(c.id));
        }
        listener->saveAllNow();
    }
}

// The launch's check reads the files off the main thread while the run counts as running:
// start returns at once, nothing it decides shows or is saved before its verdicts are applied
// together, a start meanwhile waits for them, and a quit during it leaves everything as it
// was, for the next launch to check again.
TEST_F(ListenerTest, TheLaunchsCheckReadsOffTheMainThreadAndAppliesItsVerdictsTogether)
{
    QTemporaryDir folder;
    hearFilesByTheirFirstBytes();
    QList<Memo> memos;
    std::unique_ptr<Listener> listener;
    ASSERT_NO_FATAL_FAILURE(heardOnce(folder.path(), {"first", "second", "kept"}, memos, listener));
    const auto launch = [&] {
        listener = make();
        keeping = listener.get();
    };
    // Two takes written again with other bytes: heard again, once the check has read them.
    for (qsizetype i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(writeDated(memos[i].url, QByteArray("good tune ").repeated(400), 600));
    const JunkFile before = JunkFile::load();
    const QMap<QString, QStringList> labelsBefore = LabelStore::load();

    // Quit while the check reads: nothing forgotten, nothing saved but what was there.
    checkHeld = true;
    // The earlier launch may have counted reads of its own, so the count is cleared to make the
    // wait below see one of this launch.
    checkReadsBegun = 0;
    launch();
    listener->start(memos, folder.path(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return checkReadsBegun.load() > 0; }));
    EXPECT_GT(checkReadsHeld.load(), 0) << "the start returns while the check's read is held";
    EXPECT_TRUE(listener->running()) << "the run waits for the check";
    EXPECT_EQ(listener->keptJunk(), before);
    // The reads are still held, so the quit falls in the middle of the check. Both files must
    // afterwards equal the copies read before it, and the labeller must not have been asked again.
    listener->endForQuit();
    EXPECT_FALSE(listener->running());
    EXPECT_EQ(JunkFile::load(), before);
    EXPECT_EQ(LabelStore::load(), labelsBefore);
    EXPECT_EQ(labelCalls.value("first"), 1);

    // Checked again at the next launch; a start meanwhile waits, the verdicts land together.
    launch();
    listener->start(memos, folder.path(), std::nullopt);
    // Filled at the first report about labels and never again. If the verdicts were applied one by
    // one, "second" would still have its labels at that moment.
    std::optional<std::pair<bool, bool>> firstTold; // whether each take's labels were there
    QObject::connect(listener.get(), &Listener::keptChanged, [&](Listener::Kind kind) {
        if (kind == Listener::Kind::labels && !firstTold)
            firstTold = std::pair(listener->keptLabels().contains("first"), listener->keptLabels().contains("second"));
    });
    listener->start({memo("later", 30)}, folder.path(), std::nullopt);
    EXPECT_TRUE(listener->pending().has_value()) << "a start during the check waits for it";
    EXPECT_TRUE(listener->keptLabels().contains("first") && listener->keptLabels().contains("second"));
    checkHeld = false;
    // The queued start becomes a run of its own, so the wait covers the pending one as well as the
    // one under way.
    ASSERT_TRUE(waitFor([&] { return !listener->running() && !listener->pending(); }));
    EXPECT_EQ(firstTold, std::pair(false, false)) << "both forgotten in one step, told together";
    EXPECT_EQ(labelCalls.value("first"), 2);
    EXPECT_EQ(labelCalls.value("second"), 2);
    EXPECT_EQ(labelCalls.value("kept"), 1);
    EXPECT_TRUE(listener->keptLabels().contains("later"));

    // A library of one take, changed: the check reads it off the main thread too.
    ASSERT_NO_FATAL_FAILURE(writeDated(memos[2].url, QByteArray("good tune ").repeated(400), 1200));
    launch();
    listener->start({memos[2]}, folder.path(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_EQ(labelCalls.value("kept"), 2);
    // The flag is raised by any read on the main thread and never lowered, so this speaks for each
    // launch in the test.
    EXPECT_FALSE(checkReadOnMain.load()) << "the check's reads run off the main thread";
}

// A quit, a stop and forgetting everything each give the launch's check up while it reads:
// its reads stop there and then, and the run that waited on it is over.
TEST_F(ListenerTest, AQuitAStopAndForgettingAllEachGiveTheLaunchsCheckUp)
{
    QTemporaryDir folder;
    hearFilesByTheirFirstBytes();
    QList<Memo> memos;
    std::unique_ptr<Listener> listener;
    ASSERT_NO_FATAL_FAILURE(heardOnce(folder.path(), {"first", "second"}, memos, listener));
    const auto launch = [&] {
        listener = make();
        keeping = listener.get();
    };

    const struct
    {
        const char *name;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the listener of its row.
        void (*giveUp)(Listener &);
    } cases[] = {
        {"a quit", [](Listener &l) { l.endForQuit(); }},
        {"a stop", [](Listener &l) { l.stopRun(); }},
        {"forgetting everything", [](Listener &l) { l.forgetAll(); }},
    };
    int written = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written again since they were heard: the launch's check reads them.
        ++written;
        // The date moves on by ten minutes a row, so the files look newly written each time. The
        // kept results still describe the first takes, because no row gets as far as hearing the
        // new ones.
        for (const Memo &m : memos)
            ASSERT_NO_FATAL_FAILURE(writeDated(m.url, QByteArray("good tune ").repeated(400), 600 * written));
        checkHeld = true;
        checkReadsBegun = checkReadsEnded = checkReadsStopped = 0;
        launch();
        listener->start(memos, folder.path(), std::nullopt);
        ASSERT_TRUE(waitFor([&] { return checkReadsHeld.load() > 0; })) << "the check reads";
        c.giveUp(*listener);
        EXPECT_FALSE(listener->running());
        // Giving the check up does not mean that its workers have returned, so the test waits
        // until as many reads have ended as began.
        ASSERT_TRUE(waitFor([&] { return checkReadsEnded.load() == checkReadsBegun.load(); }));
        // The hold is still on, so a read could end by the stop flag or by its time limit of five
        // seconds. Equal counts rule out that any of them merely ran out of time.
        EXPECT_EQ(checkReadsStopped.load(), checkReadsEnded.load()) << "every read stopped as the check was given up";
        checkHeld = false;
    }
}

// A memo whose file gave no length (a row-less file that does not open, an empty one) is read
// for its labels like any other, and that read is what marks it damaged; nothing else is asked
// of a memo with no length.
TEST_F(ListenerTest, AMemoOfNoLengthIsReadAndMarkedWhenItDoesNotRead)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *id;
        std::optional<double> seconds;
        bool failed;
    };
    const Case cases[] = {
        {"bad-unopened", std::nullopt, true},
        {"bad-empty", 0.0, true},
        {"whole-unmeasured", std::nullopt, false},
    };
    QList<Memo> memos;
    for (const Case &c : cases) {
        Memo m = memo(QString::fromLatin1(c.id), 30);
        m.duration = c.seconds;
        m.url = folder.filePath(m.id + ".m4a");
        // Opening for writing creates an empty file, closed again at the end of each turn. Its
        // contents do not matter here, as the fake engines go by the id.
        QFile file(m.url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        memos.append(m);
    }
    auto listener = make();
    listener->start(memos, folder.path(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(labelCalls.value(c.id), 1) << "read once";
        // The collection of failed reads is optional; when it is unset, no read counts as failed.
        const auto &failed = listener->keptJunk().failedReads;
        EXPECT_EQ(failed && failed->contains(c.id), c.failed);
        EXPECT_TRUE(listener->keptLabels().contains(c.id));
        EXPECT_FALSE(starts.contains(c.id)) << "no key or tempo is looked for over no length";
    }
}

TEST_F(ListenerTest, MemosWithoutStemsGetTheirFeaturesOnceAndKeepThemInTheirOwnFile)
{
    // A file of an older version holds nothing: its memo is listened to again.
    QJsonObject older{{"version", 2}, {"memos", QJsonObject{{"hum", QJsonObject{{"chords", QJsonArray{1, 2}}}}}}};
    QFile oldFile(stateFileLocation("features.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(oldFile).path()) && oldFile.open(QIODevice::WriteOnly));
    oldFile.write(QJsonDocument(older).toJson());
    oldFile.close();
    LabelStore::save({{"hum", {"Humming"}}, {"strum", {"Guitar"}}, {"bad", {"Vocals"}}, {"short", {"Humming"}}});

    const std::vector<MelodyNote> tune{{62, 0.5}, {66, 0.5}, {69, 0.8}};
    // The tune is turned into samples, so the stage's own search for notes has something to hear
    // and the number found can be compared with the number put in.
    const std::vector<float> hummed = MemoFeatures::synthNotes(tune);
    std::atomic<int> reads{0};
    auto decode = [&](const QString &path, const std::atomic<bool> &) -> Result<std::vector<float>> {
        // Counts each decode, whether it succeeds or not. Comparing the count before and after the
        // relaunch shows that neither the readable memos nor "bad" were opened again.
        ++reads;
        if (path.contains("bad"))
            return Failure::of(ErrorKind::readFailed);
        return hummed;
    };
    Listener *keeper = nullptr;
    stages.features = std::make_shared<FeaturesStage>(
        [&](const QString &id, const MemoFeatures &features) { keeper->keepFeatures(features, id); }, decode);
    auto listener = make();
    keeper = listener.get();
    const QList<Memo> memos{memo("hum", 30), memo("strum", 30), memo("bad", 30), memo("short", 4)};
    listener->start(memos, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    const QMap<QString, MemoFeatures> &kept = listener->keptFeatures().memos;
    EXPECT_EQ(kept.keys(), (QStringList{"bad", "hum", "strum"})) << "a memo under 5 s gets no features";
    ASSERT_TRUE(kept.value("hum").notes);
    EXPECT_EQ(kept.value("hum").notes->size(), tune.size());
    EXPECT_TRUE(kept.value("hum").chords) << "chords are taken for every readable memo, even when none are found";
    EXPECT_FALSE(kept.value("strum").notes) << "no voice among the labels: no melody is taken";
    EXPECT_TRUE(kept.value("strum").chords);
    EXPECT_EQ(kept.value("bad"), MemoFeatures{}) << "unreadable audio: neither notes nor chords";
    EXPECT_TRUE(host.listened.contains("hum: features"));

    listener->saveAllNow();
    const std::optional<FeatureFile> saved = loadStateFile<FeatureFile>("features.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->version, 3);
    EXPECT_EQ(saved->memos, kept);

    const int before = reads.load();
    auto again = make();
    // The stage is shared by both listeners and keeps through this pointer, so it is moved to the
    // new one before that one starts.
    keeper = again.get();
    again->start(memos, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !again->running(); }));
    EXPECT_EQ(reads.load(), before) << "kept features are not taken again";
    EXPECT_EQ(again->keptFeatures().memos, kept);
}

// A stems-heard stage that hears the given labels and estimate on every memo's stems.
struct HeardStems : ListeningStage
{
    Listener::StemsHeard heard;
    Listener *listener = nullptr;
    // Does two things with the same values: it changes the working job at once, for the later
    // stages of this listen, and returns the step that stores them. The test can then compare what
    // was handed on with what was kept.
    KeepStep runAndHandOn(ListenerJob &working, const std::atomic<bool> &) override
    {
        Listener::handOnStemsHeard(heard, working);
        return [this, id = working.memo.id] { listener->keepStemsHeard(heard, id); };
    }
};

TEST_F(ListenerTest, WhatTheStemsGaveIsWhatTheLaterStagesOfTheSameListenRead)
{
    LabelStore::save({{"strum", {"Vocals"}}}); // the whole recording sounded like a voice
    FakeStems fake;
    heavy = fake.engines();
    std::mutex bpmLock;
    std::optional<int> chordsBpm;
    // The capture copies the present function before the assignment replaces it, so the wrapper
    // notes the tempo and passes the call on to the fake, which still records its read.
    heavy.chords = [&, inner = heavy.chords](const QString &path, std::optional<int> bpm, const std::atomic<bool> &stop) {
        {
            std::lock_guard guard(bpmLock);
            chordsBpm = bpm;
        }
        return inner(path, bpm, stop);
    };
    auto hearing = std::make_shared<HeardStems>();
    hearing->heard.labels = {"Guitar"};
    hearing->heard.shown = {"Guitar"};
    hearing->heard.estimate = HeardAnalysis{90, 3, 0, 0, QStringLiteral("E minor"), 0.5, 0.5};
    stages.stemsHeard = hearing;
    auto seen = std::make_shared<SeenTakes>();
    stages.take = seen;
    auto listener = make();
    hearing->listener = seen->listener = listener.get();
    listener->start({memo("strum", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    // The label kept before the run was Vocals, which would have had the melody read. Its absence
    // shows that the stage went by the labels handed on.
    EXPECT_FALSE(fake.reads.contains("voice strum")) << "the stems hear no voice, so no melody is read";
    EXPECT_TRUE(fake.reads.contains("music strum"));
    EXPECT_EQ(chordsBpm, std::optional<int>(90)) << "the chords are read at the stems' tempo, not the recording's 120";
    ASSERT_TRUE(seen->jobs.contains("strum"));
    const ListenerJob take = seen->jobs.value("strum");
    EXPECT_EQ(take.labels, QStringList{"Guitar"});
    EXPECT_EQ(take.bpm, std::optional<int>(90));
    EXPECT_EQ(take.key, std::optional<QString>("E minor"));
    // The hand-on agrees with what the keep step stored.
    EXPECT_EQ(listener->keptLabels().value("strum"), take.labels);
    EXPECT_EQ(listener->keptAnalysis().value("strum").bpm, take.bpm);
    EXPECT_EQ(listener->keptAnalysis().value("strum").key, take.key);
}

// A stage that notes the shared start of the recording its job carried.
struct SharedReads : ListeningStage
{
    std::mutex lock;
    QList<StartAudio *> seen;
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &) override
    {
        std::lock_guard guard(lock);
        // The address is kept to be compared and is never followed, so it does not matter that the
        // shared audio may be gone by then.
        seen.append(job.startAudio.get());
        return {};
    }
};

TEST_F(ListenerTest, TheNothingCheckAndTheFeaturesShareOneReadOfTheRecording)
{
    LabelStore::save({{"hum", {"Humming"}}});
    auto junk = std::make_shared<SharedReads>();
    auto features = std::make_shared<SharedReads>();
    stages.nothingCheck = junk;
    stages.features = features;
    auto listener = make();
    listener->start({memo("hum", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    ASSERT_EQ(junk->seen.size(), 1);
    ASSERT_EQ(features->seen.size(), 1);
    // Two null pointers would also be equal, so the first is checked on its own before the two are
    // compared.
    EXPECT_NE(junk->seen[0], nullptr);
    EXPECT_EQ(junk->seen[0], features->seen[0]);
}

TEST_F(ListenerTest, TheSkippableMemoIsTheOneTheActivityNamesAndEachSkipIsLogged)
{
    blocked = true;
    auto listener = make();
    EXPECT_FALSE(listener->skippableMemo()) << "no run, nothing to skip";
    listener->start({memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    clock.advance(1000); // the activity line shows what it was asked to
    ASSERT_EQ(listener->activity(), ListenerActivity::listening("Title slow"));
    const auto named = listener->skippableMemo();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->first, "slow");
    EXPECT_EQ(named->second, "Title slow");

    EXPECT_TRUE(listener->askToSkip("slow"));
    // The run still goes on and the label call is still held, so it is the recorded skip that
    // takes the memo out of the offer.
    EXPECT_FALSE(listener->skippableMemo()) << "a skipped memo is not offered again";
    ASSERT_EQ(listener->skipLog().size(), 1);
    EXPECT_EQ(listener->skipLog()[0].id, "slow");
    EXPECT_EQ(listener->skipLog()[0].stage, "sounds");
    EXPECT_EQ(listener->skipLog()[0].at, clock.now());
    blocked = false;
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_FALSE(listener->skippableMemo());
}

TEST_F(ListenerTest, AMemoSkippedDuringTheSelfChecksSlowedWorkLetsGoAtOnceAndItsWorkNeverStarts)
{
    // An hour of made-up work stands before the labeller, far longer than a wait in these tests.
    // The memo can be let go by the skip alone and not by the work coming to its end.
    slowWork = 3600;
    auto listener = make();
    listener->start({memo("a", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("a"); }));
    EXPECT_TRUE(listener->askToSkip("a"));
    EXPECT_FALSE(listener->inHand().contains("a"));
    EXPECT_EQ(listener->skips().value("a"), QStringList{"sounds"});
    listener->stopRun();
    listener.reset(); // waits for the slowed work to wind down
    // Taken although the listener is gone, to keep to the rule that labelCalls is shared with the
    // engine calls.
    std::lock_guard lock(startsLock);
    EXPECT_EQ(labelCalls.value("a"), 0) << "the labeller never ran";
}
