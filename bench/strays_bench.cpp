// One strays refresh over a library of 2,000 memos with realistic listening results (keys,
// tempi, sound labels, 20-200 melody notes each) in 80 songs and Loose ideas, on one core:
// every vector rebuilt, every memo's three nearest found, the connections read.
// Target: at most 200 ms.
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/map_state.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <benchmark/benchmark.h>
#include <random>
#include <sched.h>

namespace {

using namespace vellory;

// Times MapState::refresh over a seeded, made-up library. makeLibrary() draws each memo's key,
// tempo, labels and notes from the number of a song it resembles, saves the sort, and then makes
// an AppModel that takes the memos in. Listening results go straight into the fake listener and
// the connections into the relations model, while the melodies stay beside the app and are passed
// to refresh separately. Only the refresh is inside the timed loop.
constexpr int kMemos = 2000;
constexpr int kSongs = 80;

// Pins the calling thread to the core it is running on. Threads it starts later inherit this but
// ones already running do not, so it is called before the library and its AppModel are made.
bool keepToOneCore()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

struct Library
{
    std::unique_ptr<AppModel> app;
    MelodyFile melody;
};

// Each song has its own key, tempo and sound; its memos wander a little from it. A third of
// the memos are loose, some of them close to a song.
Library makeLibrary(Clock &clock)
{
    std::mt19937 random(7);
    // n must be above zero. The fixed seed repeats the same sequence on every run, and adding or
    // dropping one draw shifts all the draws after it.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList labelNames = {"Vocals", "Humming", "Whistling", "Talking", "Guitar", "Bass", "Keys", "Beat", "Perc",
                                    "Piano",  "Clapping"};
    const char *const keys[] = {"C major", "G major", "D major", "A minor", "E minor", "F major", "B minor", "Eb major"};

    QList<Memo> memos;
    SortState sort;
    sort.rulesVersion = kCurrentRulesVersion;
    for (int s = 0; s < kSongs; ++s)
        sort.songs.append(Song{QUuid::createUuid(), QStringLiteral("Song %1").arg(s), {}, {}, std::nullopt});

    Library lib;
    QMap<QString, AnalysisResult> analysis;
    QMap<QString, QStringList> labels;
    for (int i = 0; i < kMemos; ++i) {
        Memo m;
        m.id = QStringLiteral("memo-%1").arg(i, 4, 10, QLatin1Char('0'));
        m.title = m.originalTitle = QStringLiteral("Idea %1").arg(i);
        m.url = QStringLiteral("/recordings/%1.m4a").arg(m.id);
        m.date = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600LL * i);
        m.duration = 60;
        memos << m;
        const int song = i % 3 == 0 ? -1 : pick(kSongs);
        // A loose memo (song is -1) still takes its traits from a randomly drawn song, so it has
        // something to be near.
        const int like = song >= 0 ? song : pick(kSongs);
        if (song >= 0)
            sort.songs[song].memoIDs << m.id;
        else
            sort.looseIDs << m.id;

        HeardAnalysis heard;
        // One memo in five takes the next key along, wrapping at the end: song 15 gives Eb major,
        // or C major when shifted.
        heard.key = QString::fromLatin1(keys[(like + (pick(5) == 0 ? 1 : 0)) % 8]);
        // Stays within 70 to 164. Song 20 gives 70 + 140 % 90 = 120, plus up to 5.
        heard.bpm = 70 + (like * 7) % 90 + pick(6);
        heard.keyConfidence = 0.5;
        heard.tempoConfidence = 1.5;
        heard.strengthHalf = 0.4;
        heard.strengthDouble = 0.4;
        AnalysisResult result;
        result.original = heard;
        result.heard = heard;
        result.key = heard.key;
        result.bpm = int(*heard.bpm);
        analysis.insert(m.id, result);

        QStringList kept;
        // The low six bits of the song number choose the labels, and labels 6 to 10 reuse bits 0
        // to 4. Song 5 (binary 101) keeps Vocals, Whistling, Keys and Perc; each other label gets
        // in with a chance of one in eight.
        for (int l = 0; l < labelNames.size(); ++l)
            if ((like >> (l % 6)) % 2 == 1 || pick(8) == 0)
                kept << labelNames[l];
        labels.insert(m.id, kept);

        std::vector<PitchNote> notes;
        const int count = 20 + pick(181);
        double pitch = 55 + like % 12;
        for (int n = 0; n < count; ++n) {
            pitch += double(pick(9)) - 4 + 0.1 * pick(10);
            notes.push_back(PitchNote{0.3 * n, 0.1 + 0.05 * pick(6), pitch, 0.5});
        }
        lib.melody.memos.insert(m.id, notes);
    }
    // Written before the model takes the memos in, since takeInLibrary below is not given the
    // sort.
    saveStateFile(sort, QStringLiteral("sort.json"));
    lib.app = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    lib.app->songs().takeInLibrary(memos);
    test::fake(lib.app->listener()).keptAnalysis() = analysis;
    test::fake(lib.app->listener()).keptLabels() = labels;

    ConnectionsFile connections;
    for (int i = 0; i < 200; ++i) {
        const QString loose = sort.looseIDs[pick(int(sort.looseIDs.size()))];
        Connection c;
        c.kind = Connection::memoToSong;
        c.memoA = loose;
        c.memoB = sort.songs[0].memoIDs.value(0);
        c.songB = sort.songs[pick(kSongs)].id;
        c.score = 0.4 + 0.001 * pick(500);
        // Needs songB set first, as it is dereferenced here.
        c.id = Connection::makeID(c.kind, loose, Connection::songKey(*c.songB));
        connections.connections << c;
    }
    lib.app->relations().setConnectionsFile(connections);
    return lib;
}

void BM_StraysRefreshOf2000Memos(benchmark::State &state)
{
    if (!keepToOneCore()) {
        state.SkipWithError("could not keep to one core");
        return;
    }
    SystemClock clock;
    Library lib = makeLibrary(clock);
    MapState map(StrayFile{});
    for (auto _ : state)
        map.refresh(*lib.app, lib.melody);
    state.counters["strays"] = double(map.strays().size());
    // A vector counts as usable when at least one of its values is not zero.
    state.counters["usable"] = double(std::count_if(map.features().cbegin(), map.features().cend(), [](const StrayVector &v) {
        return std::any_of(v.cbegin(), v.cend(), [](double x) { return x != 0; });
    }));
}
BENCHMARK(BM_StraysRefreshOf2000Memos)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
