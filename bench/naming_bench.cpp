// Naming a library on one core: 5,000 realistic memos (recorder defaults, dates, places,
// run-together and misspelt words, song names, keys, tempi) named in one style, with the
// spell memo warm (goal 500 ms) and cold; telling 5,000 messy names apart (goal 300 ms); and
// one title of a million characters read into words (goal 50 ms), named and judged.
#include "songs/name_builder.h"
#include "songs/spell_memo.h"
#include "songs/title_pieces.h"
#include "songs/wild_names.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;

const QStringList kWords{"velvet", "sky", "porch", "light", "late", "night", "summer", "river", "golden", "hours",
                         "paper", "fox", "harbour", "lights", "quiet", "storm", "broken", "radio", "silver", "morning",
                         "honey", "coffee", "neon", "dream", "ocean", "drive", "window", "garden", "letter", "stone"};
const QStringList kRoles{"chorus", "verse", "bridge", "demo", "take", "jazzy", "dreamy", "piano", "guitar", "vocal",
                         "melody", "riff", "hook", "sketch", "idea", "keys"};
const QStringList kStreets{"St", "Rd", "Ave", "Lane", "Street", "Road"};
const QStringList kSounds{"Keys", "Vocals", "Guitar", "Talking", "Piano", "Not sure"};

// A common word with two neighbouring letters swapped: a typo the spell checker fixes.
QString typo(const QString &word, std::mt19937 &random)
{
    if (word.size() < 4)
        return word;
    QString out = word;
    const int at = 1 + int(random() % uint(word.size() - 2));
    std::swap(out[at], out[at + 1]);
    return out;
}

QList<NameInput> library()
{
    std::mt19937 random(24);
    const auto pick = [&random](const QStringList &list) { return list[int(random() % uint(list.size()))]; };
    QList<NameInput> memos;
    for (int i = 0; i < kMemos; ++i) {
        NameInput in;
        switch (i % 10) {
        case 0:
        case 1:
            in.title = QStringLiteral("New Recording %1").arg(i);
            break;
        case 2:
            in.title = QStringLiteral("%1-%2-%3 %4").arg(2020 + i % 6).arg(1 + i % 12).arg(1 + i % 28).arg(pick(kRoles));
            break;
        case 3:
            in.title = QStringLiteral("%1 %2 %3").arg(pick(kWords), pick(kStreets)).arg(i % 40);
            break;
        case 4:
            in.title = pick(kWords) + pick(kWords) + pick(kRoles) + pick(kRoles); // run together
            break;
        case 5:
            in.title = pick(kWords) + QLatin1Char(' ') + typo(pick(kWords), random) + QLatin1Char(' ') + pick(kRoles);
            break;
        case 6:
            in.title = QStringLiteral("%1%2_%3_%4_V%5").arg(pick(kWords), pick(kWords)).arg(pick(kRoles), pick(kRoles)).arg(i % 5);
            break;
        case 7:
            in.title = QStringLiteral("%1 %2 %3bpm %4 minor").arg(pick(kWords), pick(kRoles)).arg(70 + i % 90).arg("A");
            break;
        case 8:
            in.title = QStringLiteral("Idea %1:%2 pm").arg(1 + i % 12).arg(i % 60, 2, 10, QLatin1Char('0'));
            break;
        default:
            in.title = QStringLiteral("%1 %2 %3").arg(pick(kWords), pick(kWords), pick(kRoles));
        }
        if (i % 3 == 0)
            in.song = pick(kWords) + QLatin1Char(' ') + pick(kWords);
        if (i % 4 == 0)
            in.part = pick({"Chorus", "Verse", "Bridge", "Intro"});
        if (i % 2 == 0)
            in.key = MusicalKey{int(i % 12), i % 5 == 0};
        if (i % 3 != 2)
            in.bpm = 60 + i % 120;
        in.instruments = {pick(kSounds), pick(kSounds)};
        if (i % 5 == 0)
            in.number = 1 + i % 14;
        memos.append(in);
    }
    return memos;
}

const QList<NameInput> &memos()
{
    static const QList<NameInput> list = library();
    return list;
}

void nameAll(benchmark::State &state, NamingScheme scheme)
{
    qsizetype length = 0;
    for (const NameInput &in : memos())
        length += TidyNamer::name(in, scheme).size();
    benchmark::DoNotOptimize(length);
}

void BM_NameLibraryWarm(benchmark::State &state)
{
    SpellMemo::checker(); // the dictionary loads once, before timing
    nameAll(state, NamingScheme::songPartKeyBPM);
    for (auto _ : state)
        nameAll(state, NamingScheme::songPartKeyBPM);
    state.counters["memos"] = kMemos;
}
BENCHMARK(BM_NameLibraryWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NameLibraryCold(benchmark::State &state)
{
    SpellMemo::checker();
    for (auto _ : state) {
        state.PauseTiming();
        SpellMemo::forgetAnswers();
        state.ResumeTiming();
        nameAll(state, NamingScheme::songPartKeyBPM);
    }
    state.counters["memos"] = kMemos;
}
BENCHMARK(BM_NameLibraryCold)->Unit(benchmark::kMillisecond)->Iterations(3);

QStringList messyNames()
{
    QStringList names;
    for (const NameInput &in : memos())
        names.append(in.title);
    return names;
}

void BM_ClassifyMessyNames(benchmark::State &state)
{
    const QStringList names = messyNames();
    int wild = 0;
    for (const QString &n : names) // warm the spell memo
        wild += WildNames::kindLooseSplit(n, false, {}).has_value();
    for (auto _ : state) {
        wild = 0;
        for (const QString &n : names)
            wild += WildNames::kindLooseSplit(n, false, {}).has_value();
        benchmark::DoNotOptimize(wild);
    }
    state.counters["wild"] = wild;
}
BENCHMARK(BM_ClassifyMessyNames)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClassifyMessyNamesPlain(benchmark::State &state)
{
    const QStringList names = messyNames();
    int wild = 0;
    for (auto _ : state) {
        wild = 0;
        for (const QString &n : names)
            wild += WildNames::kind(n, false, {}).has_value();
        benchmark::DoNotOptimize(wild);
    }
    state.counters["wild"] = wild;
}
BENCHMARK(BM_ClassifyMessyNamesPlain)->Unit(benchmark::kMillisecond)->Iterations(5);

// One long title (1,000,000 characters unless told): one run of letters, camel-case words run
// together, and letters and digits in turn.
QString longTitle(int shape, qsizetype length = 1000000)
{
    switch (shape) {
    case 0: return QString(length, QLatin1Char('a'));
    case 1: return QStringLiteral("VerseChorus2Bridge").repeated(length / 18);
    default: return QStringLiteral("a1").repeated(length / 2);
    }
}

void BM_ReadLongTitle(benchmark::State &state)
{
    SpellMemo::checker();
    const QString title = longTitle(int(state.range(0)), state.range(1));
    const TidyNamer::Splitter splitter = TidyNamer::fixingSplitter();
    qsizetype pieces = 0;
    for (auto _ : state) {
        pieces = TidyNamer::readTitle(title, {}, splitter).size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["characters"] = double(title.size());
    state.counters["goal_ms"] = 50;
}
// One run of letters at the lengths that once took 0.9 s, 9.5 s and minutes; the other shapes,
// whose time goes to the words they give, at a tenth of a million and a million (ten times the
// time: linear).
BENCHMARK(BM_ReadLongTitle)
    ->Args({0, 16000})
    ->Args({0, 64000})
    ->Args({0, 1000000})
    ->Args({1, 100000})
    ->Args({1, 1000000})
    ->Args({2, 100000})
    ->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_NameAndJudgeLongTitle(benchmark::State &state)
{
    SpellMemo::checker();
    NameInput in;
    in.title = longTitle(int(state.range(0)));
    in.key = MusicalKey{5, true};
    in.bpm = 92;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TidyNamer::name(in, NamingScheme::songPartKeyBPM).size());
        benchmark::DoNotOptimize(WildNames::kindLooseSplit(in.title, false, {}).has_value());
    }
}
BENCHMARK(BM_NameAndJudgeLongTitle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
