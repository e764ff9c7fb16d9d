// Loading and saving a large marks file: 5,000 memos with 10 marks each (4 time notes,
// 4 snippets, 2 chapters), on one core. Targets: load ≤ 100 ms, save ≤ 100 ms.
#include "platform/clock.h"
#include "store/state_file.h"
#include "study/memo_marks.h"

#include <QDateTime>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace vellory {
namespace {

MarksFile bigFile()
{
    MarksFile f;
    const QDateTime made(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);
    for (int m = 0; m < 5000; ++m) {
        const QString memo = QStringLiteral("memo-%1").arg(m);
        QList<TimeNote> notes;
        for (int i = 0; i < 4; ++i)
            notes.append(TimeNote{QUuid::createUuid(), 10.25 * i + 0.1, 10.25 * i + 3.3,
                                  QStringLiteral("louder here, then the second verse %1").arg(i), SongColour::teal});
        f.notes.insert(memo, notes);
        for (int i = 0; i < 4; ++i) {
            Snippet s;
            s.id = QUuid::createUuid();
            s.memoID = memo;
            s.start = 30.5 * i + 0.37;
            s.end = s.start + 5.21;
            s.name = QStringLiteral("Velvet Sky %1:30").arg(i);
            s.part = QStringLiteral("Chorus");
            s.made = made.addSecs(m * 10 + i);
            f.snippets.append(s);
        }
        f.chapters.insert(memo, {Chapter{0, QStringLiteral("Guitar"), std::nullopt},
                                 Chapter{61.23, QStringLiteral("Talking"), true}});
    }
    return f;
}

const QString kName = QStringLiteral("memomarks-bench.json");

void BM_MarksLoad(benchmark::State &state)
{
    SystemClock clock;
    {
        MemoMarks writer(clock, kName);
        writer.save(bigFile());
    }
    for (auto _ : state) {
        MemoMarks marks(clock, kName);
        benchmark::DoNotOptimize(marks.file().snippets.size());
    }
    state.counters["bytes"] = double(QFileInfo(stateFileLocation(kName)).size());
}
BENCHMARK(BM_MarksLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MarksSave(benchmark::State &state)
{
    SystemClock clock;
    MemoMarks marks(clock, kName);
    MarksFile file = bigFile();
    int n = 0;
    for (auto _ : state) {
        file.notes[QStringLiteral("memo-0")][0].text = QString::number(++n); // a change: every save writes
        marks.save(file);
    }
}
BENCHMARK(BM_MarksSave)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace vellory

namespace vellory {
namespace {
// The generic JSON tree's parse alone, which a load of the plain shape no longer goes through.
void BM_MarksParseOnly(benchmark::State &state)
{
    const QByteArray bytes = *encodeMarksFile(bigFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parseDocument(bytes));
}
BENCHMARK(BM_MarksParseOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
} // namespace vellory
