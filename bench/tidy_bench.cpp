// Preparing the tidy names of 5,000 realistic memos on one core: once as a whole pass at once
// (the time a view would stall for), and in 4 ms slices with 1 ms pauses while the event loop
// runs (goal: finished within 2 s wall), reporting the longest slice.
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "library/memo.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "songs/spell_memo.h"
#include "support/fake_tidy_links.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;

const QStringList kWords{"velvet", "sky", "porch", "light", "late", "night", "summer", "river", "golden", "hours",
                         "paper", "fox", "harbour", "lights", "quiet", "storm", "broken", "radio", "silver", "morning"};
const QStringList kRoles{"chorus", "verse", "bridge", "demo", "take", "jazzy", "piano", "guitar", "riff", "idea"};
const QStringList kPlaces{"Kitchen", "Maple St", "Studio B", "Car"};

// Memos as a library holds them (recorder defaults, places, dates, run-together and plain
// titles), 250 songs of 12 and the rest loose.
std::unique_ptr<SongsModel> library()
{
    std::mt19937 random(25);
    const auto pick = [&random](const QStringList &list) { return list[int(random() % uint(list.size()))]; };
    QList<Memo> memos;
    const QDateTime start(QDate(2022, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < kMemos; ++i) {
        Memo m;
        m.id = QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
        switch (i % 6) {
        case 0:
        case 1: m.title = QStringLiteral("New Recording %1").arg(i); break;
        case 2: m.title = QStringLiteral("%1 %2").arg(pick(kPlaces)).arg(i % 90); break;
        case 3: m.title = pick(kWords) + pick(kWords) + pick(kRoles); break;
        case 4: m.title = QStringLiteral("%1-%2-%3 %4").arg(2022 + i % 3).arg(1 + i % 12).arg(1 + i % 28).arg(pick(kRoles)); break;
        default: m.title = pick(kWords) + QLatin1Char(' ') + pick(kWords) + QLatin1Char(' ') + pick(kRoles);
        }
        m.originalTitle = m.title;
        m.url = QStringLiteral("/recordings/") + m.id + QStringLiteral(".m4a");
        m.date = start.addSecs(3600LL * i);
        m.duration = 60;
        memos.append(m);
    }
    SortState sort;
    sort.rulesVersion = kCurrentRulesVersion;
    for (int s = 0; s < 250; ++s) {
        Song song{QUuid::createUuidV5(QUuid(), QString::number(s)), pick(kWords) + QLatin1Char(' ') + pick(kWords), {}, {}, {}};
        for (int k = 0; k < 12; ++k)
            song.memoIDs.append(memos[s * 12 + k].id);
        sort.songs.append(song);
    }
    for (int i = 3000; i < kMemos; ++i)
        sort.looseIDs.append(memos[i].id);
    static SystemClock clock; // outlives every songs model made here
    auto songs = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
    songs->takeInLibrary(memos, sort);
    return songs;
}

void BM_TidyWholePassAtOnce(benchmark::State &state)
{
    SpellMemo::checker();
    auto songs = library();
    SystemClock clock;
    test::FakeTidyLinks links;
    links.perCall = 0; // slices timed by the steady timer
    for (auto _ : state) {
        TidyModel tidy(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), links);
        benchmark::DoNotOptimize(tidy.wholeTidyPass(NamingScheme::songPartKeyBPM).size());
    }
    state.counters["memos"] = kMemos;
}
BENCHMARK(BM_TidyWholePassAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TidyPreparedInSlices(benchmark::State &state)
{
    SpellMemo::checker();
    auto songs = library();
    SystemClock clock;
    Defaults::shared().setValue(QStringLiteral("namingScheme"), QStringLiteral("songPartKeyBPM"));
    qint64 longest = 0, warmLongest = 0;
    int slices = 0;
    // The first preparation of a process also asks the spell checker about every new title
    // word; later ones find its answers remembered.
    double firstMs = 0;
    test::FakeTidyLinks links;
    links.perCall = 0; // slices timed by the steady timer
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        TidyModel tidy(*songs, clock, Defaults::shared(), SongNaming::shared(), SongRenames::shared(), links);
        QEventLoop loop;
        QObject::connect(&tidy, &TidyModel::namesPreparedChanged, &loop, &QEventLoop::quit);
        tidy.prepareTidyNames();
        if (tidy.preparingNames())
            loop.exec();
        if (firstMs == 0)
            firstMs = double(wall.nsecsElapsed()) / 1e6;
        else
            warmLongest = std::max(warmLongest, tidy.longestSliceNs());
        longest = std::max(longest, tidy.longestSliceNs());
        slices = tidy.slices();
    }
    state.counters["memos"] = kMemos;
    state.counters["first_wall_ms"] = firstMs;
    state.counters["longest_slice_ms"] = double(longest) / 1e6;
    state.counters["warm_longest_slice_ms"] = double(warmLongest) / 1e6;
    state.counters["slices"] = slices;
}
BENCHMARK(BM_TidyPreparedInSlices)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
