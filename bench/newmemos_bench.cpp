// Matching 20 new memos against a library of 5,000 memos in 400 songs on one core: names,
// sound (precomputed connections), recording times and the play log (goal 100 ms).
#include "model/app_model.h"
#include "model/arrivals/new_memos.h"
#include "model/relations/relations_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace vellory;

// Memos are dealt to songs by remainder, so 5,000 over 400 gives the first 200 songs 13 memos and
// the rest 12. The new memos take their names from songs up to index 133 (19 * 7), so kSongs has
// to stay above that.
constexpr int kSongs = 400;
constexpr int kMemos = 5000;
constexpr int kNew = 20;

const QStringList kWords{"velvet", "sky", "porch", "light", "late", "night", "summer", "river", "golden", "hours",
                         "paper", "fox", "harbour", "lights", "quiet", "storm", "broken", "radio", "silver", "morning"};
const QStringList kRoles{"chorus", "verse", "bridge", "take", "idea", "riff"};

const QDateTime kStart(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);

Memo makeMemo(const QString &id, const QString &title, const QDateTime &date)
{
    Memo m;
    m.id = id;
    m.url = QStringLiteral("/recordings/") + id + QStringLiteral(".m4a");
    m.title = title;
    m.originalTitle = title;
    m.date = date;
    m.duration = 45;
    return m;
}

struct Library
{
    QList<Memo> memos;
    SortState sort;
    QStringList fresh;
    ConnectionsFile connections;
};

Library makeLibrary()
{
    // A fixed seed gives the same names, titles, links and scores on each run, so timings can be
    // compared. Only the songs' UUIDs differ between runs.
    std::mt19937 random(27);
    const auto pick = [&random](const QStringList &list) { return list[int(random() % uint(list.size()))]; };
    Library lib;
    for (int s = 0; s < kSongs; ++s) {
        // Two random words can repeat, but the index at the end keeps the names apart.
        const QString name = pick(kWords) + QLatin1Char(' ') + pick(kWords) + QLatin1Char(' ') + QString::number(s);
        Song song{QUuid::createUuid(), name, {}, {}, std::nullopt};
        lib.sort.songs.append(song);
    }
    for (int i = 0; i < kMemos; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        Song &song = lib.sort.songs[i % kSongs];
        // Every third memo has a title that says nothing of its song, though it is still filed
        // there: memo 3 is "New Recording 3" in song 3, while memo 4 carries song 4's name, a role
        // and 4.
        const QString title = i % 3 == 0 ? QStringLiteral("New Recording %1").arg(i)
                                         : song.name + QLatin1Char(' ') + pick(kRoles) + QLatin1Char(' ') + QString::number(i);
        // One memo every 90 minutes: memo 4999 falls about 312 days after kStart, and the new ones
        // follow on from there.
        lib.memos.append(makeMemo(id, title, kStart.addSecs(qint64(i) * 5400)));
        song.memoIDs.append(id);
    }
    for (int i = 0; i < kNew; ++i) {
        const QString id = QStringLiteral("new%1").arg(i);
        // Even ones get a plain title, numbered from 9000 to stay clear of the library's own
        // numbers. Odd ones name a song: new3 is song 21's name plus " chorus". All of them stay
        // loose, in no song.
        const QString title = i % 2 == 0 ? QStringLiteral("New Recording %1").arg(9000 + i)
                                         : lib.sort.songs[i * 7].name + QStringLiteral(" chorus");
        lib.memos.append(makeMemo(id, title, kStart.addSecs(qint64(kMemos + i) * 5400)));
        lib.sort.looseIDs.append(id);
        lib.fresh.append(id);
    }
    // Each memo's ten strongest links, as the connections search leaves them.
    for (int i = 0; i < kMemos + kNew; ++i) {
        for (int k = 0; k < 10; ++k) {
            Connection c;
            c.kind = Connection::memoToSong;
            c.memoA = i < kMemos ? QStringLiteral("m%1").arg(i) : QStringLiteral("new%1").arg(i - kMemos);
            // The song is drawn at random, so a link seldom points to the memo's own song, and two
            // links of one memo may share a song. Scores run from 0 to 0.6993.
            c.songB = lib.sort.songs[int(random() % kSongs)].id;
            c.score = double(random() % 1000) / 1000.0 * 0.7;
            lib.connections.connections.append(c);
        }
    }
    lib.sort.rulesVersion = kCurrentRulesVersion;
    return lib;
}

void BM_MatchTwentyArrivals(benchmark::State &state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count; the library is built once, outside the timed loop.
    static const Library lib = makeLibrary();
    ManualClock clock;
    // One 90-minute step after the last new memo, so no memo lies in the future.
    clock.setNow(kStart.addSecs(qint64(kMemos + kNew) * 5400));
    AppModel model(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    model.songs().takeInLibrary(lib.memos);
    model.songs().setState(lib.sort);
    model.relations().setConnectionsFile(lib.connections);
    model.relations().setConnectionsReady(true);
    model.newMemos().markArrived(lib.fresh, clock.now());
    // Plays are 90 minutes apart, the last one 90 minutes before now, on every third song. The
    // highest index, (kKept - 1) * 3, must stay below kSongs.
    for (int p = 0; p < PlayLog::kKept; ++p)
        model.arrivals().playLog().add(lib.sort.songs[p * 3].id, clock.now().addSecs(-60LL * 90 * (PlayLog::kKept - p)));
    QList<Memo> fresh;
    for (const QString &id : lib.fresh)
        fresh.append(model.songs().memos().value(id));

    int strong = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass over the 20 memos (0 to 20) and not
        // a sum over the iterations.
        strong = 0;
        model.songs().setSelectedMemoIDs({}); // nothing changes the revision: time the cached titles too
        const QSet<QString> recurring = model.arrivals().cachedRecurringTitles();
        for (const Memo &memo : fresh)
            strong += model.arrivals().matchArrival(memo, recurring).strength == ArrivalMatch::Strength::strong ? 1 : 0;
        benchmark::DoNotOptimize(strong);
    }
    state.counters["strong"] = strong;
}
BENCHMARK(BM_MatchTwentyArrivals)->Unit(benchmark::kMillisecond);

} // namespace
