// A relaunch's check of what was heard, while the user may click the window: the main thread's
// longest block from the start of the run until the check's verdicts are applied (goal 50 ms
// at most, the counter "longest_block_ms"), beside the check's whole time ("check_ms"). Over
// (a) 200 recordings re-encoded since they were heard, each decoded to tell whether it still
// reads, and (b) 2,000 heard by the last version, whose profiles keep no size, date or
// fingerprint, each read at the length it was heard at. The recordings are short, so the
// library is quick to make; the check reads them from the page cache, as a relaunch soon after
// a copy does.
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/heard_file_check.h"
#include "analysis/listening/listener.h"
#include "analysis/stems/chapter_scores_store.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/clock.h"
#include "store/state_file.h"
#include "support/plain_listener_host.h"
#include "support/quiet_machine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace vellory;

constexpr double kSeconds = 3;

struct Library
{
    QTemporaryDir folder;
    QList<Memo> memos;
    JunkFile junk;
};

// A short take as AAC at `bitrate`, made once.
QString take(const QString &name, const QString &bitrate)
{
    static QTemporaryDir made;
    const QString wav = made.filePath(QStringLiteral("take.wav"));
    const QString path = made.filePath(name);
    if (!QFile::exists(wav) && !fixtures::writeTone(wav, 330, kSeconds, 44100))
        std::abort();
    if (!fixtures::runTool(QStringLiteral("ffmpeg"), {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", wav,
                                                      "-c:a", "aac", "-b:a", bitrate, path}))
        std::abort();
    return path;
}

// `count` copies of the take as heard (its profile as the nothing check measures it); then
// each written over with `now` when given (re-encoded by another program), and the profiles
// stripped as the last version kept them when asked.
Library *makeLibrary(int count, const QString &heard, const QString &now, bool lastVersion)
{
    auto *library = new Library;
    const std::atomic<bool> go{false};
    for (int i = 0; i < count; ++i) {
        const QString path = library->folder.filePath(QStringLiteral("Recording %1.m4a").arg(i));
        if (!QFile::copy(heard, path))
            std::abort();
        JunkProfile profile = NothingCheckStage::profileOf(path, NothingCheckStage::decodeStart(path, go));
        if (!profile.heardAudio())
            std::abort();
        if (lastVersion) {
            profile.fileSize.reset();
            profile.fileDate.reset();
            profile.fileFingerprint.reset();
        }
        if (!now.isEmpty() && (!QFile::remove(path) || !QFile::copy(now, path)))
            std::abort();
        Memo memo;
        memo.id = QStringLiteral("memo-%1").arg(i);
        memo.title = QStringLiteral("Recording %1").arg(i);
        memo.url = path;
        memo.duration = kSeconds;
        library->memos.append(memo);
        library->junk.profiles.insert(memo.id, profile);
    }
    return library;
}

const Library &reencoded()
{
    static const Library *library = makeLibrary(200, take(QStringLiteral("heard.m4a"), QStringLiteral("96k")),
                                                take(QStringLiteral("again.m4a"), QStringLiteral("64k")), false);
    return *library;
}

const Library &heardByTheLastVersion()
{
    static const Library *library = makeLibrary(2000, take(QStringLiteral("heard.m4a"), QStringLiteral("96k")), {}, true);
    return *library;
}

void runLaunchCheck(benchmark::State &state, const Library &library)
{
    test::PlainListenerHost host;
    DeepPassGate gate(std::make_unique<test::QuietMachine>());
    ChapterScoresStore scores(Clock::shared());
    test::NoSleepHold sleep;
    double longest = 0;
    double checkMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!saveStateFile(library.junk, QString::fromLatin1(kJunkFileName)))
            std::abort();
        Listener *kept = nullptr;
        auto check = std::make_shared<NothingCheckStage>(
            [&kept](const QString &id, const JunkProfile &profile) { kept->keepJunkProfile(id, profile); });
        Listener::Services services;
        services.host = &host;
        services.clock = &Clock::shared();
        services.gate = &gate;
        services.chapterScores = &scores;
        services.sleepHold = &sleep;
        services.engines.label = [](const Memo &, const std::atomic<bool> &) { return std::optional(SoundLabeler::Outcome{}); };
        services.engines.keyAndTempo = [](const Memo &, double, const std::atomic<bool> &) {
            return std::optional(AudioAnalysis::Estimate{});
        };
        services.heavy = HeavyEngines();
        services.heavy.stemModelNow = [] { return std::shared_ptr<StemSplitter>(); };
        services.stages.nothingCheck = check;
        services.stages.readsNow = [check](const QString &path, const std::atomic<bool> &stop) { return check->readsNow(path, stop); };
        Listener listener(services);
        kept = &listener;
        bool applied = false;
        // Both libraries' verdicts change what junk.json holds.
        QObject::connect(&listener, &Listener::keptChanged, [&](Listener::Kind kind) {
            if (kind == Listener::Kind::junk && listener.keptJunk() != library.junk)
                applied = true;
        });
        // The main thread's gaps, seen by a timer that asks to run every 2 ms.
        QElapsedTimer clock;
        qint64 lastTick = 0;
        double gap = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, double(now - lastTick) / 1e6);
            lastTick = now;
        });
        state.ResumeTiming();

        clock.start();
        ticks.start(2);
        listener.start(library.memos, library.folder.path(), std::nullopt);
        gap = std::max(gap, double(clock.nsecsElapsed()) / 1e6); // the start itself
        lastTick = clock.nsecsElapsed();
        // Until the step that applies the verdicts (and plans after them) has returned.
        while (!applied)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, double(now - lastTick) / 1e6);
        ticks.stop();

        state.PauseTiming();
        checkMs = double(now) / 1e6;
        longest = std::max(longest, gap);
        listener.stopRun();
        state.ResumeTiming();
    }
    state.counters["recordings"] = double(library.memos.size());
    state.counters["longest_block_ms"] = longest;
    state.counters["check_ms"] = checkMs;
}

void BM_LaunchCheckOverReencodedRecordings(benchmark::State &state) { runLaunchCheck(state, reencoded()); }
BENCHMARK(BM_LaunchCheckOverReencodedRecordings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LaunchCheckOverTheLastVersionsLibrary(benchmark::State &state) { runLaunchCheck(state, heardByTheLastVersion()); }
BENCHMARK(BM_LaunchCheckOverTheLastVersionsLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
