// Reading a typed description and matching it over 5,000 memos with labels, analyses,
// titles, heard lyrics and time notes. Target: under 20 ms on one core.
#include "analysis/goodbits/describe_query.h"
#include "model/takes/goodbits_model.h"
#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"
#include "support/fake_good_bits_links.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vellory;

// Builds a made-up library once, then times one whole search per iteration: the text is parsed
// into a query, and that query is matched against each memo in turn. The fixture fills the links
// and the songs first and then makes the model over both. Memo contents follow from the memo's
// index alone, so every run searches the same data.
constexpr int kMemos = 5000;

struct Fixture
{
    // Declared ahead of songs, which is built from it: members are initialised in the order they
    // are declared.
    SystemClock clock;
    SongsModel songs{clock, &SongNaming::shared, &SongRenames::shared};
    test::FakeGoodBitsLinks links;
    std::unique_ptr<GoodBitsModel> model;
    QList<Memo> memos;

    Fixture()
    {
        const QDateTime start(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
        const QStringList parts{"Chorus", "Verse", "Idea", "Bridge"};
        const QStringList keys{"A minor", "C major", "F# minor", "Eb major", "D minor"};
        SortState sort;
        for (int i = 0; i < kMemos; ++i) {
            Memo m;
            m.id = QStringLiteral("memo-%1").arg(i);
            // Memo 401 becomes "Song 1 Verse take 1". As 400 is a multiple of 4, all takes of one
            // song number carry the same part.
            m.title = m.originalTitle = QStringLiteral("Song %1 %2 take %3").arg(i % 400).arg(parts[i % 4]).arg(i / 400);
            m.url = QStringLiteral("/recordings/") + m.id + QStringLiteral(".m4a");
            m.date = start.addSecs(3600LL * i);
            m.duration = 30.0 + i % 97;
            memos.append(m);
            sort.looseIDs.append(m.id);
            links.memoLabels.insert(m.id, i % 3 ? QStringList{"Guitar", "Vocals"} : QStringList{"Keys", "Vocals"});
            AnalysisResult a;
            a.key = keys[i % keys.size()];
            // Tempos run from 70 to 129, so the 90 in the query turns up once in 60 memos: 20, 80,
            // 140 and so on.
            a.bpm = 70 + i % 60;
            links.analyses.insert(m.id, a);
            links.lyrics.insert(m.id, {QStringLiteral("walking down the line %1").arg(i), QStringLiteral("and the night is long")});
            links.notes.insert(m.id, {QStringLiteral("try a different ending")});
        }
        songs.takeInLibrary(memos, sort);
        model = std::make_unique<GoodBitsModel>(songs, links);
    }
};

void BM_DescribeSearch(benchmark::State &state)
{
    // Static, so the library is built on the first call, outside the timed loop, and kept when the
    // benchmark is called again with another iteration count.
    static Fixture fixture;
    const QString text = QStringLiteral("dark slow piano 90 bpm chorus");
    for (auto _ : state) {
        const DescribeQuery query = DescribeQuery::parse(text);
        int kept = 0;
        for (const Memo &m : fixture.memos)
            kept += fixture.model->matches(m, query, text) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_DescribeSearch)->Unit(benchmark::kMillisecond);

} // namespace
