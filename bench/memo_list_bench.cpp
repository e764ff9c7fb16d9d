// The All page's list over 5,000 and 20,000 memos with a search, two filter chips and an order.
// Goal: under 20 ms on one core at both.
#include "analysis/listening/heard_word.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "support/bench_library.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace vellory;

// Times how long the model takes to give its memo list while a search, two filters and name order
// are set. A fixture fills an app model with made-up memos and fake listener labels, and both
// benchmarks take theirs from one cache keyed by size. They therefore share the search text and
// heard words, so each sets its own search before its timed loop.
struct Fixture
{
    // Declared before the model, which is built with it, so it is also destroyed after the model.
    ManualClock clock;
    std::unique_ptr<AppModel> model;
    int count = 0;

    explicit Fixture(int size) : count(size)
    {
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        bench::BenchLibrary library;
        library.memos = count;
        library.memoTitle = [](int i) {
            static const QStringList parts{"Chorus", "Verse", "Idea", "Bridge"};
            // Memo 805 becomes "Song 5 Verse take 2". As 400 is a multiple of 4, a song number
            // keeps the same part in every take.
            return QStringLiteral("Song %1 %2 take %3").arg(i % 400).arg(parts[i % 4]).arg(i / 400);
        };
        library.memoSeconds = [](int i) { return 30.0 + i % 97; };
        const QList<Memo> memos = bench::benchLibraryMemos(library);
        // Every third memo, from 0, gets only Keys; the others carry the Guitar label that the
        // filter below names.
        for (int i = 0; i < count; ++i)
            test::fake(model->listener()).keptLabels().insert(memos[i].id, i % 3 ? QStringList{"Guitar", "Vocals"} : QStringList{"Keys"});
        model->songs().takeInLibrary(memos);
        model->memoListArea().setSearch(QStringLiteral("take"));
        model->memoListArea().setActiveFilters({QStringLiteral("Guitar"), QStringLiteral("Chorus")});
        model->memoListArea().setMemoSort(MemoSort::name);
    }
};

// One library per size, made once.
Fixture &fixtureOf(int memos)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    // Indexing adds an empty pointer for a new size, and the reference lets the assignment below
    // fill that same slot.
    std::unique_ptr<Fixture> &fixture = made[memos];
    if (!fixture)
        fixture = std::make_unique<Fixture>(memos);
    return *fixture;
}

void BM_MemoListSearchFiltersOrder(benchmark::State &state)
{
    Fixture &fixture = fixtureOf(int(state.range(0)));
    // The other benchmark leaves "bridge" in the shared model. Every title holds "take", so this
    // search rules out no memo.
    fixture.model->memoListArea().setSearch(QStringLiteral("take"));
    for (auto _ : state) {
        QList<Memo> list = fixture.model->memoListArea().memoList();
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_MemoListSearchFiltersOrder)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same list with a word three titles in four lack: those memos are also looked for in
// their heard words and time notes.
void BM_MemoListSearchPastTitles(benchmark::State &state)
{
    Fixture &fixture = fixtureOf(int(state.range(0)));
    static std::map<int, bool> heardFor;
    // The library may call this function several times for one size, so the words go in once per
    // fixture.
    if (!heardFor[fixture.count]) {
        heardFor[fixture.count] = true;
        // Bridge titles fall on odd numbers (3, 7, 11) and these lines on even ones, none of which
        // holds the searched word.
        for (int i = 0; i < fixture.count; i += 10) {
            HeardLine line;
            line.words = {HeardWord{QStringLiteral("over"), 1, 1.4, 0.9}, HeardWord{QStringLiteral("the"), 1.4, 1.6, 0.9},
                          HeardWord{QStringLiteral("river"), 1.6, 2.2, 0.9}};
            test::fake(fixture.model->listener()).lyrics().insert(QStringLiteral("memo-%1").arg(i), {line});
        }
    }
    fixture.model->memoListArea().setSearch(QStringLiteral("bridge"));
    for (auto _ : state) {
        QList<Memo> list = fixture.model->memoListArea().memoList();
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_MemoListSearchPastTitles)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
