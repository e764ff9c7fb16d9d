// Finishing songs over a library of 400 songs and 5,000 memos, on one core: the milestone
// check, every song's finish progress (cache emptied first, as after any change), and the
// help-finish search of one song, all at once; and the search alone with a pair score for
// every pair of memos. Goal: ≤ 50 ms together.
#include "library/memo.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/finish/finish_model.h"
#include "model/takes/takes_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "songs/sort_state.h"
#include "store/state_file.h"
#include "study/help_finish.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;
constexpr int kSongs = 400;

// Titles name the song and one of five parts; song k is "Tune <k>", one memo in ten loose.
bench::BenchLibrary finishLibrary()
{
    bench::BenchLibrary library;
    library.memos = kMemos;
    library.songs = kSongs;
    library.memoTitle = [](int i) {
        static const QStringList parts{"Chorus", "Verse", "Idea", "Bridge", "Outro"};
        return QStringLiteral("Tune %1 %2 take %3").arg(i % kSongs).arg(parts[(i / kSongs) % 5]).arg(i / kSongs);
    };
    library.songName = [](int k) { return QStringLiteral("Tune %1").arg(k); };
    library.loose = [](int i) { return i % 10 == 3; };
    return library;
}

QList<Memo> libraryMemos() { return bench::benchLibraryMemos(finishLibrary()); }

struct Fixture
{
    ManualClock clock;
    std::unique_ptr<AppModel> model;
    QList<QUuid> songs;

    Fixture()
    {
        const QList<Memo> memos = libraryMemos();
        // The saved sort: memo i in song i % 400, one memo in ten left loose.
        const SortState sort = bench::benchLibrarySort(finishLibrary(), memos);
        saveStateFile(sort, QStringLiteral("sort.json"));
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        model->songs().takeInLibrary(memos);
        for (const Song &song : model->songs().state().songs)
            songs.append(song.id);
        for (int i = 0; i < std::min<int>(12, int(songs.size())); ++i)
            model->finish().markFinished(songs[i]);
    }
};

void BM_MilestonesProgressAndHelpFinish(benchmark::State &state)
{
    static Fixture f;
    FinishModel &finish = f.model->finish();
    const QUuid asked = f.songs.value(f.songs.size() / 2);
    for (auto _ : state) {
        f.model->setNamingRevision(f.model->namingRevision() + 1); // every cached value goes
        finish.checkMilestones();
        benchmark::DoNotOptimize(finish.closestToDone());
        benchmark::DoNotOptimize(finish.helpFinishIdeas(asked));
    }
    state.counters["songs"] = double(f.songs.size());
}
BENCHMARK(BM_MilestonesProgressAndHelpFinish)->Unit(benchmark::kMillisecond);

// The same with the best-take groups of the takes component made again outside the timing:
// what finishing itself costs after a change.
void BM_FinishingWithTakeGroupsReady(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    FinishModel &finish = f.model->finish();
    const QUuid asked = f.songs.value(f.songs.size() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        f.model->setNamingRevision(f.model->namingRevision() + 1);
        benchmark::DoNotOptimize(f.model->relations().takesModel().bestTakeStars());
        state.ResumeTiming();
        finish.checkMilestones();
        benchmark::DoNotOptimize(finish.closestToDone());
        benchmark::DoNotOptimize(finish.helpFinishIdeas(asked));
    }
    state.counters["songs"] = double(f.songs.size());
}
BENCHMARK(BM_FinishingWithTakeGroupsReady)->Unit(benchmark::kMillisecond);

// The three parts apart, to see where the time goes.
void BM_PartMilestones(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    for (auto _ : state) {
        f.model->setNamingRevision(f.model->namingRevision() + 1);
        f.model->finish().checkMilestones();
    }
}
BENCHMARK(BM_PartMilestones)->Unit(benchmark::kMillisecond);

void BM_PartProgressOfEverySong(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    for (auto _ : state) {
        f.model->setNamingRevision(f.model->namingRevision() + 1);
        for (const QUuid &id : f.songs)
            benchmark::DoNotOptimize(f.model->finish().finishProgress(id));
    }
}
BENCHMARK(BM_PartProgressOfEverySong)->Unit(benchmark::kMillisecond);

void BM_PartHelpFinishOneSong(benchmark::State &state)
{
    static Fixture &f = *new Fixture;
    const QUuid asked = f.songs.value(f.songs.size() / 2);
    for (auto _ : state) {
        f.model->setNamingRevision(f.model->namingRevision() + 1);
        benchmark::DoNotOptimize(f.model->finish().helpFinishIdeas(asked));
    }
}
BENCHMARK(BM_PartHelpFinishOneSong)->Unit(benchmark::kMillisecond);

void BM_HelpFinishSearchWithEveryPairScored(benchmark::State &state)
{
    const QList<Memo> memos = libraryMemos();
    HelpFinishSources src;
    QHash<QString, QStringList> parts;
    for (int i = 0; i < kMemos; ++i) {
        const Memo &m = memos[i];
        if (i % kSongs == 7)
            src.songMemos.append(m);
        else if (i % 10 == 0)
            src.looseMemos.append(m);
        else
            src.otherSongMemos.append({m, QUuid::createUuidV5(QUuid(), QString::number(i % kSongs))});
        parts.insert(m.id, i % 3 ? QStringList{} : QStringList{QStringLiteral("Bridge")});
    }
    src.missingParts = {QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Outro")};
    src.parts = [&parts](const Memo &m) { return parts.value(m.id); };
    src.key = [](const Memo &m) -> std::optional<QString> { return m.id.size() % 2 ? QStringLiteral("C major") : QStringLiteral("A minor"); };
    src.tempo = [](const Memo &m) -> std::optional<double> { return 90.0 + m.id.size(); };
    src.couldBe = [&src](const QString &) { return src.looseMemos.mid(0, 5); };
    src.pairScore = [](const QString &a, const QString &b) -> std::optional<double> {
        return double(qHash(a) ^ qHash(b)) / double(std::numeric_limits<size_t>::max());
    };
    QHash<QString, Memo> byID;
    for (const Memo &m : memos)
        byID.insert(m.id, m);
    src.memo = [&byID](const QString &id) -> std::optional<Memo> { return byID.value(id); };
    for (auto _ : state)
        benchmark::DoNotOptimize(searchHelpFinish(src));
    state.counters["songMemos"] = double(src.songMemos.size());
}
BENCHMARK(BM_HelpFinishSearchWithEveryPairScored)->Unit(benchmark::kMillisecond);

} // namespace
