// The connections run's lyric pass: lines sung in two memos become connections.
#include "analysis/connections/lyric_match.h"
#include "model/connections/connections_model.h"
#include "model/pool_job.h"
#include "platform/assert_main_thread.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <QPointer>

namespace vellory {

namespace {

// One found line as eval/lyricmatches.json lists it.
struct LyricReport
{
    QString a, b, reason, when, words;
    static auto jsonMembers()
    {
        return std::tuple(json::member("a", &LyricReport::a), json::member("b", &LyricReport::b),
                          json::member("reason", &LyricReport::reason), json::member("when", &LyricReport::when),
                          json::member("words", &LyricReport::words));
    }
};

} // namespace

// The search runs on the shared pool over copies; everything after the wait looks memos, links and
// answers up again on the main thread. Every found line whose two memos still exist goes into the
// report, but only pairs that are neither linked nor answered become connections.
QCoro::Task<QList<Connection>> ConnectionsModel::lyricConnections(QSet<QString> leavingOut)
{
    assertMainThread();
    const bool available = m_links.stemsAvailable();
    if (!available)
        co_return QList<Connection>();
    QPointer<ConnectionsModel> self(this);
    // A memo listed by two songs would keep the later one, since insert replaces the earlier
    // value.
    QHash<QString, QUuid> songOf;
    for (const Song &song : m_songs.state().songs)
        for (const QString &id : song.memoIDs)
            songOf.insert(id, song.id);
    QMap<QString, QList<HeardLine>> lyrics = m_links.lyrics();
    // Words kept for memos that have left the library, and for those left out by the caller, must
    // not reach the search.
    lyrics.removeIf([&](const auto &entry) { return !m_songs.memos().contains(entry.key()) || leavingOut.contains(entry.key()); });
    auto job = poolJob([lyrics, songOf] { return LyricMatch::find(lyrics, songOf); });
    const QList<LyricMatch::Found> found = co_await job;
    if (!self)
        co_return QList<Connection>();

    // Read after the wait, so a link made or an answer given while the search ran already counts.
    const QSet<MemoPair> linked = m_links.linkedPairs();
    const QStringList &answers = m_links.file().notTheSame;
    const QSet<QString> answered(answers.cbegin(), answers.cend());
    QList<LyricReport> report;
    QList<Connection> made;
    for (const LyricMatch::Found &line : found) {
        // Either memo can have gone during the search; its line is then dropped from the report
        // too.
        const auto a = m_songs.memos().constFind(line.a);
        const auto b = m_songs.memos().constFind(line.b);
        if (a == m_songs.memos().cend() || b == m_songs.memos().cend())
            continue;
        const ConnectionEngine::DatePhrase when = ConnectionEngine::datePhrase(a->date, b->date);
        const QString reason = QStringLiteral("You sang '") + line.line + QStringLiteral("' in both");
        report.append({a->title, b->title, reason, when.when, QString::number(line.words)});
        appLogger().log("Lyric match: %{public}s ~ %{public}s: %{public}s. %{public}s", a->title, b->title, reason,
                        when.when);
        // Links are compared by pair, answers by connection id, because that is how each is kept.
        const MemoPair pair = MemoPair::of(line.a, line.b);
        const QString id = Connection::makeID(Connection::lyric, line.a, line.b);
        if (linked.contains(pair) || answered.contains(id))
            continue;
        Connection c;
        c.id = id;
        c.score = 1.0;
        c.reasons = {reason};
        c.when = when.when;
        c.monthsApart = when.monthsApart;
        c.origin = Connection::lyric;
        const std::optional<QUuid> songA = songOf.contains(line.a) ? std::optional(songOf.value(line.a)) : std::nullopt;
        const std::optional<QUuid> songB = songOf.contains(line.b) ? std::optional(songOf.value(line.b)) : std::nullopt;
        c.memoA = line.a;
        c.memoB = line.b;
        // A memo-to-song connection holds the memo without a song in memoA and the suggested song
        // in songB. If a is in song S and b in none, the sides are swapped: memoA = b, memoB = a,
        // songB = S. With no song on either side both stay empty, which shownConnections tests
        // for.
        if (songA && songB) {
            c.kind = Connection::memoToMemo;
            c.songA = songA;
            c.songB = songB;
        } else if (songB) {
            c.kind = Connection::memoToSong;
            c.songB = songB;
        } else if (songA) {
            // The loose memo points at the song of the other.
            c.kind = Connection::memoToSong;
            c.memoA = line.b;
            c.memoB = line.a;
            c.songB = songA;
        } else {
            c.kind = Connection::memoToMemo;
        }
        made.append(c);
    }
    // Written even when nothing was found, so an earlier run's lines do not linger.
    saveStateFile(report, QStringLiteral("eval/lyricmatches.json"));
    appLogger().log("Lyric matches: %{public}ld", qint64(found.size()));
    co_return made;
}

} // namespace vellory
