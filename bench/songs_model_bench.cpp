// The songs model on a large library: 5,000 memos in 400 songs. Goals: taking in the
// library and a full save of sort.json under 50 ms each; moving one memo, its save
// included, under 10 ms.
#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vellory;

// Times three jobs of SongsModel on one made-up library: taking the memos in, saving the sort, and
// moving a memo between songs. library() builds the memos and their sort once and shares them;
// writeSavedSort() puts that sort on disk. It has to run before a model takes the memos in,
// because takeInLibrary is handed the memos alone. The benchmarks share one sort file, so each
// writes it afresh before making its model.
constexpr int kMemos = 5000;
constexpr int kSongs = 400;

struct Library
{
    QList<Memo> memos;
    SortState sort;
};

// 400 songs of 11 or 12 memos each ("Song 17 take 3"), the rest loose; rules version 3.
const Library &library()
{
    // Built on the first call and kept for the process, so the random song ids stay the same from
    // one benchmark to the next.
    static const Library lib = [] {
        Library l;
        const QDateTime start(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < kMemos; ++i) {
            Memo m;
            // The index in hex and a multiple of it in decimal, both zero-padded, keep the ids
            // unique: memo 17 is 00000011-4C1E-4D2A-9B3F-000000134623.m4a.
            m.id = QStringLiteral("%1-4C1E-4D2A-9B3F-%2.m4a").arg(i, 8, 16, QLatin1Char('0')).arg(i * 7919, 12, 10,
                                                                                                   QLatin1Char('0'));
            m.title = m.originalTitle = QStringLiteral("Song %1 take %2").arg(i % kSongs).arg(i / kSongs + 1);
            m.url = QStringLiteral("/recordings/") + m.id;
            m.date = start.addSecs(3600LL * i);
            m.duration = 60.0;
            l.memos.append(m);
        }
        for (int s = 0; s < kSongs; ++s) {
            Song song;
            song.id = QUuid::createUuid();
            song.name = QStringLiteral("Song %1").arg(s);
            song.keys = {QStringLiteral("song %1").arg(s)};
            l.sort.songs.append(song);
        }
        for (int i = 0; i < kMemos; ++i) {
            // The last 200 memos stay loose; the 4,800 before them go round the songs, 12 to each.
            // Memo 417 lands in song 17, matching its title "Song 17 take 2".
            if (i >= kMemos - 200)
                l.sort.looseIDs.append(l.memos[i].id);
            else
                l.sort.songs[i % kSongs].memoIDs.append(l.memos[i].id);
        }
        l.sort.rulesVersion = kCurrentRulesVersion;
        return l;
    }();
    return lib;
}

void writeSavedSort()
{
    QDir().mkpath(dataFolder());
    QFile file(sortFileLocation());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(*encodeStateJson(library().sort));
}

void BM_TakeInLibrary(benchmark::State &state)
{
    const Library &lib = library();
    for (auto _ : state) {
        state.PauseTiming();
        writeSavedSort();
        SystemClock clock;
        // Held by pointer so that reset() can destroy the model while the timer is paused.
        auto songs = std::make_unique<SongsModel>(clock, &SongNaming::shared, &SongRenames::shared);
        state.ResumeTiming();
        benchmark::DoNotOptimize(songs->takeInLibrary(lib.memos));
        state.PauseTiming();
        songs.reset();
        state.ResumeTiming();
    }
    state.counters["memos"] = kMemos;
    state.counters["songs"] = kSongs;
}
BENCHMARK(BM_TakeInLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveSort(benchmark::State &state)
{
    writeSavedSort();
    SystemClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.takeInLibrary(library().memos);
    for (auto _ : state)
        songs.saveSort(songs.state());
    state.counters["bytes"] = double(QFileInfo(sortFileLocation()).size());
}
BENCHMARK(BM_SaveSort)->Unit(benchmark::kMillisecond);

// One memo moved into another song each time, as one undoable change written at once.
void BM_MoveOneMemo(benchmark::State &state)
{
    writeSavedSort();
    SystemClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    songs.takeInLibrary(library().memos);
    const QString memoID = library().memos[0].id;
    const QUuid a = songs.state().songs[1].id;
    const QUuid b = songs.state().songs[2].id;
    bool toA = true;
    for (auto _ : state) {
        // The memo starts in song 0 and the target switches each time. With one fixed target,
        // every move after the first would find the memo already there.
        songs.moveMemosToSong({memoID}, toA ? a : b);
        toA = !toA;
    }
}
BENCHMARK(BM_MoveOneMemo)->Unit(benchmark::kMillisecond);

} // namespace
