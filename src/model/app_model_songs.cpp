// Songs as a whole: the memo that plays for a song, stepping into and out of a song page, the
// naming of a just-made song, combining and breaking up, the count line, the one song colour
// with its automatic numbers, the grid's orders and the sound mix of a song.
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/navigation/navigation_model.h"
#include "model/takes/takes_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/serial_queue.h"
#include "playback/waveform_overview.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {

// Every save of autocolours.json goes through this one queue, so a later copy always lands
// after an earlier one and the newest numbers are what the next launch reads.
SerialQueue &colourSaves()
{
    static SerialQueue queue(QStringLiteral(".colours"));
    return queue;
}

bool hasSongID(const SongsModel &songs, const QUuid &id)
{
    const QList<Song> &list = songs.state().songs;
    return std::any_of(list.cbegin(), list.cend(), [&](const Song &s) { return s.id == id; });
}

} // namespace

// ---- colours ---------------------------------------------------------------------------

SongColour AppModel::songColour(const QUuid &songID)
{
    // A colour the user picked wins, and no automatic number is handed out for that song.
    if (const std::optional<SongColour> picked = pickedColour(songID))
        return *picked;
    const QString key = songKey(songID);
    if (!m_autoColours.songs.contains(key)) {
        QList<QUuid> order;
        for (const Song &song : m_songs->state().songs)
            order.append(song.id);
        // The song asked about is added last, so that it gets a number even if the state doesn't
        // list it yet.
        order.append(songID);
        m_autoColours.handOut(order);
        // The save runs on the queue while this thread may go on changing the numbers, so it works
        // on its own copy.
        const AutoColourFile copy = m_autoColours;
        colourSaves().async([copy] { saveStateFile(copy, QStringLiteral("autocolours.json")); });
    }
    const auto number = m_autoColours.songs.constFind(key);
    // Blue stands in when the song still has no number after the handing out.
    return number == m_autoColours.songs.constEnd() ? SongColour::blue : AutoColourFile::colourOf(*number);
}

// songColour() only queues its save and returns, so a caller that needs the numbers on disk waits
// here.
void AppModel::waitForColourSaves() { colourSaves().waitForIdle(); }

// ---- playing a song --------------------------------------------------------------------

std::optional<Memo> AppModel::bestTake(const QUuid &songID)
{
    const QList<Memo> memos = m_songs->memosOfSong(songID);
    if (memos.isEmpty())
        return std::nullopt;
    const TakesModel::SongPicks picks = takesModel().bestTakePicksOfSong(songID);
    // The pick for the chorus comes first, then the verse, then the other parts by name. Both turn
    // up again among the picks' own keys, which does no harm: they have either returned a memo
    // already or fail the same way again.
    QStringList keys{QStringLiteral("Chorus"), QStringLiteral("Verse")};
    keys.append(picks.keys()); // QMap keys come in plain text order
    for (const QString &key : std::as_const(keys)) {
        const auto pick = picks.constFind(key);
        if (pick == picks.constEnd())
            continue;
        // A pick counts only while its memo is still in this song; otherwise the next part is
        // tried.
        for (const Memo &memo : memos)
            if (memo.id == *pick)
                return memo;
    }
    const QSet<QString> starred = takesModel().starredMemoIDs();
    // Walked from the end, so the last starred memo wins: of A, B and C with A and B starred, B
    // plays. With no star the last memo does.
    for (auto it = memos.crbegin(); it != memos.crend(); ++it)
        if (starred.contains(it->id))
            return *it;
    return memos.last();
}

// ---- pages -----------------------------------------------------------------------------

void AppModel::goToSong(const QUuid &songID)
{
    // Whatever lies over the page or belongs to the page being left is cleared first: the memo
    // screen, the detail and the ticks.
    m_navigation->closeMemoScreen();
    setDetail(std::nullopt);
    clearTicks();
    if (tab() != AppTab::songs)
        storeTab(AppTab::songs);
    // Selected before the page shows, so that the page doesn't come up with the song selected
    // earlier.
    m_songs->setSelectedSongID(songID);
    setShowingSongPage(true);
}

QString AppModel::backPlaceName() const
{
    switch (tab()) {
    case AppTab::songs: {
        const std::optional<QUuid> song = m_songs->selectedSongID();
        if (!showingSongPage() || !song)
            return QStringLiteral("Songs");
        const QString name = m_songs->songName(*song);
        // Names of up to 18 characters are given whole.
        if (name.size() < 19)
            return name;
        // Longer names keep their first 18 characters and get an ellipsis. Blanks at the cut are
        // dropped first: "Walking Back Home Again" is cut after the space behind "Home" and reads
        // "Walking Back Home…".
        QString cut = name.left(18);
        qsizetype start = 0;
        qsizetype end = cut.size();
        const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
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

bool AppModel::finishNamingNewSong(const QUuid &songID, const QString &name)
{
    // True is returned only when the song was thrown away. It must be the one waiting for its
    // name, its name must be blank and it must hold no memos, so a song with anything in it is
    // kept.
    if (newSongToName() != songID)
        return false;
    if (!name.trimmed().isEmpty())
        return false;
    if (!m_songs->memosOfSong(songID).isEmpty())
        return false;
    // Both are cleared before the song goes, so neither is left pointing at a song that no longer
    // exists.
    m_songs->setRenamingSongID(std::nullopt);
    setNewSongToName(std::nullopt);
    if (!m_songs->discardNewSong(songID))
        return false;
    setDetail(std::nullopt);
    setShowingSongPage(false);
    // The user goes back to the tab the song was made from, if that isn't the one in front.
    if (m_newSongCameFrom && *m_newSongCameFrom != tab())
        setTab(*m_newSongCameFrom);
    m_newSongCameFrom.reset();
    return true;
}

// ---- combining and breaking up ---------------------------------------------------------

void AppModel::combineSongs(const QUuid &songID, const QUuid &into)
{
    if (songID == into)
        return;
    // No token means nothing was combined, so the selection stays and no card is shown.
    const std::optional<QUuid> token = m_songs->combineSongs(songID, into);
    if (!token)
        return;
    // An open song page moves on to the song that took the memos in.
    if (showingSongPage())
        m_songs->setSelectedSongID(into);
    tidyModel().tellBigChange(QStringLiteral("Songs combined."), token);
}

void AppModel::breakUpSong(const QUuid &songID)
{
    // Loose ideas is where memos without a song live, not a song to break up, and an unknown id
    // has nothing to change.
    if (songID == SongsModel::looseIdeasID() || !hasSongID(*m_songs, songID))
        return;
    tidyModel().withBigChangeCard(QStringLiteral("Song broken up."), [&] {
        m_songs->changeUndoably([&](SortState &state) { SongsModel::breakUpSongEdit(state, songID); });
        // The selection leaves the song before the page steps back, so the broken-up song isn't
        // selected any more.
        m_songs->setSelectedSongID(SongsModel::looseIdeasID());
    });
    backFromSongPage();
}

// ---- what a card says ------------------------------------------------------------------

QString AppModel::songCountLine(const QUuid &songID,
                                const std::function<QString(const QDateTime &, const QDateTime &)> &dayRange)
{
    const QList<Memo> memos = m_songs->memosOfSong(songID);
    if (memos.isEmpty())
        return QStringLiteral("No memos yet");
    // Found by date, not taken from the ends of the list, so the line doesn't depend on the memos'
    // order. The list can't be empty here, so both iterators can be read.
    const auto [oldest, newest] = std::minmax_element(memos.cbegin(), memos.cend(),
                                                      [](const Memo &a, const Memo &b) { return a.date < b.date; });
    const qsizetype n = memos.size();
    return QString::number(n) + (n == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos")) + QStringLiteral(" · ")
           + dayRange(oldest->date, newest->date);
}

// ---- orders ----------------------------------------------------------------------------

double AppModel::songCloseness(const QUuid &songID)
{
    const FinishLine::Progress progress = finish().finishProgress(songID);
    // Each part found counts one, and so do lyrics and a best take. Three parts with lyrics but no
    // best take make 4 of 6, about 0.67.
    const int count = int(progress.partsFound.size()) + (progress.hasLyrics ? 1 : 0) + (progress.hasBestTake ? 1 : 0);
    return count / 6.0;
}

QList<SongsModel::SidebarItem> AppModel::orderedSongs(SongSort sort)
{
    QList<SongsModel::SidebarItem> base = m_songs->sidebarItems();
    base.removeIf([](const SongsModel::SidebarItem &item) { return item.id == SongsModel::looseIdeasID(); });
    // By name, finished songs stay mixed in with the others; the other orders put them last.
    if (sort == SongSort::name) {
        std::stable_sort(base.begin(), base.end(), [](const SongsModel::SidebarItem &a, const SongsModel::SidebarItem &b) {
            return nameComesFirst(a.name, b.name);
        });
        return base;
    }
    QList<SongsModel::SidebarItem> open;
    QList<SongsModel::SidebarItem> done;
    for (const SongsModel::SidebarItem &item : std::as_const(base))
        (isFinished(item.id) ? done : open).append(item);
    if (sort == SongSort::closest) {
        // Worked out once for each song before the sort, which would otherwise ask for the
        // progress again at each comparison.
        QHash<QUuid, double> closeness;
        for (const SongsModel::SidebarItem &item : std::as_const(open))
            closeness.insert(item.id, songCloseness(item.id));
        // The sort is stable, so equally close songs keep their sidebar order.
        std::stable_sort(open.begin(), open.end(), [&](const SongsModel::SidebarItem &a, const SongsModel::SidebarItem &b) {
            return closeness.value(a.id) > closeness.value(b.id);
        });
    }
    return open + done;
}

QList<std::pair<QUuid, FinishLine::Progress>> AppModel::songsToFinishNext()
{
    // If these already make three, the first three are the answer. Otherwise the gaps are filled
    // from the other unfinished songs.
    QList<std::pair<QUuid, FinishLine::Progress>> next = finish().closestToDone();
    if (next.size() >= 3)
        return next.mid(0, 3);
    QList<QUuid> rest;
    for (const SongsModel::SidebarItem &item : m_songs->sidebarItems()) {
        if (item.id == SongsModel::looseIdeasID() || isFinished(item.id))
            continue;
        // A song already in the list must not come up twice.
        if (std::any_of(next.cbegin(), next.cend(), [&](const auto &p) { return p.first == item.id; }))
            continue;
        rest.append(item.id);
    }
    QHash<QUuid, double> closeness;
    for (const QUuid &id : std::as_const(rest))
        closeness.insert(id, songCloseness(id));
    std::stable_sort(rest.begin(), rest.end(),
                     [&](const QUuid &a, const QUuid &b) { return closeness.value(a) > closeness.value(b); });
    // With one song from closestToDone(), the two closest of the rest are added. Fewer than three
    // come back when there aren't enough unfinished songs.
    for (const QUuid &id : std::as_const(rest)) {
        if (next.size() >= 3)
            break;
        next.append({id, finish().finishProgress(id)});
    }
    return next;
}

// ---- the sound mix ---------------------------------------------------------------------

QList<std::pair<QString, int>> AppModel::soundMix(const QUuid &songID) const
{
    // Labels are counted, not memos: a memo with two labels adds one to each, so the counts can
    // add up to more than the song's memos.
    QHash<QString, int> counts;
    for (const Memo &memo : m_songs->memosOfSong(songID))
        for (const QString &label : labels(memo))
            if (label != QLatin1String("Not sure"))
                ++counts[label];
    QList<std::pair<QString, int>> mix;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        mix.append({it.key(), it.value()});
    // Most frequent first, ties by label, because a QHash has no order of its own: Piano 2, Guitar
    // 3 and Bass 2 come out as Guitar, Bass, Piano.
    std::sort(mix.begin(), mix.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return mix;
}

// ---- overview levels -------------------------------------------------------------------

WaveformOverviews &AppModel::waveforms()
{
    // Views showing a memo's overview hear waveformsChanged for that memo themselves, so a
    // new overview redraws its card and nothing else.
    if (!m_waveformOverviews)
        m_waveformOverviews = std::make_unique<WaveformOverviews>();
    return *m_waveformOverviews;
}

void AppModel::loadWaveform(const Memo &memo, bool queued) { waveforms().loadWaveform(memo, queued); }

// ---- song settings ---------------------------------------------------------------------

void AppModel::openSongSettings(const QUuid &songID)
{
    // The panel doesn't open over something that covers the page, an open menu or the intro, nor
    // for a song that no longer exists.
    if (pageCovered() || m_navigation->menuOpen() || m_navigation->introUp() || !hasSongID(*m_songs, songID))
        return;
    // The page is already in front, so there is no page to open and no gear to wait for.
    if (currentPage() == PageKey::song(songID)) {
        SongNaming::shared().setPanelSong(songID);
        return;
    }
    openSong(songID, true);
    // The panel hangs from the page's gear: wait for the gear to be on screen, 15 ms at a
    // time and at most 40 times, then open it only if the song's page is still in front.
    lookForGear(songID, 0);
}

void AppModel::lookForGear(const QUuid &songID, int waits)
{
    // The waits add up to 600 ms at most. After the last one the panel opens even without the
    // gear, as long as the song's page is in front; a user who has gone elsewhere gets no panel.
    if (!gearsOnScreen().contains(songID) && waits < 40) {
        m_clock.schedule(15, [this, songID, waits] { lookForGear(songID, waits + 1); }, this);
        return;
    }
    if (currentPage() == PageKey::song(songID))
        SongNaming::shared().setPanelSong(songID);
}

void AppModel::setNamingStyle(const std::optional<NamingScheme> &style, const QUuid &songID)
{
    if (!hasSongID(*m_songs, songID))
        return;
    SongNaming &naming = SongNaming::shared();
    // Kept for undo. No value means the song had no style of its own, and undo puts that back too.
    const std::optional<NamingScheme> old = naming.style(songID);
    // Choosing the same style again makes no undo step and no toast.
    if (old == style)
        return;
    naming.setStyle(style, songID);
    // The style lives in the shared SongNaming, not in a field of the model, so the revision is
    // what changes here for views that show names.
    setNamingRevision(namingRevision() + 1);
    // The style goes back even if the model is gone, since SongNaming is shared; only the revision
    // needs the model.
    const QUuid token = m_songs->recordUndoStep([self = QPointer<AppModel>(this), old, songID] {
        SongNaming::shared().setStyle(old, songID);
        if (self)
            self->setNamingRevision(self->namingRevision() + 1);
    });
    setNamingRevision(namingRevision() + 1);
    showActionToast(QStringLiteral("Naming style changed."), token);
    appLogger().log("Song naming style changed");
}

} // namespace vellory
