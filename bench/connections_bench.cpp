// The connections run's pair table over a library of 2,000 memos with realistic features
// (30–200 melody steps, 20–150 chord steps, sung words for a third, keys, tempi, labels),
// with both the melody and the chords bar set. Goals: a full table within 60 s on 8 cores,
// a table after 10 memos changed within 2 s, and one pair at the alignment caps in µs.
#include "analysis/connections/pair_table.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using vellory::ConnectionEngine::Side;

QHash<QString, Side> library(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pitch(55, 76), code(0, 23), melodySteps(30, 200), chordSteps(20, 150),
        tempo(70, 160), third(0, 2), word(0, 400);
    const QStringList labels{"Humming", "Vocals", "Guitar", "Keys", "Whistling", "Beat"};
    QHash<QString, Side> sides;
    for (int k = 0; k < count; ++k) {
        Side s;
        s.id = QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0'));
        s.date = QDateTime::fromSecsSinceEpoch(1'600'000'000 + k * 7200LL);
        s.key = vellory::MusicalKey{code(rng) % 12, code(rng) % 2 == 1};
        s.bpm = tempo(rng);
        s.labels = {labels[code(rng) % labels.size()], labels[code(rng) % labels.size()]};
        vellory::MemoFeatures f;
        std::vector<vellory::MelodyNote> notes;
        for (int n = melodySteps(rng) + 1; n > 0; --n)
            notes.push_back({double(pitch(rng)), 0.12 + 0.1 * (code(rng) % 6)});
        f.notes = notes;
        std::vector<int> chords;
        for (int n = chordSteps(rng) + 1; n > 0; --n)
            chords.push_back(code(rng));
        f.chords = chords;
        s.features = f;
        if (third(rng) == 0) {
            std::vector<vellory::SectionMatch::Section> sections;
            for (int n = 0; n < 4; ++n) {
                vellory::SectionMatch::Section section{n * 20.0, n * 20.0 + 20, n * 20.0 + 5, {}};
                for (int w = 0; w < 12; ++w)
                    section.words.insert(QStringLiteral("word%1").arg(word(rng)), 0.05);
                sections.push_back(section);
            }
            s.sections = sections;
        }
        sides.insert(s.id, s);
    }
    return sides;
}

const vellory::TableGate kGate{0.4, 0.5};

void fullTable(benchmark::State &state)
{
    const QHash<QString, Side> sides = library(int(state.range(0)), 1);
    for (auto _ : state) {
        const vellory::PairTable table = vellory::ConnectionEngine::pairTable(sides, kGate, int(state.range(1)));
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["pairs"] = double(state.range(0)) * double(state.range(0) - 1) / 2;
}
BENCHMARK(fullTable)->Args({2000, 8})->Args({2000, 1})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void tenChanged(benchmark::State &state)
{
    QHash<QString, Side> sides = library(2000, 1);
    const QHash<QString, Side> changed = library(2010, 2);
    vellory::PairTableCache cache;
    cache.run(sides, kGate, 8);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 10; ++k) {
            const QString id = QStringLiteral("%1").arg(round * 10 + k, 5, 10, QLatin1Char('0'));
            Side side = changed.value(id);
            side.id = id;
            sides.insert(id, side);
        }
        ++round;
        state.ResumeTiming();
        const vellory::PairTable table = cache.run(sides, kGate, 8);
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["compared"] = double(cache.lastCompared());
    state.counters["kept"] = double(cache.run(sides, kGate, 8).size());
}
BENCHMARK(tenChanged)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void onePairAtTheCaps(benchmark::State &state)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pitch(55, 76), code(0, 23);
    Side a, b;
    a.id = "a";
    b.id = "b";
    for (Side *s : {&a, &b}) {
        vellory::MemoFeatures f;
        f.notes = std::vector<vellory::MelodyNote>();
        f.chords = std::vector<int>();
        for (int n = 0; n < 241; ++n)
            f.notes->push_back({double(pitch(rng)), 0.3});
        for (int n = 0; n < 201; ++n)
            f.chords->push_back(code(rng));
        s->features = f;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::ConnectionEngine::compare(a, b, 0.4, 0.5, false).score);
}
BENCHMARK(onePairAtTheCaps)->Unit(benchmark::kMicrosecond);

} // namespace
