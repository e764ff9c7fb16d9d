// Exporting one song of 20 three-minute memos (one hour of audio), one item after another on
// one core. Targets: WAV at least 200 × real time, M4A at least 40 × real time.
// Voice memos are AAC in M4A ("a" sources, copied in M4A mode); "qta" sources are encoded.
#include "export/exporter.h"
#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace vellory {
namespace {

constexpr int kMemos = 20;
constexpr double kSeconds = 180;

// One folder of 20 memos of the given extension, made once per run of the program.
QList<ExportItem> song(const QString &extension)
{
    static QMap<QString, QList<ExportItem>> made;
    if (made.contains(extension))
        return made.value(extension);
    const QString folder = fixtures::freshFolder();
    const QString tone = folder + "/voice.wav";
    fixtures::writeTones(tone, {196, 247, 294, 392}, kSeconds, 48000, 0.4);
    const QString first = folder + "/memo0." + extension;
    fixtures::convertAudio(tone, first);
    QList<ExportItem> items;
    for (int i = 0; i < kMemos; ++i) {
        const QString path = folder + QStringLiteral("/memo%1.").arg(i) + extension;
        if (i > 0)
            QFile::copy(first, path);
        ExportItem item;
        item.source = path;
        item.folderName = QStringLiteral("Velvet Sky");
        item.baseName = QStringLiteral("Velvet Sky %1").arg(i + 1);
        item.date = QDateTime(QDate(2024, 5, 1), QTime(9, i), Qt::UTC);
        ExportMetadata m;
        m.title = item.baseName;
        m.song = item.folderName;
        m.date = item.date;
        m.key = MusicalKey{5, true};
        m.bpm = 92;
        m.part = QStringLiteral("Chorus");
        item.metadata = m;
        items << item;
    }
    made.insert(extension, items);
    return items;
}

void runExport(benchmark::State &state, const QString &extension, bool asM4A)
{
    const QList<ExportItem> items = song(extension);
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString place = fixtures::freshFolder();
        state.ResumeTiming();
        written = Exporter::run(items, place + "/Vellory Songs", asM4A, true).written;
        state.PauseTiming();
        QDir(place).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["written"] = written;
    // Seconds of audio exported per second of work.
    state.counters["x_real_time"] =
        benchmark::Counter(kMemos * kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExportWav(benchmark::State &state) { runExport(state, QStringLiteral("m4a"), false); }
void BM_ExportM4AFromM4A(benchmark::State &state) { runExport(state, QStringLiteral("m4a"), true); }
void BM_ExportM4AEncoded(benchmark::State &state) { runExport(state, QStringLiteral("qta"), true); }

BENCHMARK(BM_ExportWav)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExportM4AFromM4A)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExportM4AEncoded)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace vellory
