// The library load of a Voice Memos folder of 5,000 recordings (database rows plus m4a files):
// cold (no lengths cache: every file's length is read) and warm (lengths cached, as at a
// later launch from lengths.json, and as on a refresh from memory).
#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library/memo_library.h"
#include "library/memo_library_internal.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;

// Built once: rows by the fixture, files copied from one short AAC recording.
const fixtures::VoiceMemosFolder &folder()
{
    static fixtures::VoiceMemosFolder *built = [] {
        Logger::setConsoleLevel(LogLevel::Error);
        // Inside the run's throw-away home, so the files go when the program ends.
        auto *vm = new fixtures::VoiceMemosFolder(fixtures::freshFolder() + "/Recordings");
        for (int i = 0; i < kMemos; ++i) {
            fixtures::VoiceMemoRecording r;
            r.fileName = QString("2024%1 Recording.m4a").arg(i, 5, 10, QLatin1Char('0'));
            r.title = QString("Idea %1").arg(i);
            r.writeFile = false;
            r.duration = 2.0;
            vm->add(r);
        }
        if (!vm->build())
            std::fprintf(stderr, "fixture: %s\n", qPrintable(vm->error()));
        const QString source = fixtures::freshFolder() + "/tone.wav", aac = fixtures::freshFolder() + "/tone.m4a";
        fixtures::writeTone(source, 440, 2.0, 22050);
        fixtures::convertAudio(source, aac);
        for (const auto &r : vm->recordings()) {
            QFile::copy(aac, vm->filePath(r.fileName));
            QFile f(vm->filePath(r.fileName));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(*r.modified, QFileDevice::FileModificationTime);
        }
        return vm;
    }();
    return *built;
}

void forgetLengths()
{
    MemoLibrary::resetLengthsCacheForTesting();
    QFile::remove(stateFileLocation("lengths.json"));
}

void report(benchmark::State &state, const Result<MemoLibrary::LoadResult> &result)
{
    if (!result || result->memos.size() != kMemos) {
        state.SkipWithError("the load did not give every memo");
        return;
    }
    state.counters["memos"] = double(result->memos.size());
}

void BM_ColdLoad(benchmark::State &state)
{
    const QString path = folder().path();
    for (auto _ : state) {
        state.PauseTiming();
        forgetLengths();
        state.ResumeTiming();
        const auto result = MemoLibrary::load(path, std::nullopt);
        report(state, result);
    }
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A later launch: the cache comes from lengths.json.
void BM_WarmLoadFromCacheFile(benchmark::State &state)
{
    const QString path = folder().path();
    forgetLengths();
    MemoLibrary::load(path, std::nullopt);
    for (auto _ : state) {
        state.PauseTiming();
        MemoLibrary::resetLengthsCacheForTesting();
        state.ResumeTiming();
        const auto result = MemoLibrary::load(path, std::nullopt);
        report(state, result);
    }
}
BENCHMARK(BM_WarmLoadFromCacheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A refresh in the same run: the cache is already in memory.
void BM_WarmLoadInMemory(benchmark::State &state)
{
    const QString path = folder().path();
    forgetLengths();
    MemoLibrary::load(path, std::nullopt);
    for (auto _ : state) {
        const auto result = MemoLibrary::load(path, std::nullopt);
        report(state, result);
    }
}
BENCHMARK(BM_WarmLoadInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
