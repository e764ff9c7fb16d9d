// The evaluation over 1,000 keyed memos in 400 songs, on one core: the measures after the
// judging of 499,500 pairs (goal 1 s), choosing 80 pairs to mark from those scores (goal
// 200 ms), and the judging itself in pairs per second.
#include "devtools/eval/eval_measures.h"
#include "devtools/eval/label_choice.h"
#include "support/bench_library.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace vellory;

// Holds one made-up library in the forms the evaluation takes: memos, answer key, scored pairs,
// judging sides, vectors, tempos and keys. The inputs are built on first use and then shared
// read-only by the three benchmarks, each of which fetches them before its timed loop. The
// per-memo tables are keyed by memo id, so they must all be filled from the same memo list.
struct EvalBenchInputs
{
    QList<Memo> memos;
    QStringList ids;
    EvalReport::Key key;
    QList<EvalReport::PairResult> pairs;
    QHash<QString, ConnectionEngine::Side> sides;
    StrayFeatures vectors;
    QMap<QString, int> tempos;
    QMap<QString, MusicalKey> keys;
};

const EvalBenchInputs &evalInputs()
{
    static const EvalBenchInputs in = [] {
        EvalBenchInputs b;
        bench::BenchLibrary library;
        library.memos = 1000;
        library.songs = 400;
        b.memos = bench::benchLibraryMemos(library);
        // The fixed seed repeats the same draws on each run. Vectors and pair scores draw from
        // this one generator, so adding a draw to the memo loop changes every score after it.
        std::mt19937 random(58);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < b.memos.size(); ++i) {
            const Memo &m = b.memos[i];
            b.ids << m.id;
            // Songs 0 to 199 get three memos and the rest two: memos 5, 405 and 805 all belong to
            // song 5.
            const int song = i % library.songs;
            b.key.memos.insert(m.id, EvalReport::Key::Entry{QStringLiteral("song-%1").arg(song)});
            StrayVector v(kStrayVectorSize);
            for (double &x : v)
                x = unit(random) + (song % 7) * 0.3;
            b.vectors.insert(m.id, v);
            // As 400 is a multiple of 5, the extra 80 falls on whole songs: memos 5 and 405 both
            // get 80 + 5 + 80 = 165.
            b.tempos.insert(m.id, 80 + song % 60 + (i % 5 == 0 ? 80 : 0));
            b.keys.insert(m.id, MusicalKey{song % 12, song % 3 == 0});
            ConnectionEngine::Side side;
            side.id = m.id;
            side.date = m.date;
            side.key = MusicalKey{song % 12, song % 3 == 0};
            side.bpm = 80 + song % 60;
            side.labels = {QStringLiteral("singing"), song % 2 ? QStringLiteral("guitar") : QStringLiteral("piano")};
            b.sides.insert(m.id, side);
        }
        // Sorted before the pairs are made, so that in each pair the first id comes before the
        // second in this order. From here on, a position in ids need not be the memo's index.
        std::sort(b.ids.begin(), b.ids.end(), evalTextLess);
        for (int i = 0; i < b.ids.size(); ++i)
            for (int j = i + 1; j < b.ids.size(); ++j)
                b.pairs.append({b.ids[i], b.ids[j], unit(random) * 0.8});
        // Reaches index 449, so the library must keep at least 450 memos.
        for (int k = 0; k < 50; ++k)
            b.key.joins.append({{b.ids[k], b.ids[k + 400]}, std::nullopt});
        return b;
    }();
    return in;
}

void BM_MeasuresAfterJudging(benchmark::State &state)
{
    const EvalBenchInputs &in = evalInputs();
    for (auto _ : state) {
        // A new report for each iteration, so no measure starts from the results of the last one.
        EvalReport::Report report;
        report.sortShare = EvalReport::sortShare(in.memos, in.key);
        EvalReport::measureConnections(report, in.pairs, in.key, 0.354);
        EvalReport::measureTempoAndKey(report, in.ids, in.key, in.tempos, in.keys);
        EvalReport::measureStrays(report, in.ids, in.key, in.vectors);
        EvalReport::measureWhatFits(report, in.ids, in.key, in.pairs, 0.354);
        benchmark::DoNotOptimize(report);
    }
    state.counters["pairs"] = double(in.pairs.size());
}
BENCHMARK(BM_MeasuresAfterJudging)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChooseEightyPairs(benchmark::State &state)
{
    const EvalBenchInputs &in = evalInputs();
    PairChoiceInputs choice;
    choice.key = in.key;
    choice.allMemos = in.memos;
    // The scores are turned into a table by pair ahead of the timed loop, so only the choosing is
    // measured. A pair scored 0.6 gets 0.3 for melody and 0.15 for chords.
    for (const EvalReport::PairResult &p : in.pairs) {
        ConnectionEngine::PairScore s;
        s.score = p.score;
        s.melody = p.score * 0.5;
        s.chords = p.score * 0.25;
        choice.scores.insert(MemoPair{p.a, p.b}, s);
    }
    choice.partNames = [](const QString &) { return QStringList(); };
    for (auto _ : state) {
        const PairsKeyFile file = choosePairs(choice, QDateTime::currentDateTimeUtc());
        benchmark::DoNotOptimize(file);
        state.counters["chosen"] = double(file.pairs.size());
    }
}
BENCHMARK(BM_ChooseEightyPairs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JudgingOneCore(benchmark::State &state)
{
    const EvalBenchInputs &in = evalInputs();
    const qint64 count = 50000;
    for (auto _ : state) {
        const QList<EvalReport::PairResult> part = EvalReport::judgeBatch(in.ids, in.sides, EvalReport::Gate{}, 0, count);
        benchmark::DoNotOptimize(part);
    }
    // The count is per iteration: the library multiplies it by the iterations before dividing by
    // the time, so three passes count as 150,000 pairs.
    state.counters["pairs/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JudgingOneCore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
