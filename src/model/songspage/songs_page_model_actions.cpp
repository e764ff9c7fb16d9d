// Songs as a whole: the memo that plays for a song, stepping into and out of a song page, the
// naming of a just-made song, combining and breaking up, the count line, the grid's orders,
// a song's settings and naming style, and the sound mix of a song.
#include "model/songspage/songs_page_model.h"
#include "songs/song_pages.h"

#include "platform/name_order.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {

// Turns what the user does with a song into calls on the songs model and the links, and works out
// what cards and grid show from the memos and finish progress those give back. Little is held
// between calls: the new song waiting for its name, the gears on screen and one wait for a gear.
// openSongSettings starts that wait, and either gearShown or the timer ends it through
// openPanelIfInFront. Ids are looked up in the current song list before a break-up, a settings
// open or a style change, so a song that has gone leaves everything as it was.
bool hasSongID(const SongsModel &songs, const QUuid &id)
{
    const QList<Song> &list = songs.state().songs;
    return std::any_of(list.cbegin(), list.cend(), [&](const Song &s) { return s.id == id; });
}

} // namespace

// ---- playing a song --------------------------------------------------------------------

std::optional<Memo> SongsPageModel::bestTake(const QUuid &songID)
{
    // A damaged recording is never the take that plays.
    const QList<Memo> memos = m_songs.counted(m_songs.memosOfSong(songID));
    if (memos.isEmpty())
        return std::nullopt;
    const QMap<QString, QString> picks = m_links.bestTakePicks(songID);
    QStringList keys{QStringLiteral("Chorus"), QStringLiteral("Verse")};
    // Chorus and Verse can come round a second time here, which changes nothing: a pick that
    // matched no memo the first time matches none now.
    keys.append(picks.keys()); // QMap keys come in plain text order
    for (const QString &key : std::as_const(keys)) {
        const auto pick = picks.constFind(key);
        if (pick == picks.constEnd())
            continue;
        // A pick counts only while its memo is among the song's counted ones. One that was damaged
        // or has left the song falls through to the next key.
        for (const Memo &memo : memos)
            if (memo.id == *pick)
                return memo;
    }
    const QSet<QString> starred = m_links.starredMemoIDs();
    // Walks from the back because the list is taken to run from oldest to newest; the last() below
    // rests on the same order.
    for (auto it = memos.crbegin(); it != memos.crend(); ++it)
        if (starred.contains(it->id))
            return *it;
    return memos.last();
}

// ---- pages -----------------------------------------------------------------------------

void SongsPageModel::goToSong(const QUuid &songID)
{
    m_links.leaveForSong();
    // Stored rather than gone to, since setTab would act as the tab bar does, while the page to
    // show is chosen by the two calls below.
    if (m_links.tab() != AppTab::songs)
        m_links.storeTab(AppTab::songs);
    m_songs.setSelectedSongID(songID);
    m_links.setShowingSongPage(true);
}

QString SongsPageModel::backPlaceName() const
{
    switch (m_links.tab()) {
    case AppTab::songs: {
        const std::optional<QUuid> song = m_songs.selectedSongID();
        if (!m_links.showingSongPage() || !song)
            return QStringLiteral("Songs");
        // Probably nothing is a page of its own that always stands, with no song name to give:
        // its own title, where the song's name would leave the back button with no words.
        // A song gone from under its page gives the empty name; its selection is cleared next.
        const QString name =
            *song == SongPages::nothingPageID() ? QStringLiteral("Probably nothing") : m_songs.songName(*song);
        // A name of 18 characters is given whole; from 19 on it is cut and gets an ellipsis.
        // "Walking Home Late Tonight" is cut after "Late " and comes out as "Walking Home Late…",
        // its trailing blank trimmed.
        if (name.size() < 19)
            return name;
        QString cut = name.left(18);
        qsizetype start = 0;
        qsizetype end = cut.size();
        const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        // The bounds in both loops matter for a cut made only of blanks: start reaches end, the
        // second loop does nothing and the ellipsis stands alone.
        while (start < end && blank(cut.at(start)))
            ++start;
        while (end > start && blank(cut.at(end - 1)))
            --end;
        return cut.mid(start, end - start) + QChar(0x2026);
    }
    case AppTab::connections:
        return QStringLiteral("Connections");
    case AppTab::heard:
        return QStringLiteral("Sounds");
    case AppTab::all:
        return QStringLiteral("All");
    case AppTab::home:
        break;
    }
    return QStringLiteral("Home");
}

bool SongsPageModel::finishNamingNewSong(const QUuid &songID, const QString &name)
{
    // An unset optional equals no id, so this also returns when no song is waiting for a name.
    if (m_newSongToName != songID)
        return false;
    if (!name.trimmed().isEmpty())
        return false;
    if (!m_songs.memosOfSong(songID).isEmpty())
        return false;
    // Both marks are cleared before the song is thrown away, so neither points at a song that is
    // gone. They stay cleared even if discardNewSong refuses.
    m_songs.setRenamingSongID(std::nullopt);
    setNewSongToName(std::nullopt);
    if (!m_songs.discardNewSong(songID))
        return false;
    m_links.clearDetail();
    m_links.setShowingSongPage(false);
    // The tab is taken, and so forgotten, even when it is already in front; otherwise it would be
    // left over for the next new song. Only the switch is skipped then.
    if (const std::optional<AppTab> cameFrom = m_links.takeNewSongCameFrom(); cameFrom && *cameFrom != m_links.tab())
        m_links.setTab(*cameFrom);
    return true;
}

// ---- combining and breaking up ---------------------------------------------------------

void SongsPageModel::combineSongs(const QUuid &songID, const QUuid &into)
{
    if (songID == into)
        return;
    const std::optional<QUuid> token = m_songs.combineSongs(songID, into);
    // No token means nothing was combined, so the selection stays and no card is shown.
    if (!token)
        return;
    // An open song page moves on to the song that received the memos, instead of staying on the
    // one given up.
    if (m_links.showingSongPage())
        m_songs.setSelectedSongID(into);
    m_links.tellBigChange(QStringLiteral("Songs combined."), token);
}

void SongsPageModel::breakUpSong(const QUuid &songID)
{
    if (songID == SongsModel::looseIdeasID() || !hasSongID(m_songs, songID))
        return;
    // The change captures songID by reference, so it has to run before this call returns and can't
    // be kept for later. Loose ideas is selected inside it, before the page is left below.
    m_links.withBigChangeCard(QStringLiteral("Song broken up."), [&] {
        m_songs.changeUndoably([&](SortState &state) { SongsModel::breakUpSongEdit(state, songID); });
        m_songs.setSelectedSongID(SongsModel::looseIdeasID());
    });
    m_links.backFromSongPage();
}

// ---- what a card says ------------------------------------------------------------------

QString SongsPageModel::songCountLine(const QUuid &songID,
                                const std::function<QString(const QDateTime &, const QDateTime &)> &dayRange)
{
    // Memos the list couldn't show are not missing: the count says why they aren't here.
    if (m_songs.hasMemosOutOfSight(songID))
        return SongsModel::outOfSightLine();
    const QList<Memo> listed = m_songs.memosOfSong(songID);
    if (listed.isEmpty())
        return QStringLiteral("No memos yet");
    // The memos that play are counted and dated; the damaged ones, listed on the song's page,
    // are named apart as its count names them.
    const QList<Memo> memos = m_songs.counted(listed);
    const qsizetype n = memos.size();
    QString line = QString::number(n) + (n == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos"));
    // With five memos listed and two of them damaged, n is 3 and the line so far reads "3 memos ·
    // 2 damaged".
    if (const qsizetype damaged = listed.size() - n; damaged > 0)
        line += QStringLiteral(" \u00b7 %1 damaged").arg(damaged);
    // A song with only damaged memos stops here, as "0 memos · 2 damaged". Going on would
    // dereference the end iterators that minmax_element gives for an empty list.
    if (memos.isEmpty())
        return line;
    // Compares the dates themselves, so the range doesn't depend on the list's order. For a single
    // memo both ends are the same date.
    const auto [oldest, newest] = std::minmax_element(memos.cbegin(), memos.cend(),
                                                      [](const Memo &a, const Memo &b) { return a.date < b.date; });
    return line + QStringLiteral(" · ") + dayRange(oldest->date, newest->date);
}

QString SongsPageModel::songNeedsLine(const QUuid &songID)
{
    if (m_songs.hasMemosOutOfSight(songID))
        return QString();
    return m_links.finishProgress(songID).needsText();
}

// ---- orders ----------------------------------------------------------------------------

double SongsPageModel::songCloseness(const QUuid &songID)
{
    const FinishLine::Progress progress = m_links.finishProgress(songID);
    // Each part found, the lyrics and a best take weigh the same: two parts and lyrics give 3 / 6
    // = 0.5. The result stays within 1 as long as partsFound holds at most four.
    const int count = int(progress.partsFound.size()) + (progress.hasLyrics ? 1 : 0) + (progress.hasBestTake ? 1 : 0);
    return count / 6.0;
}

QList<SongsModel::SidebarItem> SongsPageModel::orderedSongs(SongSort sort)
{
    QList<SongsModel::SidebarItem> base = m_songs.sidebarItems();
    base.removeIf([](const SongsModel::SidebarItem &item) { return item.id == SongsModel::looseIdeasID(); });
    // By name, finished songs stay mixed in with the others; the remaining sorts put them last.
    // Equal names keep their sidebar order because the sort is stable.
    if (sort == SongSort::name) {
        std::stable_sort(base.begin(), base.end(), [](const SongsModel::SidebarItem &a, const SongsModel::SidebarItem &b) {
            return nameComesFirst(a.name, b.name);
        });
        return base;
    }
    QList<SongsModel::SidebarItem> open;
    QList<SongsModel::SidebarItem> done;
    for (const SongsModel::SidebarItem &item : std::as_const(base))
        (m_links.isFinished(item.id) ? done : open).append(item);
    if (sort == SongSort::closest) {
        // Worked out once per song before sorting, so the comparison only reads fixed numbers and
        // doesn't ask for progress again at each step.
        QHash<QUuid, double> closeness;
        for (const SongsModel::SidebarItem &item : std::as_const(open))
            closeness.insert(item.id, songCloseness(item.id));
        std::stable_sort(open.begin(), open.end(), [&](const SongsModel::SidebarItem &a, const SongsModel::SidebarItem &b) {
            return closeness.value(a.id) > closeness.value(b.id);
        });
    }
    // For a sort that is neither by name nor by closeness, both halves simply keep the order
    // sidebarItems gave.
    return open + done;
}

QList<std::pair<QUuid, FinishLine::Progress>> SongsPageModel::songsToFinishNext()
{
    QList<std::pair<QUuid, FinishLine::Progress>> next = m_links.closestToDone();
    if (next.size() >= 3)
        return next.mid(0, 3);
    // Fewer than three came back, so the gap is filled from the other unfinished songs. With one
    // song in next, the two closest of the rest follow it.
    QList<QUuid> rest;
    for (const SongsModel::SidebarItem &item : m_songs.sidebarItems()) {
        if (item.id == SongsModel::looseIdeasID() || m_links.isFinished(item.id))
            continue;
        // Without this check a song already in next could be offered twice.
        if (std::any_of(next.cbegin(), next.cend(), [&](const auto &p) { return p.first == item.id; }))
            continue;
        rest.append(item.id);
    }
    QHash<QUuid, double> closeness;
    for (const QUuid &id : std::as_const(rest))
        closeness.insert(id, songCloseness(id));
    // Equally close songs keep their sidebar order, so the choice between them doesn't change from
    // call to call.
    std::stable_sort(rest.begin(), rest.end(),
                     [&](const QUuid &a, const QUuid &b) { return closeness.value(a) > closeness.value(b); });
    for (const QUuid &id : std::as_const(rest)) {
        if (next.size() >= 3)
            break;
        next.append({id, m_links.finishProgress(id)});
    }
    return next;
}

// ---- the sound mix ---------------------------------------------------------------------

QList<std::pair<QString, int>> SongsPageModel::soundMix(const QUuid &songID) const
{
    QHash<QString, int> counts;
    for (const Memo &memo : m_songs.memosOfSong(songID))
        for (const QString &label : m_links.labels(memo))
            if (label != QLatin1String("Not sure"))
                ++counts[label];
    QList<std::pair<QString, int>> mix;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        mix.append({it.key(), it.value()});
    // A QHash gives its entries in no fixed order, so ties need the label's text to come out the
    // same each time: Piano 2, Guitar 4, Bass 2 becomes Guitar, Bass, Piano.
    std::sort(mix.begin(), mix.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return mix;
}

// ---- song settings ---------------------------------------------------------------------

void SongsPageModel::openSongSettings(const QUuid &songID)
{
    if (m_links.songSettingsBlocked() || !hasSongID(m_songs, songID))
        return;
    if (m_links.songPageInFront(songID)) {
        m_naming.setPanelSong(songID);
        return;
    }
    m_links.openSong(songID, true);
    // The panel hangs from the page's gear: open it when the gear comes on screen, or after
    // 600 ms, and only if the song's page is still in front then.
    if (m_gearsOnScreen.contains(songID)) {
        openPanelIfInFront(songID);
        return;
    }
    // One wait is kept at a time. Asking for a second song raises the round, say from 4 to 5, and
    // the timer holding 4 then finds a different number and does nothing.
    m_gearWait = songID;
    const quint64 round = ++m_gearWaitRound;
    m_clock.schedule(600, [this, songID, round] {
        if (round != m_gearWaitRound)
            return;
        m_gearWait.reset();
        openPanelIfInFront(songID);
    }, this);
}

void SongsPageModel::gearShown(const QUuid &songID, bool onScreen)
{
    // A gear leaving the screen doesn't end a wait under way; its timer still runs out.
    if (!onScreen) {
        m_gearsOnScreen.remove(songID);
        return;
    }
    m_gearsOnScreen.insert(songID);
    if (m_gearWait != songID)
        return;
    m_gearWait.reset();
    // Makes the pending timer stale, so it can't open the panel a second time after the user may
    // have closed it.
    ++m_gearWaitRound;
    openPanelIfInFront(songID);
}

void SongsPageModel::openPanelIfInFront(const QUuid &songID)
{
    if (m_links.songPageInFront(songID))
        m_naming.setPanelSong(songID);
}

void SongsPageModel::setNamingStyle(const std::optional<NamingScheme> &style, const QUuid &songID)
{
    if (!hasSongID(m_songs, songID))
        return;
    SongNaming &naming = m_naming;
    // Read before the new style is set, since the undo step needs it. An empty value is a real
    // answer here and puts the song back to following the app's style.
    const std::optional<NamingScheme> old = naming.style(songID);
    if (old == style)
        return;
    naming.setStyle(style, songID);
    m_links.raiseNamingRevision();
    // The step can outlive the model, so it holds a QPointer and does nothing once the model is
    // gone.
    const QUuid token = m_songs.recordUndoStep([self = QPointer<SongsPageModel>(this), old, songID] {
        if (!self)
            return;
        self->m_naming.setStyle(old, songID);
        self->m_links.raiseNamingRevision();
    });
    m_links.raiseNamingRevision();
    m_links.showActionToast(QStringLiteral("Naming style changed."), token);
    appLogger().log("Song naming style changed");
}

void SongsPageModel::moveMemo(const QString &memoID, const QUuid &songID) { m_songs.moveMemos({memoID}, songID); }

// Where a memo stands in its song.
std::pair<int, std::optional<QUuid>> SongsPageModel::songAndPosition(const QString &memoID) const
{
    // Counts from 1 in the order memosOfSong gives. A memo absent from that list also gets 1.
    const auto placeIn = [this, &memoID](const QUuid &songID) {
        const QList<Memo> memos = m_songs.memosOfSong(songID);
        for (qsizetype i = 0; i < memos.size(); ++i)
            if (memos[i].id == memoID)
                return int(i) + 1;
        return 1;
    };
    for (const Song &song : m_songs.state().songs)
        if (song.memoIDs.contains(memoID))
            return {placeIn(song.id), song.id};
    return {placeIn(SongsModel::looseIdeasID()), std::nullopt};
}

} // namespace vellory
