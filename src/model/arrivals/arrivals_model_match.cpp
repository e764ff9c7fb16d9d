// Matching a newly arrived memo to a song: its name, its sound, when it was recorded, and
// what was playing here; and the play log behind the last two.
#include "analysis/listening/part_names.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "platform/clock.h"
#include "songs/name_words.h"
#include "songs/songs_model.h"
#include "songs/tidy_pass.h"

namespace vellory {

namespace {

// The empty set stands both for a state that holds no refusals and for a memo without any, so
// callers can test contains() with no special case.
QSet<QUuid> refusedSongs(const SongsModel &songs, const QString &memoID)
{
    const auto &notThis = songs.state().notThis;
    if (!notThis)
        return {};
    const QList<QUuid> refused = notThis->value(memoID);
    return QSet<QUuid>(refused.cbegin(), refused.cend());
}

} // namespace

PlayLog &ArrivalsModel::playLog()
{
    if (!m_playLog)
        m_playLog = std::make_unique<PlayLog>();
    return *m_playLog;
}

// Plays of memos in no song are not logged, because matchByPlayLog later looks plays up by song.
// Songs are logged under their id, whichever of their memos was played.
void ArrivalsModel::logSongPlay(const Memo &memo)
{
    const auto found = m_songs.songByMemo().constFind(memo.id);
    if (found == m_songs.songByMemo().constEnd())
        return;
    const QUuid songID = found->first;
    playLog().add(songID, m_clock.now());
    m_links.touchSong(songID);
}

QList<Connection> ArrivalsModel::connectionsOfMemo(const QString &memoID) { return m_links.connectionsOfMemo(memoID); }

// The song name words are worked out on every call and compared together with the songs revision,
// so a hit saves only the recurringTitles step. If the words differ while the revision stands
// still, the titles are built again.
QSet<QString> ArrivalsModel::cachedRecurringTitles()
{
    TidySource source;
    source.namesPart = [](const QString &text) { return !findPartNamesCached(text).isEmpty(); };
    const TidyPlanner planner(m_songs, source);
    const QSet<QString> words = planner.songNameWords();
    if (m_recurringCache && m_recurringCache->revision == m_songs.revision() && m_recurringCache->words == words)
        return m_recurringCache->titles;
    m_recurringCache = RecurringCache{m_songs.revision(), words, planner.recurringTitles(words)};
    return m_recurringCache->titles;
}

// Tells whether the memo's title, less its trailing number, is shared by so many of the song's
// other memos that matchArrival should lower a name match from strong to medium. Titles ruled out
// early return false and so keep the strong match.
bool ArrivalsModel::titleIsCommonInSong(const Memo &memo, const QUuid &songID) const
{
    const std::optional<QString> key = dropTrailingNumber(memo.originalTitle);
    if (!key || *key == QStringLiteral("new recording"))
        return false;
    if (key->split(QLatin1Char(' '), Qt::SkipEmptyParts).size() > 3)
        return false;
    if (!findPartNamesCached(*key).isEmpty())
        return false;
    const QSet<QString> &handNamed = m_songs.handNamed();
    qsizetype others = 0, same = 0;
    for (const Memo &other : m_songs.memosOfSong(songID)) {
        // The memo itself and hand-named memos count neither as others nor as same, so they cannot
        // shift the share.
        if (other.id == memo.id || handNamed.contains(other.id))
            continue;
        ++others;
        if (dropTrailingNumber(other.originalTitle) == key)
            ++same;
    }
    // At least two others and two thirds of them must share the title: 2 of 3 passes (6 >= 6), 2
    // of 4 does not (6 >= 8), and 1 of 1 fails the first test.
    return same >= 2 && 3 * same >= 2 * others;
}

// Works only for a new arrival that is in no song yet. Recording dates are tried before plays, and
// a refused song from the first test does not end the search: the plays are still asked.
std::optional<std::pair<QUuid, QString>> ArrivalsModel::matchByPlayLog(const Memo &memo)
{
    if (!m_links.isNewArrival(memo.id) || m_songs.songByMemo().contains(memo.id))
        return std::nullopt;
    const QSet<QUuid> refused = refusedSongs(m_songs, memo.id);
    const QHash<QString, Memo> &memos = m_songs.memos();
    SongDates songDates;
    QSet<QUuid> songIDs;
    for (const Song &song : m_songs.state().songs) {
        songIDs.insert(song.id);
        QList<QDateTime> dates;
        for (const QString &id : song.memoIDs) {
            const auto found = memos.constFind(id);
            if (found != memos.constEnd())
                dates.append(found->date);
        }
        songDates.append({song.id, dates});
    }
    if (const auto near = songRecordedNear(memo.date, songDates); near && !refused.contains(*near))
        return std::pair{*near, ArrivalReason::recordedWith};
    // The log can name songs that are no longer in the state, so their plays are dropped before
    // matching; otherwise a memo could be matched to a song that does not exist.
    SongPlays plays;
    for (const auto &play : playLog().songPlays())
        if (songIDs.contains(play.first))
            plays.append(play);
    if (const auto during = songPlayingDuring(memo.date, plays, memo.duration.value_or(0));
        during && !refused.contains(*during))
        return std::pair{*during, ArrivalReason::playingHere};
    return std::nullopt;
}

// Evidence is tried in a fixed order: a strong name match returns at once, then sound, then the
// play log, then a name match held back as too common, and last weak. Songs refused for this memo
// are skipped at each stage. A caller with many memos can pass the recurring titles so they are
// not looked up per memo.
ArrivalMatch ArrivalsModel::matchArrival(const Memo &memo, const std::optional<QSet<QString>> &recurring)
{
    const QSet<QUuid> refused = refusedSongs(m_songs, memo.id);

    std::optional<QUuid> nameSong;
    bool nameEvidence = true;
    // A hand-given name counts as evidence even if its title recurs across the library.
    if (!m_songs.handNamed().contains(memo.id)) {
        const QSet<QString> titles = recurring ? *recurring : cachedRecurringTitles();
        if (titles.contains(dropTrailingNumber(memo.originalTitle).value_or(QString())))
            nameEvidence = false;
    }
    if (nameEvidence) {
        const QHash<QString, QUuid> byName = m_songs.matchMemosByName({memo.id}, false);
        if (const auto found = byName.constFind(memo.id); found != byName.constEnd() && !refused.contains(*found)) {
            if (!titleIsCommonInSong(memo, *found))
                return ArrivalMatch::strong(*found, ArrivalReason::name);
            nameSong = *found;
        }
    }

    if (m_links.connectionsReady()) {
        std::optional<std::pair<QUuid, double>> best;
        // The candidate is the song at the other end of the connection: with this memo as memoA it
        // is songB, as memoB it is songA. A missing or null song and the loose ideas are no place
        // to file under, so they are passed over.
        for (const Connection &c : connectionsOfMemo(memo.id)) {
            std::optional<QUuid> candidate;
            if (c.kind == Connection::memoToSong && c.memoA == memo.id)
                candidate = c.songB;
            else if (c.kind == Connection::memoToMemo)
                candidate = c.memoA == memo.id ? c.songB : (c.memoB == memo.id ? c.songA : std::nullopt);
            if (!candidate || candidate->isNull() || *candidate == SongsModel::looseIdeasID() ||
                refused.contains(*candidate))
                continue;
            // With equal scores the connection listed first stays, as only a higher score replaces
            // it.
            if (!best || c.score > best->second)
                best = std::pair{*candidate, c.score};
        }
        if (best)
            return best->second >= kStrongSoundScore ? ArrivalMatch::strong(best->first, ArrivalReason::sound)
                                                     : ArrivalMatch::medium(best->first, ArrivalReason::sound);
    }

    if (const auto byLog = matchByPlayLog(memo))
        return ArrivalMatch::medium(byLog->first, byLog->second);
    if (nameSong)
        return ArrivalMatch::medium(*nameSong, ArrivalReason::name);
    return ArrivalMatch::weak();
}

// A medium match by name comes out of matchArrival only after sound and the play log gave nothing,
// so the hint never competes with them. A strong name match gives no hint here.
std::optional<QUuid> ArrivalsModel::nameHintSong(const Memo &memo)
{
    if (!m_links.isNewArrival(memo.id) || m_songs.songByMemo().contains(memo.id))
        return std::nullopt;
    const ArrivalMatch match = matchArrival(memo);
    if (match.strength == ArrivalMatch::Strength::medium && match.reason == ArrivalReason::name)
        return match.song;
    return std::nullopt;
}

} // namespace vellory
