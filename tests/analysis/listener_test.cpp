#include "analysis/listening/listener.h"

#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/listener_host.h"
#include "analysis/stems/chapter_scores_store.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/system_state.h"
#include "store/state_file.h"
#include "support/quiet_machine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vellory;

namespace {

struct Host : ListenerHost
{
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
        QDir(QFileInfo(stateFileLocation("labels.json")).path()).removeRecursively();
    }
    std::unique_ptr<Listener> make()
    {
        Listener::Services s;
        s.host = &host;
        s.clock = &clock;
        s.gate = &gate;
        s.chapterScores = &scores;
        s.quickWidth = 2;
        s.heavyWidth = 2;
        s.engines.label = [this](const Memo &m, const std::atomic<bool> &stop) -> std::optional<SoundLabeler::Outcome> {
            while (blocked.load() && m.id == "slow" && !stop.load())
                std::this_thread::yield();
            if (m.id.startsWith("bad") || stop.load())
                return std::nullopt;
            SoundLabeler::Outcome o;
            o.labels = m.id.startsWith("talk") ? QStringList{"Talking", "Perc"} : QStringList{"Vocals"};
            if (m.duration.value_or(0) >= 300) {
                o.chapters = QList<Chapter>{{0, "Talking", {}}, {12, "Vocals", {}}};
                o.windows = ChapterScores::Memo{};
            }
            return o;
        };
        s.engines.keyAndTempo = [this](const Memo &m, double start, const std::atomic<bool> &) -> std::optional<AudioAnalysis::Estimate> {
            {
                std::lock_guard lock(startsLock);
                starts[m.id] = start;
            }
            if (m.id.startsWith("bad"))
                return std::nullopt;
            AudioAnalysis::Estimate e;
            e.bpm = 120;
            e.tempoConfidence = 3;
            return e;
        };
        return std::make_unique<Listener>(s);
    }
    QStringList logLines(const QString &start) const { return log.lines().filter(start); }

    QTemporaryDir settings;
    ManualClock clock;
    Defaults defaults;
    DeepPassGate gate;
    ChapterScoresStore scores;
    Host host;
    LogCapture log;
    std::atomic<bool> blocked{false};
    std::mutex startsLock;
    QMap<QString, double> starts; // where each memo's key and tempo listening started
};

} // namespace

TEST_F(ListenerTest, ARunGoesThroughTheQuickPassesInOrderAndEndsAllIn)
{
    LabelStore::save({{"long", {"Vocals"}}, {"talk", {"Talking", "Perc"}}});
    auto listener = make();
    listener->start({memo("new", 30), memo("bad", 30), memo("long", 320), memo("talk", 20), memo("tiny", 0.5)},
                    "/nowhere", 2);
    EXPECT_TRUE(listener->running());
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));

    EXPECT_EQ(logLines("Labels loaded:"),
              QStringList{"Labels loaded: 2 to listen to: 2 chapters to find: 1 keys and tempos to find: 4 to split: 0 "
                          "heavy listens: 0 at once: 2 quick, 2 heavy"});
    ASSERT_EQ(logLines("Listening finished.").size(), 1);
    EXPECT_TRUE(logLines("Listening finished.")[0].startsWith("Listening finished. listened: 1 failed: 1 seconds: 0.0"));
    EXPECT_TRUE(logLines("Chapters finished.").value(0).startsWith("Chapters finished. long memos: 1 failed: 0"));
    EXPECT_TRUE(logLines("Keys and tempos finished.").value(0).startsWith(
        "Keys and tempos finished. memos: 4 skipped: 2 failed: 0"));
    EXPECT_EQ(host.calls, (QStringList{"quick finished", "finished", "announce All in."}));

    EXPECT_EQ(listener->keptLabels().value("new"), QStringList{"Vocals"});
    EXPECT_EQ(listener->keptLabels().value("bad"), QStringList{"Not sure"}) << "a failed read is noted, the run goes on";
    EXPECT_EQ(listener->keptChapters().value("long").size(), 2);
    EXPECT_EQ(starts.value("long"), 12) << "key and tempo listening starts where the music does";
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

TEST_F(ListenerTest, AStartWithNothingToDoFinishesWithoutARun)
{
    auto listener = make();
    listener->start({memo("tiny", 0.9)}, "/nowhere", std::nullopt);
    EXPECT_FALSE(listener->running());
    EXPECT_EQ(logLines("Labels loaded:"),
              QStringList{"Labels loaded: 0 to listen to: 0 chapters to find: 0 keys and tempos to find: 0 to split: 0 "
                          "heavy listens: 0 at once: 2 quick, 2 heavy"});
    EXPECT_EQ(host.calls, QStringList{"finished"}) << "no announcement without a run";
    EXPECT_TRUE(listener->finishedOnce());
}

TEST_F(ListenerTest, StartsDuringARunAreMergedAndRunWhenItEnds)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("slow", 30)}, "/first", 1);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    listener->start({memo("x", 30), memo("slow", 30)}, "/second", 2);
    listener->start({memo("y", 30), memo("x", 30)}, "/third", 3);
    ASSERT_TRUE(listener->pending().has_value());
    QStringList ids;
    for (const Memo &m : listener->pending()->memos)
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"x", "slow", "y"}));
    EXPECT_EQ(listener->pending()->folder, "/third");
    EXPECT_EQ(listener->pending()->newCount, 5);
    listener->start({memo("z", 30)}, "/fourth", std::nullopt);
    EXPECT_EQ(listener->pending()->newCount, std::nullopt) << "an unknown count makes the sum unknown";
    EXPECT_EQ(logLines("Labels loaded:").size(), 1) << "queued starts log nothing";

    blocked = false;
    ASSERT_TRUE(waitFor([&] { return host.calls.contains("announce All in."); }));
    EXPECT_EQ(host.calls.count("finished"), 2);
    EXPECT_EQ(host.calls.count("announce All in."), 1) << "only the run that leaves nothing queued announces";
    EXPECT_TRUE(listener->keptLabels().contains("z"));
}

TEST_F(ListenerTest, ASkippedMemoFreesItsPlaceAndIsRecorded)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("slow", 30), memo("a", 30), memo("b", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->inHand().contains("slow"); }));
    EXPECT_TRUE(listener->skip("slow"));
    EXPECT_EQ(listener->keptLabels().value("slow"), QStringList{"Not sure"});
    EXPECT_EQ(listener->skips().value("slow"), QStringList{"sounds"});
    EXPECT_FALSE(listener->skip("nobody"));
    blocked = false;
    ASSERT_TRUE(waitFor([&] { return !listener->running(); }));
    EXPECT_TRUE(logLines("Listening finished.").value(0).startsWith("Listening finished. listened: 3 failed: 0"))
        << "a skip is not a failure";
    listener->saveAllNow();
    using Skips = QMap<QString, QStringList>;
    const Skips expected{{"slow", {"sounds"}}};
    EXPECT_EQ(loadStateFile<Skips>("skipped.json").value_or(Skips()), expected);
}

TEST_F(ListenerTest, ChangesAreSavedFourSecondsAfterTheFirstAndAllAtQuit)
{
    blocked = true;
    auto listener = make();
    listener->start({memo("a", 30), memo("slow", 30)}, "/nowhere", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return listener->keptLabels().contains("a"); }));
    EXPECT_TRUE(listener->savePending());
    clock.advance(3999);
    EXPECT_TRUE(listener->savePending());
    clock.advance(1);
    EXPECT_FALSE(listener->savePending());
    EXPECT_TRUE(listener->unsaved().isEmpty());
    listener->stopRun();
    blocked = false;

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
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();
        auto listener = make();
        listener->loadKeptFiles();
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
    listener->saveAllNow();
    listener->forgetAll();
    EXPECT_TRUE(listener->keptLabels().isEmpty());
    EXPECT_TRUE(listener->keptAnalysis().isEmpty());
    EXPECT_FALSE(listener->loaded());
    EXPECT_FALSE(listener->finishedOnce());
    EXPECT_FALSE(listener->savePending());
    EXPECT_EQ(LabelStore::load().value("a"), QStringList{"Vocals"}) << "nothing is written by forgetting";
}
