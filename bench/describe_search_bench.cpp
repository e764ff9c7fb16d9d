// Reading a typed description and matching it over 5,000 memos with labels, analyses,
// titles, heard lyrics and time notes. Target: under 20 ms on one core.
#include "analysis/goodbits/describe_query.h"
#include "model/takes/goodbits_model.h"
#include "songs/songs_model.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vellory;

constexpr int kMemos = 5000;

struct Fixture
{
    SongsModel songs;
    QHash<QString, QStringList> labels, lyrics, notes;
    QHash<QString, AnalysisResult> analyses;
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
            m.title = m.originalTitle = QStringLiteral("Song %1 %2 take %3").arg(i % 400).arg(parts[i % 4]).arg(i / 400);
            m.url = QStringLiteral("/recordings/") + m.id + QStringLiteral(".m4a");
            m.date = start.addSecs(3600LL * i);
            m.duration = 30.0 + i % 97;
            memos.append(m);
            sort.looseIDs.append(m.id);
            labels.insert(m.id, i % 3 ? QStringList{"Guitar", "Vocals"} : QStringList{"Keys", "Vocals"});
            AnalysisResult a;
            a.key = keys[i % keys.size()];
            a.bpm = 70 + i % 60;
            analyses.insert(m.id, a);
            lyrics.insert(m.id, {QStringLiteral("walking down the line %1").arg(i), QStringLiteral("and the night is long")});
            notes.insert(m.id, {QStringLiteral("try a different ending")});
        }
        songs.takeInLibrary(memos, sort);
        GoodBitsModel::Hooks h;
        h.labels = [this](const Memo &m) { return labels.value(m.id); };
        h.analysis = [this](const Memo &m) { return std::optional(analyses.value(m.id)); };
        auto holds = [](const QStringList &texts, const QString &text) {
            for (const QString &t : texts)
                if (t.contains(text, Qt::CaseInsensitive))
                    return true;
            return false;
        };
        h.lyricHit = [this, holds](const Memo &m, const QString &t) { return holds(lyrics.value(m.id), t); };
        h.notesMention = [this, holds](const Memo &m, const QString &t) { return holds(notes.value(m.id), t); };
        model = std::make_unique<GoodBitsModel>(songs, h);
    }
};

void BM_DescribeSearch(benchmark::State &state)
{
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
