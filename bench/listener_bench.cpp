// The whole listen of a made library: the quick pass (labels, key and tempo) and the heavy
// pass (split, good bits, nothing check, stems heard, features, melody, chords, words, take)
// with the real engines and the app's own stages, the gate never waiting, the app's widths.
// VELLORY_LISTENER_BENCH_MEMOS sets the memo count (40 by default; 40, 160 and 640 show whether
// the peak stays flat as the library grows), each memo 1 to 4 minutes long, or S to 4 S
// seconds with VELLORY_LISTENER_BENCH_SECONDS=S; VELLORY_LISTENER_BENCH_CORES keeps the run on
// that many of the processors it was given (listener_bench.sh runs it on 2, 8 and all);
// VELLORY_LISTENER_BENCH_WORDS=0 leaves the words stage out; VELLORY_LISTENER_BENCH_SUNG=1 makes
// every memo a line sung with words (espeak-ng a word a note, alone, over a guitar or a piano).
// Prints the wall time and aggregate speed against real time, memos per minute, the quick
// pass alone, the processor seconds of the listener's own threads (the bench's waiting main
// thread left out) and the cores they kept busy on average, processor seconds per stage (the
// split's as what the stages leave), speech model loads, the peak resident memory, the
// allocator's peak and what it still holds after the run (counted by the bench's own malloc),
// wall and processor seconds per memo, the cores busy in each tenth of the run (cores_busy_t0
// to t9), the hours a first build of 60 hours of audio would take at this speed, and on
// standard error a trace of cores busy about once a second. The peak resident memory is the
// listen's own: the high-water mark is set back once the library is made, so making a long memo
// does not count.
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/features_stage.h"
#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/listener.h"
#include "support/plain_listener_host.h"
#include "analysis/listening/listener_host.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/takes/take_stages.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/clock.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/system_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include "support/heap_count.h"
#include "support/quiet_machine.h"
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using namespace vellory;

using test::NoSleepHold;
using test::QuietMachine;

struct Host : test::PlainListenerHost
{
    qint64 quickMs = -1;
    bool finished = false;
    QElapsedTimer *timer = nullptr;
    void onQuickFinished() override { quickMs = timer->elapsed(); }
    void onFinished() override { finished = true; }
};

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Keeps this process, and every thread it starts after, on the first `count` processors of
// those it was given.
void keepToCores(int count)
{
    cpu_set_t given;
    CPU_ZERO(&given);
    if (count < 1 || sched_getaffinity(0, sizeof given, &given) != 0)
        return;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &given)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof kept, &kept);
}

// Sets the process's resident high-water mark back to what it holds now (Linux 4.0 on).
void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's resident high-water mark in MB, from /proc (the rusage figure where it cannot be read).
double residentPeakMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// Mean cores busy in each tenth of the run, from (wall seconds, process seconds) samples.
std::vector<double> busyByTenths(const std::vector<std::pair<double, double>> &trace, double wall)
{
    std::vector<double> busy(10, 0.0);
    if (wall <= 0 || trace.size() < 2)
        return busy;
    for (size_t i = 1; i < trace.size(); ++i) {
        const auto [t0, c0] = trace[i - 1];
        const auto [t1, c1] = trace[i];
        if (t1 <= t0)
            continue;
        const double rate = (c1 - c0) / (t1 - t0);
        for (int k = 0; k < 10; ++k) {
            const double lo = wall * k / 10, hi = wall * (k + 1) / 10;
            const double overlap = std::min(hi, t1) - std::max(lo, t0);
            if (overlap > 0)
                busy[size_t(k)] += rate * overlap / (hi - lo);
        }
    }
    return busy;
}

// The trace on standard error, one line per sample: wall seconds and cores busy since the last.
void printTrace(const std::vector<std::pair<double, double>> &trace)
{
    std::fprintf(stderr, "trace,wall_s,cores_busy\n");
    for (size_t i = 1; i < trace.size(); ++i) {
        const double span = trace[i].first - trace[i - 1].first;
        if (span > 0)
            std::fprintf(stderr, "trace,%.1f,%.2f\n", trace[i].first, (trace[i].second - trace[i - 1].second) / span);
    }
}

// Seconds kept in microseconds, added from many threads.
struct Tally
{
    std::atomic<qint64> micros{0};
    void add(double seconds) { micros += qint64(seconds * 1e6); }
    double seconds() const { return double(micros.load()) / 1e6; }
};

// A supplied stage whose work adds its processor seconds to a tally.
struct TimedStage : ListeningStage
{
    TimedStage(std::shared_ptr<ListeningStage> inner, Tally &tally) : inner(std::move(inner)), tally(tally) {}
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override
    {
        const double t = threadSeconds();
        KeepStep keep = inner->run(job, stop);
        tally.add(threadSeconds() - t);
        return keep;
    }
    KeepStep runAndHandOn(ListenerJob &working, const std::atomic<bool> &stop) override
    {
        const double t = threadSeconds();
        KeepStep keep = inner->runAndHandOn(working, stop);
        tally.add(threadSeconds() - t);
        return keep;
    }
    std::shared_ptr<ListeningStage> inner;
    Tally &tally;
};

QList<Memo> repeatedToMemos(const QString &folder, const std::vector<std::vector<float>> &clips, int count, int shortest);

// Short clips of every kind, each repeated to a memo of 1 to 4 minutes as AAC.
QList<Memo> makeLibrary(const QString &folder, int count, int shortest)
{
    using namespace fixtures;
    std::vector<std::vector<float>> clips;
    auto add = [&](const std::optional<MusicalFixture> &f) {
        if (f)
            if (auto samples = readFixtureAudio(f->path))
                clips.push_back(*samples);
    };
    if (qEnvironmentVariableIntValue("VELLORY_LISTENER_BENCH_SUNG") == 1) {
        using namespace realistic;
        const std::pair<Music, const char *> lines[] = {
            {Music::None, "we could go down to the river and stay there all night"},
            {Music::Strummed, "the summer rain is falling on the road back home"},
            {Music::Piano, "when the night comes down I will be there for you"},
        };
        for (const auto &[music, words] : lines) {
            MemoSpec spec;
            spec.name = QStringLiteral("bench-sung-%1").arg(clips.size());
            spec.music = music;
            spec.voice = Voice::Plain;
            spec.lyrics = QString::fromLatin1(words);
            spec.seconds = 20;
            spec.voiceDb = 6;
            if (const realistic::Memo *memo = cachedMemo(spec))
                add(MusicalFixture{memo->path});
        }
        return repeatedToMemos(folder, clips, count, shortest);
    }
    add(writeVoiceMelody(folder + "/sung.wav", MelodySpec(), VoiceStyle::Sung));
    add(writeVoiceMelody(folder + "/hummed.wav", MelodySpec(), VoiceStyle::Hummed));
    ProgressionSpec chords;
    chords.timbre = Timbre::Guitar;
    const auto strum = writeProgression(folder + "/chords.wav", chords);
    add(strum);
    add(writeDrumPattern(folder + "/drums.wav", DrumSpec()));
    add(writeSpeech(folder + "/speech.wav", SpeechSpec()));
    clips.push_back(std::vector<float>(kMusicRate * 10, 0.0f));
    const auto voice = writeVoiceMelody(folder + "/voice.wav", MelodySpec(), VoiceStyle::Sung);
    if (voice && strum)
        if (auto mix = mixToFile(folder + "/mix.wav", {{"voice", voice->path, {}, 0, 0}, {"chords", strum->path, {}, -4, 0}}))
            if (auto samples = readFixtureAudio(mix->mixPath))
                clips.push_back(*samples);
    return repeatedToMemos(folder, clips, count, shortest);
}

QList<Memo> repeatedToMemos(const QString &folder, const std::vector<std::vector<float>> &clips, int count, int shortest)
{
    using namespace fixtures;
    QList<Memo> memos;
    for (int i = 0; i < count && !clips.empty(); ++i) {
        const std::vector<float> &clip = clips[size_t(i) % clips.size()];
        const double seconds = shortest + (i * 37) % (3 * shortest + 1); // 1 to 4 times the shortest
        std::vector<float> samples;
        while (double(samples.size()) < seconds * kMusicRate)
            samples.insert(samples.end(), clip.begin(), clip.end());
        samples.resize(size_t(seconds * kMusicRate));
        Memo memo;
        memo.id = QStringLiteral("MEMO-%1").arg(i);
        memo.title = memo.id;
        memo.url = QStringLiteral("%1/memo-%2.m4a").arg(folder).arg(i);
        memo.duration = seconds;
        if (writeSamples(memo.url, samples, kMusicRate))
            memos.append(memo);
    }
    return memos;
}

void BM_ListenToALibrary(benchmark::State &state)
{
    const int count = qEnvironmentVariableIsSet("VELLORY_LISTENER_BENCH_MEMOS")
                          ? qEnvironmentVariableIntValue("VELLORY_LISTENER_BENCH_MEMOS")
                          : 40;
    if (qEnvironmentVariableIsSet("VELLORY_LISTENER_BENCH_CORES"))
        keepToCores(qEnvironmentVariableIntValue("VELLORY_LISTENER_BENCH_CORES"));
    const QString folder = fixtures::freshFolder();
    const int shortest = qEnvironmentVariableIsSet("VELLORY_LISTENER_BENCH_SECONDS")
                             ? std::max(1, qEnvironmentVariableIntValue("VELLORY_LISTENER_BENCH_SECONDS"))
                             : 60;
    const QList<Memo> memos = makeLibrary(folder, count, shortest);
    if (memos.size() != count) {
        state.SkipWithError("could not make the library");
        return;
    }
    double audio = 0;
    for (const Memo &m : memos)
        audio += *m.duration;

    Tally quickCore, melodyCore, chordsCore, wordsCore, splitWall, bitsCore, junkCore, featuresCore, heardCore, takeCore;
    for (auto _ : state) {
        QuickEngines quick = QuickEngines::real();
        auto label = quick.label;
        auto keys = quick.keyAndTempo;
        quick.label = [&, label](const Memo &m, const std::atomic<bool> &stop) {
            const double t = threadSeconds();
            auto out = label(m, stop);
            quickCore.add(threadSeconds() - t);
            return out;
        };
        quick.keyAndTempo = [&, keys](const Memo &m, double start, const std::atomic<bool> &stop) {
            const double t = threadSeconds();
            auto out = keys(m, start, stop);
            quickCore.add(threadSeconds() - t);
            return out;
        };
        HeavyEngines heavy = HeavyEngines::real();
        auto split = heavy.split;
        auto melody = heavy.melody;
        auto chords = heavy.chords;
        heavy.split = [&, split](const Memo &m, const std::shared_ptr<RecordingAudio> &recording,
                                 const std::function<void(double)> &progress, const std::atomic<bool> &stop) {
            QElapsedTimer wall;
            wall.start();
            auto out = split(m, recording, progress, stop);
            splitWall.add(double(wall.nsecsElapsed()) / 1e9);
            return out;
        };
        heavy.melody = [&, melody](const QString &path, const std::atomic<bool> &stop) {
            const double t = threadSeconds();
            auto out = melody(path, stop);
            melodyCore.add(threadSeconds() - t);
            return out;
        };
        heavy.chords = [&, chords](const QString &path, std::optional<int> bpm, const std::atomic<bool> &stop) {
            const double t = threadSeconds();
            auto out = chords(path, bpm, stop);
            chordsCore.add(threadSeconds() - t);
            return out;
        };
        if (qEnvironmentVariableIsSet("VELLORY_LISTENER_BENCH_WORDS") && qEnvironmentVariableIntValue("VELLORY_LISTENER_BENCH_WORDS") == 0)
            heavy.words = nullptr;

        QElapsedTimer timer;
        Host host;
        host.timer = &timer;
        DeepPassGate gate(std::make_unique<QuietMachine>());
        ChapterScoresStore scores(Clock::shared());
        NoSleepHold sleep;
        // The app's own stages, as the app model supplies them.
        Listener *kept = nullptr;
        TakeStages takes;
        ListeningStages stages;
        stages.goodBits = std::make_shared<TimedStage>(
            std::make_shared<GoodBitsStage>([&](const QString &id, const std::vector<GoodBit> &bits) { kept->keepGoodBits(id, bits); }),
            bitsCore);
        stages.nothingCheck = std::make_shared<TimedStage>(
            std::make_shared<NothingCheckStage>([&](const QString &id, const JunkProfile &profile) { kept->keepJunkProfile(id, profile); }),
            junkCore);
        stages.features = std::make_shared<TimedStage>(
            std::make_shared<FeaturesStage>([&](const QString &id, const MemoFeatures &features) { kept->keepFeatures(features, id); }),
            featuresCore);
        stages.stemsHeard = std::make_shared<TimedStage>(takes.stemsHeard, heardCore);
        stages.take = std::make_shared<TimedStage>(takes.take, takeCore);
        Listener::Services services;
        services.host = &host;
        services.clock = &Clock::shared();
        services.stages = stages;
        services.engines = quick;
        services.heavy = heavy;
        services.gate = &gate;
        services.chapterScores = &scores;
        services.sleepHold = &sleep;
        Listener listener(services);
        kept = &listener;
        takes.attach(&listener);
        const int setUpsBefore = speech::modelLoads();
        // The words' windows are heard on threads of their own: the recogniser counts them.
        const double wordsBefore = speech::processorSeconds();
        const double heapBefore = double(test::heapInUse());
        test::resetHeapPeak();
        resetResidentPeak();
        const double cpuBefore = processSeconds();
        const double mainBefore = threadSeconds();
        // The main thread sleeps until an event comes; the timer only wakes it to look at the
        // listener's state, as the app's own event loop would.
        QTimer wake;
        wake.start(50);
        timer.start();
        listener.start(memos, folder, std::nullopt);
        // Cores busy over time: the process's processor seconds read about once a second.
        std::vector<std::pair<double, double>> trace{{0.0, cpuBefore}};
        while (!host.finished || listener.running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            const double now = double(timer.nsecsElapsed()) / 1e9;
            if (now - trace.back().first >= 1.0)
                trace.emplace_back(now, processSeconds());
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double mainSeconds = threadSeconds() - mainBefore;
        const double allSeconds = processSeconds() - cpuBefore;
        wordsCore.add(speech::processorSeconds() - wordsBefore);
        wake.stop();
        const double quickSeconds = double(host.quickMs) / 1000;
        listener.saveAllNow();

        state.counters["memos"] = double(memos.size());
        state.counters["audio_min"] = audio / 60;
        state.counters["x_realtime"] = audio / seconds;
        state.counters["first_build_60h_h"] = 60 / (audio / seconds);
        state.counters["memos_per_min"] = double(memos.size()) / (seconds / 60);
        state.counters["quick_x_realtime"] = audio / std::max(quickSeconds, 0.001);
        state.counters["cores_given"] = QThread::idealThreadCount();
        state.counters["wall_s"] = seconds;
        state.counters["core_s_total"] = allSeconds;
        state.counters["core_s_main"] = mainSeconds;
        state.counters["core_s_listener"] = allSeconds - mainSeconds;
        state.counters["cores_busy"] = (allSeconds - mainSeconds) / seconds;
        state.counters["speech_model_loads"] = speech::modelLoads() - setUpsBefore;
        state.counters["core_s_quick"] = quickCore.seconds();
        state.counters["wall_s_split"] = splitWall.seconds();
        state.counters["core_s_melody"] = melodyCore.seconds();
        state.counters["core_s_chords"] = chordsCore.seconds();
        state.counters["core_s_words"] = wordsCore.seconds();
        state.counters["core_s_good_bits"] = bitsCore.seconds();
        state.counters["core_s_nothing_check"] = junkCore.seconds();
        state.counters["core_s_features"] = featuresCore.seconds();
        state.counters["core_s_stems_heard"] = heardCore.seconds();
        state.counters["core_s_take"] = takeCore.seconds();
        // The split runs on its own queues, threads and frame pool: its processor seconds (with
        // the measure and the listener's own bookkeeping) are what the stages above leave.
        const double staged = quickCore.seconds() + melodyCore.seconds() + chordsCore.seconds() + wordsCore.seconds()
                              + bitsCore.seconds() + junkCore.seconds() + featuresCore.seconds() + heardCore.seconds()
                              + takeCore.seconds();
        state.counters["core_s_split_and_rest"] = allSeconds - mainSeconds - staged;
        state.counters["peak_rss_mb"] = residentPeakMB();
        if (test::heapCounted()) {
            // Above what the made library left in use before the listen.
            state.counters["heap_peak_mb"] = (double(test::heapPeak()) - heapBefore) / (1024 * 1024);
            state.counters["heap_after_mb"] = (double(test::heapInUse()) - heapBefore) / (1024 * 1024);
        }
        state.counters["wall_s_per_memo"] = seconds / double(memos.size());
        state.counters["core_s_per_memo"] = (allSeconds - mainSeconds) / double(memos.size());
        trace.emplace_back(seconds, processSeconds());
        const std::vector<double> tenths = busyByTenths(trace, seconds);
        for (size_t i = 0; i < tenths.size(); ++i)
            state.counters["cores_busy_t" + std::to_string(i)] = tenths[i];
        printTrace(trace);
        state.SetIterationTime(seconds);
    }
    QDir(folder).removeRecursively();
}

BENCHMARK(BM_ListenToALibrary)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
