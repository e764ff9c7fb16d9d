// Hearing the stems of a 3-minute memo apart on one core, reading included (target: at
// least 100x real time), and picking the best takes of one song of 50 takes with both
// caches cold (target: under 5 ms).
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/takes/stem_heard.h"
#include "model/takes/takes_model.h"
#include "platform/clock.h"
#include "songs/song_naming.h"
#include "songs/song_renames.h"
#include "songs/songs_model.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "support/fake_takes_links.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sched.h>

namespace {

using namespace vellory;

// Times two separate jobs: hearing a memo's stems, and picking the best takes of a song. The first
// makes a recording, splits it once and then hears the stems repeatedly, finding them by the id
// that splitMemo() returns. The second needs no audio: it fills a TakesModel with made-up measures
// and pair scores through fake links, and asks for the stars again and again. Setup stays outside
// the measured time in both.
constexpr double kMemoSeconds = 180;

// Affects the calling thread and the threads it starts afterwards, so it runs before the split and
// the hearing.
bool keepToOneCore()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// A sung melody over piano chords, three minutes long, split into its stems once.
QString splitMemo(const QString &path)
{
    // An unwritten recording and a failed split both come back as an empty id, so the caller needs
    // one check for the two.
    if (path.isEmpty())
        return {};
    SplitEnvironment env;
    env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
    const QString id = QStringLiteral("bench-heard");
    return StemEngine::split(path, id, nullptr, nullptr, env).ok() ? id : QString();
}

void BM_HearStemsOfAThreeMinuteMemo(benchmark::State &state)
{
    if (!keepToOneCore()) {
        state.SkipWithError("could not keep to one core");
        return;
    }
    // The app hears the stems beside the recording, whose own beat it reads too.
    const QString recording =
        fixtures::writeSungSongMemo(QDir(fixtures::freshFolder()).filePath("memo.m4a"), kMemoSeconds);
    const QString id = splitMemo(recording);
    if (id.isEmpty()) {
        state.SkipWithError("could not split the memo");
        return;
    }
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto heard = StemHeard::hear(id, 0, nullptr, recording);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!heard) {
            state.SkipWithError("the stems could not be heard");
            return;
        }
        // The benchmark uses manual time, so the reported figure is just the span around hear(),
        // without the check of its result.
        state.SetIterationTime(took);
        seconds += took;
        ++runs;
    }
    // Memo seconds heard over seconds spent: three runs taking 4.5 s in all give 540 / 4.5 = 120x.
    const double speed = kMemoSeconds * runs / seconds;
    state.counters["x_realtime"] = speed;
    std::printf("Heard the stems of a 3-minute memo in %.3f s: %.1fx real time\n", seconds / runs, speed);
}
BENCHMARK(BM_HearStemsOfAThreeMinuteMemo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Answers from a table filled before the timing starts. A pair that is not in the table gives
// nullopt rather than a zero score, and the revision can stay constant because the table no longer
// changes.
struct Scores : PairScores
{
    QHash<MemoPair, PairLikeness> table;
    std::optional<PairLikeness> score(const MemoPair &key) const override
    {
        const auto it = table.constFind(key);
        return it == table.cend() ? std::nullopt : std::optional(*it);
    }
    int revision() const override { return 0; }
};

void BM_PickBestTakesOfFiftyTakes(benchmark::State &state)
{
    const QStringList parts{"chorus", "verse", "bridge", "intro", ""};
    QList<Memo> memos;
    Song song{QUuid::createUuid(), QStringLiteral("Velvet Sky"), {}, {}, {}};
    BestTakeFile file;
    Scores scores;
    for (int i = 0; i < 50; ++i) {
        Memo m;
        m.id = QStringLiteral("take-%1").arg(i, 2, 10, QLatin1Char('0'));
        m.title = QStringLiteral("Velvet Sky %1 %2").arg(parts[i % 5]).arg(i);
        m.url = QStringLiteral("/recordings/") + m.id + QStringLiteral(".m4a");
        m.date = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60LL * i);
        m.duration = 60;
        memos.append(m);
        song.memoIDs.append(m.id);
        // The differing moduli let takes share single values but never a whole measure. Take 41
        // gets 7, 0.51, 0.002, -65, false and 51.
        file.measures.insert(m.id, TakeMeasure{double(i % 17), 0.5 + 0.01 * (i % 40), 0.001 * (i % 3), -60.0 - i % 9,
                                               i % 11 == 0, 50.0 + i % 20});
    }
    // Each of the 1,225 pairs is scored once, from 0.2 to 0.49: takes 3 and 10 give 31 % 30 = 1,
    // so 0.21.
    for (int i = 0; i < 50; ++i)
        for (int j = i + 1; j < 50; ++j)
            scores.table.insert(MemoPair::of(memos[i].id, memos[j].id), {0.2 + 0.01 * ((i * 7 + j) % 30), 1, 2});
    // Clears any sort left on disk, so the song handed to takeInLibrary below is the one in use.
    QFile::remove(SongsModel::sortFileURL());
    SystemClock clock;
    SongsModel songs(clock, &SongNaming::shared, &SongRenames::shared);
    SortState sort;
    sort.songs = {song};
    songs.takeInLibrary(memos, sort);
    test::FakeTakesLinks links;
    // Links keep a pointer to the scores, which are declared earlier and so outlive both the links
    // and the model.
    links.scores = &scores;
    links.file = file;
    TakesModel model(songs, links);
    for (auto _ : state) {
        ++links.naming; // both caches go cold
        benchmark::DoNotOptimize(model.bestTakeStars());
    }
}
BENCHMARK(BM_PickBestTakesOfFiftyTakes)->Unit(benchmark::kMillisecond);

} // namespace
