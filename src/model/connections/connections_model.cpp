/*
 * Turns what listening kept about each memo into sides, has them scored and matched on the shared
 * pool, and merges the outcome into the stored connections. checkConnections queues the runs;
 * findConnections carries one out, from section table through fair test, pair table, finder and
 * lyric pass to merge and save. The model can be destroyed during a wait, so a QPointer is tested
 * before its members are touched again, and pool jobs capture copies or shared pointers instead of
 * the model. shownConnections filters the stored list by the present songs and caches the result
 * under stamp().
 */
#include "model/connections/connections_model.h"
#include "platform/assert_main_thread.h"
#include "platform/eval_clock.h"

#include "analysis/connections/connection_finder.h"
#include "analysis/connections/connection_spread.h"
#include "model/pool_job.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPromise>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <algorithm>

namespace vellory {

// One queued check: its future finishes when its run has ended (or was dropped).
struct ConnectionsModel::Check
{
    QPromise<void> promise;
    QFuture<void> done;
    // `promise` is declared before `done` and so exists when the future is taken from it. Swapping
    // the two members would break this.
    Check() : done(promise.future()) { promise.start(); }
    void finish()
    {
        // Reached from the run and again from the destructor; the second call does nothing. Thanks
        // to the destructor, a check dropped before its run ended still releases whoever waits on
        // it.
        if (!done.isFinished())
            promise.finish();
    }
    ~Check() { finish(); }
};

namespace {

// The pair table read through the takes' interface.
class TableLikeness final : public PairScores
{
public:
    explicit TableLikeness(const ConnectionsModel &model) : m_model(model) {}
    // Asks the model for its table on every call, so a replaced table is seen at once. A pair
    // missing from the table gives no value, which is different from a score of 0.
    std::optional<PairLikeness> score(const MemoPair &pair) const override
    {
        const PairTable &table = m_model.pairScores();
        const auto it = table.constFind(pair);
        if (it == table.cend())
            return std::nullopt;
        return PairLikeness{it->score, it->momentA, it->momentB};
    }
    int revision() const override { return m_model.pairScoresRevision(); }

private:
    const ConnectionsModel &m_model;
};

// Every word of the lines, in order.
QList<HeardWord> allWords(const QList<HeardLine> &lines)
{
    QList<HeardWord> words;
    for (const HeardLine &line : lines)
        words.append(line.words);
    return words;
}

} // namespace

// The likeness object gets `*this` before the model is fully built. That works because its
// constructor only stores the reference; it must not read the table there.
ConnectionsModel::ConnectionsModel(SongsModel &songs, ConnectionsLinks &links, int threads, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links), m_threads(threads), m_likeness(std::make_unique<TableLikeness>(*this))
{
    // The last run's report until the next run measures anew; a missing or foreign file gives none.
    const QString eval = m_links.evalFolder();
    // An empty folder name would make this path relative to the working directory, hence the
    // isEmpty test before the file is opened.
    QFile saved(QDir(eval).filePath(QStringLiteral("fairtest.json")));
    if (!eval.isEmpty() && saved.open(QIODevice::ReadOnly))
        m_fairTest = FairTest::decode(saved.readAll());
}

ConnectionsModel::~ConnectionsModel() = default;

void ConnectionsModel::setPairScores(const PairTable &table)
{
    // A new table takes the place of the old one instead of being edited, because a running job
    // may still share the old one. A reference obtained from pairScores() must not be kept across
    // this call; the revision tells readers to fetch again.
    m_pairScores = std::make_shared<const PairTable>(table);
    ++m_pairScoresRevision;
}

// Builds one side from the data passed in plus the section table as it stands now. Call
// refreshSectionTable first if the sections have to match the current lyrics and melody.
ConnectionEngine::Side ConnectionsModel::connectionSide(const Memo &memo, const QMap<QString, MemoFeatures> &features,
                                                        const MelodyFile &melody, const ChordFile &chords,
                                                        const QMap<QString, QList<HeardLine>> &heard) const
{
    ConnectionEngine::Side side;
    side.id = memo.id;
    side.date = memo.date;
    if (const std::optional<AnalysisResult> analysis = m_links.analysis(memo)) {
        if (analysis->key)
            side.key = MusicalKey::fromName(*analysis->key);
        side.bpm = analysis->bpm;
    }
    const QStringList labels = m_links.labels(memo);
    side.labels = QSet<QString>(labels.cbegin(), labels.cend());
    // Melody and chords are used for a memo with stems, the features for one without, never both.
    // A memo with stems but no entry in the melody or chord file gets empty values and does not
    // fall back to its features.
    if (m_links.hasStems(memo.id)) {
        side.melody = melody.memos.value(memo.id);
        side.chords = chords.memos.value(memo.id).changes;
    } else if (const auto it = features.constFind(memo.id); it != features.cend()) {
        side.features = *it;
    }
    if (const auto it = m_sectionTable.constFind(memo.id); it != m_sectionTable.cend())
        side.sections = *it;
    side.spoken = SectionMatch::spokenWords(allWords(heard.value(memo.id)));
    return side;
}

QHash<QString, ConnectionEngine::Side> ConnectionsModel::sidesOf(const QList<Memo> &memos) const
{
    // Fetched once for the whole list; connectionSide would otherwise need them anew for each
    // memo.
    const QMap<QString, MemoFeatures> features = m_links.features();
    const MelodyFile melody = m_links.melody();
    const ChordFile chords = m_links.chords();
    const QMap<QString, QList<HeardLine>> heard = heardLines();
    QHash<QString, ConnectionEngine::Side> sides;
    for (const Memo &m : memos)
        sides.insert(m.id, connectionSide(m, features, melody, chords, heard));
    return sides;
}

QMap<QString, QList<HeardLine>> ConnectionsModel::heardLines() const
{
    const bool available = m_links.stemsAvailable();
    if (!available)
        return {};
    return m_links.lyrics();
}

// Collects sides, titles and song groups on the main thread, then builds the report from copies.
// The section table is used as it is, without a refresh.
QCoro::Task<void> ConnectionsModel::logConnectionSpread()
{
    assertMainThread();
    QPointer<ConnectionsModel> self(this);
    const QMap<QString, MemoFeatures> features = m_links.features();
    const MelodyFile melody = m_links.melody();
    const ChordFile chords = m_links.chords();
    const QMap<QString, QList<HeardLine>> heard = heardLines();
    QHash<QString, ConnectionEngine::Side> sides;
    QHash<QString, QString> titles;
    for (const Memo &m : m_songs.allMemos()) {
        sides.insert(m.id, connectionSide(m, features, melody, chords, heard));
        titles.insert(m.id, m.title);
    }
    QList<QStringList> groups;
    for (const Song &song : m_songs.state().songs)
        groups.append(song.memoIDs);
    auto job = poolJob([groups, sides, titles] { return connectionSpreadReport(groups, sides, titles); });
    const QString report = co_await job;
    if (self)
        appLogger().log("Connection spread: %{public}s", report);
}

QCoro::Task<void> ConnectionsModel::refreshSectionTable()
{
    assertMainThread();
    // With sections off the table is emptied, so sides built later carry none from an earlier run.
    if (!SectionMatch::usesSections()) {
        m_sectionTable.clear();
        co_return;
    }
    QPointer<ConnectionsModel> self(this);
    QList<std::pair<QString, double>> memos;
    // A memo of unknown length takes part with 0 seconds.
    for (const Memo &m : m_songs.allMemos())
        memos.append({m.id, m.duration.value_or(0)});
    const QMap<QString, QList<HeardLine>> lyrics = heardLines();
    const QMap<QString, std::vector<PitchNote>> notes = m_links.melody().memos;
    const QMap<QString, QList<Chapter>> chapters = m_links.chapters();
    auto job = poolJob([memos, lyrics, notes, chapters] {
        QMap<QString, SectionMatch::MemoWords> in;
        for (const auto &[id, seconds] : memos) {
            const QList<HeardWord> words = allWords(lyrics.value(id));
            in.insert(id, {SectionMatch::soundSections(notes.value(id), words, chapters.value(id), seconds), words});
        }
        return SectionMatch::makeTable(in);
    });
    // The old table stays readable during the wait and is replaced in one step afterwards.
    const SectionMatch::Table table = co_await job;
    if (self)
        m_sectionTable = table;
}

// The key of the shownConnections cache. Whatever can change the shown list has to change one of
// these values, or the cached list is returned again.
QList<qint64> ConnectionsModel::stamp() const
{
    // XOR gives the same result in whatever order the set is walked, so equal sets give equal
    // stamps. An empty set gives 0.
    size_t hidden = 0;
    for (const QString &id : m_songs.hiddenIDs())
        hidden ^= qHash(id) * 0x9E3779B97F4A7C15ull;
    return {m_songs.revision(), m_links.revision(), m_songs.memos().size(), qint64(hidden), m_songs.removedIDs().size()};
}

// Two memos that merely lie together in Loose ideas or on a special page do not count as one song,
// so a connection between them can still be shown. The same holds when either memo has no song in
// the map.
bool ConnectionsModel::inOneSong(const Connection &c, const QHash<QString, QUuid> &songOf)
{
    const auto a = songOf.constFind(c.memoA);
    const auto b = songOf.constFind(c.memoB);
    return a != songOf.cend() && b != songOf.cend() && *a == *b && *a != SongsModel::looseIdeasID() &&
           !SongsModel::specialPageIDs().contains(*a);
}

bool ConnectionsModel::inOneSongExamplesHold()
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid loose = SongsModel::looseIdeasID();
    // The kind plays no part in the test, so the same examples have to hold for each of the three.
    for (const QString &kind : {Connection::memoToSong, Connection::memoToMemo, Connection::songToSong}) {
        Connection c;
        c.id = QStringLiteral("x");
        c.kind = kind;
        c.memoA = QStringLiteral("a");
        c.memoB = QStringLiteral("b");
        c.score = 1;
        const QString a = c.memoA;
        const QString b = c.memoB;
        const bool right = inOneSong(c, {{a, first}, {b, first}}) && !inOneSong(c, {{a, first}, {b, second}}) &&
                           !inOneSong(c, {{a, first}}) && !inOneSong(c, {}) && !inOneSong(c, {{a, loose}, {b, loose}});
        if (!right)
            return false;
    }
    return true;
}

// Filters the stored connections without changing them: one that no longer fits the songs is
// hidden but stays in the file, and can return when the songs change back. The list is worked out
// again only when the stamp differs.
QList<Connection> ConnectionsModel::shownConnections()
{
    assertMainThread();
    const QList<qint64> now = stamp();
    if (m_cache && m_cache->first == now)
        return m_cache->second;
    QSet<QString> loose;
    for (const Memo &m : m_songs.memosOfSong(SongsModel::looseIdeasID()))
        loose.insert(m.id);
    QHash<QUuid, const Song *> songs;
    QHash<QString, QUuid> songOf;
    for (const Song &song : m_songs.state().songs) {
        songs.insert(song.id, &song);
        for (const QString &id : song.memoIDs)
            songOf.insert(id, song.id);
    }
    auto held = [&](const QString &id) { return m_songs.memos().contains(id) && !m_songs.removedIDs().contains(id); };
    QList<Connection> shown;
    for (const Connection &c : m_links.file().connections) {
        // Both memos must exist and not be removed, and must not already share a song; this comes
        // before the rules for each kind.
        if (!held(c.memoA) || !held(c.memoB) || inOneSong(c, songOf))
            continue;
        if (c.kind == Connection::memoToSong) {
            // The suggestion lasts while its song exists and the memo is still in Loose ideas.
            // Once the memo is filed into another song, the card goes.
            if (c.songB && songs.contains(*c.songB) && loose.contains(c.memoA))
                shown << c;
        } else if (c.origin == Connection::lyric && !c.songA && !c.songB) {
            // A lyric connection without songs was made between two memos that had none, so both
            // must still be in Loose ideas.
            if (loose.contains(c.memoA) && loose.contains(c.memoB))
                shown << c;
        } else if (c.songA && c.songB && songs.contains(*c.songA) && songs.contains(*c.songB)) {
            // Song to song needs only the two songs. Memo to memo also needs each memo to be in
            // the song noted for it: if memoA was found in song S and has moved to T, the
            // connection is hidden.
            if (c.kind == Connection::songToSong ||
                (songs[*c.songA]->memoIDs.contains(c.memoA) && songs[*c.songB]->memoIDs.contains(c.memoB)))
                shown << c;
        }
    }
    m_cache = std::pair(now, shown);
    return shown;
}

QList<Connection> ConnectionsModel::connectionsOfMemo(const QString &memoID)
{
    assertMainThread();
    QList<Connection> out;
    for (const Connection &c : shownConnections())
        if (c.memoA == memoID || c.memoB == memoID)
            out << c;
    return out;
}

// The first match in shown order wins. For a memo-to-memo connection the answer is the other
// memo's song: asked about memoA it gives songB, asked about memoB it gives songA.
std::optional<QUuid> ConnectionsModel::suggestedSongForMemo(const QString &memoID)
{
    assertMainThread();
    for (const Connection &c : shownConnections()) {
        if (c.kind == Connection::memoToSong && c.memoA == memoID)
            return c.songB;
        if (c.kind == Connection::memoToMemo && c.memoA == memoID && c.songB)
            return c.songB;
        if (c.kind == Connection::memoToMemo && c.memoB == memoID && c.songA)
            return c.songA;
    }
    return std::nullopt;
}

void ConnectionsModel::save()
{
    // Connections made up for a picture ("kit|" ids) live in memory only.
    ConnectionsFile stored = m_links.file();
    stored.connections.removeIf([](const Connection &c) { return c.id.startsWith(QLatin1String("kit|")); });
    saveStateFile(stored, QStringLiteral("connections.json"));
}

void ConnectionsModel::notTheSame(const Connection &connection)
{
    assertMainThread();
    // The position is taken before the connection is removed; afterwards it could not be found in
    // the list.
    const QList<Connection> shown = shownConnections();
    int index = 0;
    for (int k = 0; k < shown.size(); ++k)
        if (shown[k].id == connection.id) {
            index = k;
            break;
        }
    // Only a memo-to-song answer says something about a song, so only that one is also marked with
    // the songs model.
    if (connection.kind == Connection::memoToSong && connection.songB)
        m_songs.markNotThisSong(connection.memoA, *connection.songB, false);
    ConnectionsFile file = m_links.file();
    if (!file.notTheSame.contains(connection.id)) {
        file.notTheSame << connection.id;
        m_links.storeFile(file);
    }
    // Done even when the id was answered before, so a connection that is still stored goes in any
    // case.
    file.connections.removeIf([&](const Connection &c) { return c.id == connection.id; });
    m_links.storeFile(file);
    // save() writes what m_links holds, so the changed file has to be stored there first. The
    // signal comes last, when the list no longer contains the connection.
    save();
    emit leavingCard(connection.id, connection, index, QStringLiteral("Not the same. It won't come back."));
}

void ConnectionsModel::rejectSuggestion(const QString &memoID, const QUuid &songID)
{
    assertMainThread();
    // The connection that made the suggestion is answered, which marks a memo-to-song one's
    // song as not this memo's; with no connection behind it the mark is recorded alone.
    for (const Connection &connection : connectionsOfMemo(memoID))
        if (connection.kind != Connection::songToSong) {
            // `connection` belongs to the list this loop holds, not to the stored file, so it
            // stays valid while notTheSame removes the stored one.
            notTheSame(connection);
            return;
        }
    m_songs.markNotThisSong(memoID, songID, true);
}

void ConnectionsModel::storeSettled(QStringList settled)
{
    // Taken from the memos in sight while some are out of it, the list would drop theirs.
    if (!m_songs.memosAreWhole())
        return;
    // Sorted so that the saved list does not depend on the order in which the memos were walked.
    std::sort(settled.begin(), settled.end(), textLess);
    ConnectionsFile file = m_links.file();
    file.settled = settled;
    m_links.storeFile(file);
    save();
}

// Replaces the settled list with every visible memo that has kept labels. An empty label list
// counts as kept; only a memo with no value is passed over. While the listener is busy nothing
// changes.
void ConnectionsModel::markConnectionsSettled()
{
    assertMainThread();
    if (!m_links.listenerIdle())
        return;
    QStringList settled;
    for (const Memo &m : m_songs.allMemos())
        if (!m_songs.hiddenIDs().contains(m.id) && m_links.keptLabels(m.id))
            settled << m.id;
    storeSettled(std::move(settled));
}

void ConnectionsModel::settleExistingMemos(const QSet<QString> &except)
{
    assertMainThread();
    // An existing settled list, even an empty one, ends this, which is what makes it happen once.
    // An empty `except` ends it too.
    if (except.isEmpty() || m_links.file().settled || !m_links.listenerIdle() || !m_links.firstListenFinished())
        return;
    QStringList settled;
    for (const Memo &m : m_songs.allMemos())
        if (!except.contains(m.id))
            settled << m.id;
    storeSettled(std::move(settled));
}

QString ConnectionsModel::connectionHeadline(const Connection &c) const
{
    // A song no longer set, or a memo no longer in the library, gives an empty name instead of
    // failing, so the headline can have a gap in it.
    auto name = [&](const std::optional<QUuid> &song) { return song ? m_songs.songName(*song) : QString(); };
    auto title = [&](const QString &id) {
        const auto it = m_songs.memos().constFind(id);
        return it == m_songs.memos().cend() ? QString() : it->title;
    };
    if (c.kind == Connection::memoToSong)
        return QStringLiteral("Might be ") + name(c.songB);
    if (c.kind == Connection::memoToMemo)
        return title(c.memoA) + QStringLiteral(" and ") + title(c.memoB) + QStringLiteral(" might be the same idea");
    return name(c.songA) + QStringLiteral(" and ") + name(c.songB) + QStringLiteral(" might be the same song");
}

// With run A under way, a second call creates check B, which waits for A; a third call finds B in
// m_waiting and waits for it without adding another. When A ends, B leaves m_waiting and runs, and
// a call made from then on creates C behind B.
QCoro::Task<void> ConnectionsModel::checkConnections()
{
    assertMainThread();
    if (m_waiting) {
        QFuture<void> done = m_waiting->done;
        co_await done;
        co_return;
    }
    QPointer<ConnectionsModel> alive(this);
    auto check = std::make_shared<Check>();
    // Taken before m_work is replaced, so each check waits for the one just before it. A previous
    // check that has ended causes no delay, as its future is already finished.
    std::shared_ptr<Check> previous = m_work;
    m_work = check;
    m_waiting = check;
    // Counted by the call that creates a check and lowered by that same call; calls that join a
    // waiting check leave the count alone.
    ++m_checks;
    // The run itself: after the previous check, unless the model has gone by then.
    [](QPointer<ConnectionsModel> self, std::shared_ptr<Check> check, std::shared_ptr<Check> previous) -> QCoro::Task<void> {
        {
            // A job of its own: it starts once the caller has handed the main thread back.
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(0);
            co_await turn;
        }
        // `self`, `check` and `previous` are parameters because they are then copied into the
        // coroutine's frame. Captures would be gone after the first wait, as the lambda itself is
        // a temporary.
        if (previous) {
            QFuture<void> before = previous->done;
            co_await before;
        }
        if (self) {
            // Cleared before the run reads its input: a request arriving later may concern data
            // this run has already read, so it needs a new check.
            if (self->m_waiting == check)
                self->m_waiting.reset();
            co_await self->findConnections();
        }
        // Outside the test of `self`, so that the waiting callers go on even when the model is
        // gone.
        check->finish();
    }(QPointer(this), check, previous);
    QFuture<void> done = check->done;
    co_await done;
    // The run ends even when the model went first (it finishes its check so later waits end):
    // then there is no count left to lower.
    if (alive)
        --m_checks;
}

QCoro::Task<void> ConnectionsModel::findConnections()
{
    assertMainThread();
    QPointer<ConnectionsModel> self(this);
    // Fair test and gate.
    // The sung sections the sides carry are made again for every run.
    co_await refreshSectionTable();
    if (!self)
        co_return;
    // Read after the section table was refreshed, since the sides built below copy their sections
    // from it.
    const QMap<QString, MemoFeatures> features = m_links.features();
    const MelodyFile melody = m_links.melody();
    const ChordFile chords = m_links.chords();
    const QMap<QString, QList<HeardLine>> heard = heardLines();
    const QList<Memo> memos = m_songs.allMemos();
    FairTest::Inputs fair;
    fair.nearMisses = evalReportIsOn(); // the list of near misses is for evaluation runs
    QSet<QString> known;
    for (const Memo &m : memos) {
        fair.sides.insert(m.id, connectionSide(m, features, melody, chords, heard));
        fair.titles.insert(m.id, m.title);
        known.insert(m.id);
    }
    // Songs are entered with all their memos, hidden ones included; the hidden ones are left out
    // only of the finder's input further down.
    for (const Song &song : m_songs.state().songs) {
        fair.songNames.insert(song.id, song.name);
        for (const QString &id : song.memoIDs)
            fair.songOfMemo.insert(id, song.id);
        Suggestions::SongInfo info{song.id, {}};
        for (const Memo &m : m_songs.memosOfSong(song.id)) {
            const ConnectionEngine::Side &s = fair.sides[m.id];
            info.memos.push_back({m.id, s.key, s.bpm ? std::optional<double>(*s.bpm) : std::nullopt, s.labels});
        }
        fair.songInfos.push_back(info);
    }
    // An answer whose id does not yield a pair among the known memos is skipped.
    for (const QString &answer : m_links.file().notTheSame)
        if (const std::optional<MemoPair> pair = memoPairOfID(answer, known))
            fair.notTheSame.insert(*pair);
    fair.linked = m_links.linkedPairs();
    fair.now = QDateTime::currentDateTimeUtc();
    QElapsedTimer fairClock;
    fairClock.start();
    auto fairJob = poolJob([fair] { return FairTest::measure(fair); });
    const FairTest::Report report = co_await fairJob;
    if (!self)
        co_return;
    // A failed save is logged and the run goes on, because the gate is taken from the report in
    // memory.
    if (const std::optional<QString> failure = FairTest::save(report, m_links.evalFolder()))
        appLogger().error("Could not save the fair test: %{public}s", *failure);
    appLogger().log("Fair test in %{public}.*fs: %{public}s", 1, fairClock.elapsed() / 1000.0, FairTest::summary(report));
    m_fairTest = report;
    emit fairTestChanged();

    // The finder's input, gathered in one stretch.
    ConnectionFinder::Input input;
    // No wait occurs between here and the table job, so songs, hidden memos and answers are read
    // at one moment. The sides are those made before the fair test.
    const QSet<QString> hidden = m_songs.hiddenIDs();
    for (const Memo &m : memos)
        if (!hidden.contains(m.id))
            input.sides.insert(m.id, fair.sides.value(m.id));
    for (const Song &song : m_songs.state().songs) {
        QStringList ids;
        for (const QString &id : song.memoIDs)
            if (!hidden.contains(id))
                ids << id;
        input.songs.insert(song.id, ids);
    }
    for (const Memo &m : m_songs.memosOfSong(SongsModel::looseIdeasID()))
        input.loose << m.id;
    input.notThis = m_songs.notThisSets();
    const QStringList answered = m_links.file().notTheSame;
    input.notTheSame = QSet<QString>(answered.cbegin(), answered.cend());
    input.gate = FairTest::gateFrom(report);
    for (auto it = chords.memos.cbegin(); it != chords.memos.cend(); ++it)
        input.mainChords.insert(it.key(), it->main);

    QElapsedTimer runClock;
    // Started after the fair test, so the time logged at the end leaves that out.
    runClock.start();
    // Without sections the finder compares the pairs itself and the last table stays.
    if (SectionMatch::usesSections()) {
        // The job holds the cache through its shared pointer, which keeps it alive if the model
        // goes first. Runs queued by checkConnections follow one another and so do not use the
        // cache at the same time.
        const TableGate tableGate{input.gate.melody, input.gate.chords};
        auto tableJob = poolJob([cache = m_tableCache, sides = input.sides, tableGate, threads = m_threads] {
            return std::make_shared<const PairTable>(cache->run(sides, tableGate, threads));
        });
        const std::shared_ptr<const PairTable> table = co_await tableJob;
        if (!self)
            co_return;
        // The finder gets this same table, so its connections and the scores read through
        // likeness() come from one measurement.
        m_pairScores = table;
        ++m_pairScoresRevision;
        input.known = table;
    }
    auto findJob = poolJob([input] { return ConnectionFinder::find(input); });
    const QList<Connection> finderFound = co_await findJob;
    if (!self)
        co_return;
    // Lines sung in two memos join what the sound found, first.
    const QList<Connection> lyricFound = co_await lyricConnections(hidden);
    if (!self)
        co_return;
    const QList<Connection> found = lyricFound + finderFound;
    // Kept before the merge, and also when the merge is skipped below.
    m_lastFullCheck = found;
    // Found among the memos in sight while some are out of it, the merge would drop theirs.
    if (!m_songs.memosAreWhole()) {
        appLogger().log("Connections: kept as they were while some memos are out of sight");
        co_return;
    }

    // Read afresh, because the user may have answered during the waits. If a connection is
    // answered while the finder runs, `found` can still contain it, and the removeIf below drops
    // it by its id.
    ConnectionsFile file = m_links.file();
    // A file without a settled list is merged as if no memo were settled.
    const QSet<QString> settled =
        file.settled ? QSet<QString>(file.settled->cbegin(), file.settled->cend()) : QSet<QString>();
    QList<Connection> merged = mergeSettled(file.connections, found, settled);
    merged.removeIf([&](const Connection &c) { return file.notTheSame.contains(c.id); });
    file.connections = merged;
    m_links.storeFile(file);
    save();

    // Slots in the order of the log line: 0 memo to song, 1 memo to memo, 2 anything else, which
    // is song to song.
    int kinds[3] = {0, 0, 0};
    for (const Connection &c : merged)
        ++kinds[c.kind == Connection::memoToSong ? 0 : c.kind == Connection::memoToMemo ? 1 : 2];
    appLogger().log("Connections: %{public}ld (memo to song %{public}ld, memo to memo %{public}ld, song to song "
                    "%{public}ld) in %{public}.*fs",
                    qint64(merged.size()), qint64(kinds[0]), qint64(kinds[1]), qint64(kinds[2]), 1,
                    runClock.elapsed() / 1000.0);
    // Lists 8 at most: of 20 merged connections the first 8 are named, while the totals above
    // count all 20.
    for (qsizetype k = 0; k < std::min<qsizetype>(merged.size(), 8); ++k)
        appLogger().log("Connection: %{public}s: %{public}s. %{public}s (%{public}.*f)", connectionHeadline(merged[k]),
                        merged[k].reasons.join(QStringLiteral(", ")), merged[k].when, 2, merged[k].score);
}

} // namespace vellory
