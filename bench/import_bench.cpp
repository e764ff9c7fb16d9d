// Import speeds: fingerprinting one-minute recordings on every core (goal 500x real time
// together), taking in a 1 GB zip of 500 recordings (goal 20 s, peak resident under 300 MB)
// and how soon a watched folder tells of a new file (goal under 1 s).
#include "fixtures/audio_fixtures.h"
#include "fixtures/zip_maker.h"
#include "export/write_guard.h"
#include "model/import/drop_files.h"
#include "model/import/import_duplicates.h"
#include "model/import/import_scan.h"
#include "platform/clock.h"
#include "platform/folder_watcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <sys/resource.h>

namespace {

using namespace vellory;

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Files × one minute, fingerprinted together on the shared pool (each reads its first 30 s).
void BM_FingerprintOneMinuteFiles(benchmark::State &state)
{
    const int files = int(state.range(0));
    QTemporaryDir dir;
    const QString wav = dir.filePath("minute.wav"), first = dir.filePath("0.m4a");
    if (!fixtures::writeTones(wav, {220, 277.18, 329.63}, 60) || !fixtures::convertAudio(wav, first)) {
        state.SkipWithError("could not make the recording");
        return;
    }
    QStringList paths{first};
    for (int i = 1; i < files; ++i) {
        paths.append(dir.filePath(QStringLiteral("%1.m4a").arg(i)));
        QFile::copy(first, paths.last());
    }
    for (auto _ : state) {
        const QList<bool> made = QtConcurrent::blockingMapped(paths, [](const QString &p) { return bool(fingerprintFile(p)); });
        benchmark::DoNotOptimize(made);
    }
    state.counters["realtime_x"] =
        benchmark::Counter(double(files) * 60.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_FingerprintOneMinuteFiles)->Arg(200)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A zip of `count` distinct WAV recordings of about 2 MB each: unpacked, checked, copied
// into the Imported folder, listed and judged for duplicates.
void BM_IntakeOfBigZip(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("parts"));
    QStringList parts;
    constexpr int rate = 44100;
    const auto samples = std::size_t(2.0 * 1024 * 1024 / 2); // 16-bit mono: about 2 MB each
    std::vector<float> wave(samples);
    for (int i = 0; i < count; ++i) {
        const double f = 110.0 * std::pow(2.0, double(i % 48) / 12.0);
        for (std::size_t k = 0; k < samples; ++k)
            wave[k] = float(0.3 * std::sin(2 * std::numbers::pi * f * double(k) / rate) *
                            (0.6 + 0.4 * std::sin(double(k) * (1 + i) / rate)));
        parts.append(dir.filePath(QStringLiteral("parts/take %1.wav").arg(i)));
        fixtures::writeSamples(parts.last(), wave, rate);
    }
    const QString zip = dir.filePath("Memos.zip");
    if (!fixtures::writeZipOfFiles(zip, parts)) {
        state.SkipWithError("could not make the archive");
        return;
    }
    for (const QString &part : parts)
        QFile::remove(part);
    const double zipMB = double(QFileInfo(zip).size()) / (1024.0 * 1024.0);
    int added = 0, kept = 0;
    double copySeconds = 0, listSeconds = 0, judgeSeconds = 0;
    for (auto _ : state) {
        const QString imported = dir.filePath("Imported");
        QDir(imported).removeRecursively();
        QElapsedTimer step;
        step.start();
        const DropFiles::CopyResult copy = DropFiles::copyIntoImported({zip}, imported);
        copySeconds = double(step.restart()) / 1000;
        ImportSource source;
        source.id = QUuid::createUuid();
        source.kind = ImportSource::Kind::dropped;
        source.name = ImportSource::droppedName;
        const std::optional<QList<Memo>> listed = scanImportFolder(imported, source);
        listSeconds = double(step.restart()) / 1000;
        DigestCache digests;
        const DuplicateResult judged = findDuplicates(listed.value_or(QList<Memo>{}), {}, {}, &digests);
        judgeSeconds = double(step.elapsed()) / 1000;
        added = int(copy.added.size());
        kept = int(judged.kept.size());
    }
    state.counters["copy_s"] = copySeconds;
    state.counters["list_s"] = listSeconds;
    state.counters["judge_s"] = judgeSeconds;
    state.counters["zip_MB"] = zipMB;
    state.counters["added"] = added;
    state.counters["kept"] = kept;
    state.counters["peak_resident_MB"] = peakResidentMB();
}
BENCHMARK(BM_IntakeOfBigZip)->Arg(500)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A normal 50 MB zip (25 recordings of about 2 MB) dropped: the whole copy, and apart from it
// the two checks each placed file gets that its destination lies under the Imported folder.
// Their share of the copy is the cost of the checks (goal: at most 2 %).
void BM_DropOfFiftyMBZip(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("parts"));
    QStringList parts;
    constexpr int rate = 44100;
    std::vector<float> wave(std::size_t(1024 * 1024));
    for (int i = 0; i < 25; ++i) {
        for (std::size_t k = 0; k < wave.size(); ++k)
            wave[k] = float(0.3 * std::sin(2 * std::numbers::pi * (220.0 + 10 * i) * double(k) / rate));
        parts.append(dir.filePath(QStringLiteral("parts/take %1.wav").arg(i)));
        fixtures::writeSamples(parts.last(), wave, rate);
    }
    const QString zip = dir.filePath("Takes.zip");
    if (!fixtures::writeZipOfFiles(zip, parts)) {
        state.SkipWithError("could not make the archive");
        return;
    }
    const QString imported = dir.filePath("Imported");
    double copySeconds = 0;
    int added = 0;
    for (auto _ : state) {
        QDir(imported).removeRecursively();
        QElapsedTimer step;
        step.start();
        const DropFiles::CopyResult copy = DropFiles::copyIntoImported({zip}, imported);
        copySeconds += double(step.nsecsElapsed()) / 1e9;
        added = int(copy.added.size());
    }
    // The checks alone, on the files as placed: twice per file, as the copy makes them.
    const QString canonicalImported = canonicalLocation(imported);
    QElapsedTimer checks;
    checks.start();
    int inside = 0;
    constexpr int rounds = 200;
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 25; ++i)
            for (int twice = 0; twice < 2; ++twice)
                inside += canonicalLocation(imported + QStringLiteral("/Takes/take %1.wav").arg(i)).startsWith(canonicalImported + '/');
    const double checkSeconds = double(checks.nsecsElapsed()) / 1e9 / rounds;
    benchmark::DoNotOptimize(inside);
    const double perCopy = copySeconds / double(state.iterations());
    state.counters["copy_s"] = perCopy;
    state.counters["checks_ms"] = checkSeconds * 1000;
    state.counters["checks_pct"] = 100 * checkSeconds / perCopy;
    state.counters["zip_MB"] = double(QFileInfo(zip).size()) / (1024.0 * 1024.0);
    state.counters["added"] = added;
}
BENCHMARK(BM_DropOfFiftyMBZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From a file written into a folder made after watching began to the watcher's call.
void BM_NewFileSeen(benchmark::State &state)
{
    QTemporaryDir dir;
    ManualClock clock;
    bool seen = false;
    auto watcher = FolderWatcher::start(dir.path(), [&] { seen = true; }, 0, clock);
    QDir(dir.path()).mkdir("Later");
    for (int i = 0; i < 20 && watcher->watchedFolders() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    int n = 0;
    double worstMs = 0;
    for (auto _ : state) {
        seen = false;
        QElapsedTimer timer;
        timer.start();
        QFile file(dir.filePath(QStringLiteral("Later/New Recording %1.m4a").arg(n++)));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        while (!seen && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        worstMs = std::max(worstMs, double(timer.nsecsElapsed()) / 1e6);
        if (!seen)
            state.SkipWithError("not seen within 5 s");
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_NewFileSeen)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
