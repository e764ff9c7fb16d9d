// A relaunch over 2,000 recordings heard before, every one written again with a new date and
// the same bytes (a Recordings folder copied without its dates): how many would be heard again
// (goal 0, the counter "heard_again") and what telling that costs, on one core and on the
// launch's 8 at once. Then what the fingerprint taken while a memo is heard costs beside that
// hearing (the nothing check's decode and measure of a 3-minute AAC memo). The recordings are
// read from the page cache, as a relaunch soon after a copy reads them.
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/heard_file_check.h"
#include "bench_support.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

using namespace vellory;

constexpr int kRecordings = 2000;
constexpr qint64 kRecordingBytes = 480 * 1024; // a minute of AAC at 64 kbit/s

struct Library
{
    QTemporaryDir folder;
    std::vector<HeardRecording> heard;
};

// The recordings as heard, then each dated an hour later, its bytes the same.
const Library &redatedLibrary()
{
    static Library library;
    static const bool made = [] {
        Library *into = &library;
        std::mt19937 generator(7);
        QByteArray bytes(kRecordingBytes, '\0');
        for (int i = 0; i < kRecordings; ++i) {
            for (char &b : bytes)
                b = char(generator());
            const QString path = into->folder.filePath(QStringLiteral("Recording %1.m4a").arg(i));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
            file.close();
            JunkProfile profile;
            profile.quietFraction = 0.2;
            profile.centroid = 900;
            profile.analysedSeconds = 30;
            profile.heldSeconds = 1;
            noteHeardFile(profile, path);
            if (!file.open(QIODevice::ReadWrite)
                || !file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime))
                std::abort();
            into->heard.push_back({profile, 60.0, path});
        }
        return true;
    }();
    (void)made;
    return library;
}

void BM_RelaunchOverRedatedRecordings(benchmark::State &state)
{
    const Library &library = redatedLibrary();
    const int width = int(state.range(0));
    int heardAgain = 0;
    for (auto _ : state) {
        const std::vector<SinceHeard> since = checkAllSinceHeard(library.heard, width);
        heardAgain = int(std::count_if(since.cbegin(), since.cend(), [](const SinceHeard &s) {
            return s.verdict != SinceHeard::Verdict::asHeard;
        }));
        benchmark::DoNotOptimize(since.data());
    }
    state.counters["heard_again"] = heardAgain;
    state.counters["s_per_recording"] =
        benchmark::Counter(kRecordings, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RelaunchOverRedatedRecordings)->ArgName("width")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

const QString &memoFile()
{
    static const QString path = [] {
        const vellory::bench::ChordLoop loop{{{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {55, 59, 62, 67}}};
        return vellory::bench::writeMemo("idea.m4a", vellory::bench::struckChords(loop, 180, 44100, 2.0, 0.005f));
    }();
    return path;
}

// The nothing check's hearing of the memo, its fingerprint left out.
void BM_HearingTheStart(benchmark::State &state)
{
    const QString path = memoFile();
    const std::atomic<bool> go{false};
    for (auto _ : state) {
        const Result<std::vector<float>> start = NothingCheckStage::decodeStart(path, go);
        if (!start)
            state.SkipWithError("the memo could not be read");
        benchmark::DoNotOptimize(JunkProfile::measure(*start));
    }
}
BENCHMARK(BM_HearingTheStart)->Unit(benchmark::kMillisecond);

// The fingerprint taken with it.
void BM_FingerprintWhileHearing(benchmark::State &state)
{
    const QString path = memoFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(fileFingerprint(path));
}
BENCHMARK(BM_FingerprintWhileHearing)->Unit(benchmark::kMicrosecond);

} // namespace
