// What the windows read of the app and the commands they run: the sheets and what covers the
// pages, the menu facts, New song and Rename, and files dragged in.
#include "model/windows/windows_model.h"

#include "analysis/stems/give_way.h"
#include "model/arrivals/arrivals_model.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {

// m_outsideDrop is built on m_dropOverlay, so the class has to declare the overlay first: members
// are initialised in the order of their declaration. The clock is handed on to the shelf state and
// must outlive it.
WindowsModel::WindowsModel(Clock &clock, Defaults &defaults, SongsModel &songs, GiveWay &giveWay, WindowsAreas areas,
                           WindowsLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_giveWay(giveWay), m_areas(areas),
      m_links(links),
      m_dropOverlay(this), m_outsideDrop(m_dropOverlay, this), m_dragShelf(clock, this)
{
}

// Each answer is read from the area that owns the sheet, so no second copy can drift from it. A
// new AppSheet value needs a case here and in setSheetShowing, or it reads as not showing.
bool WindowsModel::sheetShowing(AppSheet sheet) const
{
    switch (sheet) {
    case AppSheet::tidy: return m_areas.navigation.showingTidy();
    case AppSheet::feedback: return m_areas.navigation.showingFeedback();
    case AppSheet::import: return m_areas.import.showingImport();
    case AppSheet::whatHappened: return m_areas.navigation.showingWhatHappened();
    case AppSheet::wrapped: return m_areas.navigation.showingWrapped();
    case AppSheet::askingStopBuild: return m_areas.firstRun.askingStopBuild();
    case AppSheet::removeConfirm: return m_links.removeAsked();
    case AppSheet::newMemos: return m_areas.arrivals.showingNewMemos();
    case AppSheet::recentlyDeleted: return m_areas.recentlyDeleted.showingRecentlyDeleted();
    case AppSheet::deletedWarning: return m_areas.recentlyDeleted.showingDeletedWarning();
    case AppSheet::looksEmpty: return m_areas.recentlyDeleted.showingLooksEmpty();
    }
    return false;
}

void WindowsModel::setSheetShowing(AppSheet sheet, bool showing)
{
    switch (sheet) {
    case AppSheet::tidy: m_areas.navigation.setShowingTidy(showing); break;
    case AppSheet::feedback: m_areas.navigation.setShowingFeedback(showing); break;
    case AppSheet::import: m_areas.import.setShowingImport(showing); break;
    case AppSheet::whatHappened: m_areas.navigation.setShowingWhatHappened(showing); break;
    case AppSheet::wrapped: m_areas.navigation.setShowingWrapped(showing); break;
    case AppSheet::askingStopBuild: m_areas.firstRun.setAskingStopBuild(showing); break;
    // Can only be closed from here; asking to show it does nothing.
    case AppSheet::removeConfirm:
        if (!showing)
            m_links.dropRemoveQuestion();
        break;
    // Opening sets the flag, but closing goes through the arrivals area's own close call and not
    // the plain setter.
    case AppSheet::newMemos:
        if (showing)
            m_areas.arrivals.setShowingNewMemos(true);
        else
            m_areas.arrivals.closeNewMemos(false);
        break;
    case AppSheet::recentlyDeleted: m_areas.recentlyDeleted.setShowingRecentlyDeleted(showing); break;
    case AppSheet::deletedWarning: m_areas.recentlyDeleted.setShowingDeletedWarning(showing); break;
    case AppSheet::looksEmpty: m_areas.recentlyDeleted.setShowingLooksEmpty(showing); break;
    }
}

// The stop-build question is left out, so it alone does not count as a sheet being up. The export,
// the re-sort question and the panel count only on the songs screen, and the panel only while the
// window is narrow.
bool WindowsModel::sheetUp() const
{
    for (AppSheet sheet : kAllAppSheets)
        if (sheet != AppSheet::askingStopBuild && sheetShowing(sheet))
            return true;
    if (m_links.screen() != Screen::songs)
        return false;
    return m_links.exportOpen() || m_areas.arrivals.confirmingResort()
           || (m_links.panelOpen() && m_areas.navigation.narrowWindow());
}

// Wider than sheetUp: an attached sheet, a window in front or a popover covers the page too.
bool WindowsModel::pageCovered() const
{
    const NavigationModel &nav = m_areas.navigation;
    return sheetUp() || nav.sheetAttached() || nav.windowInFront() || nav.popoverUp();
}

bool WindowsModel::pageOrIntroCovered() const { return pageCovered() || m_areas.navigation.introUp(); }

bool WindowsModel::hasMemos() const { return !m_songs.memos().isEmpty(); }
bool WindowsModel::canUndo() const { return m_songs.canUndo(); }

// 20 memos not removed and one song; a damaged recording is not one of the 20, by the rule
// of every count of memos (SongsModel::isDamaged). The tour's end asks the same.
bool WindowsModel::hasDoneMoment() const
{
    // Held in a local so that both iterators below come from the same list. With 20 memos, one of
    // them damaged, 19 are counted and the answer is false.
    const QList<Memo> memos = m_songs.allMemos();
    const auto counted = std::count_if(memos.cbegin(), memos.cend(), [this](const Memo &m) { return !m_links.isDamaged(m.id); });
    return counted >= 20 && !m_songs.state().songs.isEmpty();
}

bool WindowsModel::recentlyFinishedFirstListen() const { return firstListenWasRecent(m_clock, m_defaults); }

qint64 WindowsModel::shownConnections() const { return m_links.shownConnections(); }

bool WindowsModel::selectionShowing() const
{
    // A memo selected by a plain click shows no selection bar: only ticks do.
    return m_links.screen() == Screen::songs && m_areas.memoList.ticking() && !m_songs.selectedMemoIDs().isEmpty();
}

std::optional<QString> WindowsModel::playingMemoID() const
{
    if (const std::optional<Memo> memo = m_areas.playing.playingMemo())
        return memo->id;
    return std::nullopt;
}

// Exactly one selected memo on the All tab or a song page gives that memo; no selected memo on a
// song page gives the page's song. Two or more give nothing, not even the song. Ticking mode is
// not asked about, so a memo selected by a plain click counts as well.
std::optional<RenameTarget> WindowsModel::renameTarget() const
{
    if (m_links.screen() != Screen::songs || m_links.showingBigPlayer())
        return std::nullopt;
    QStringList ticked;
    // Selected ids that are not among the current memos are left out, so they neither become the
    // target nor block the song.
    for (const QString &id : m_songs.selectedMemoIDs())
        if (m_songs.memos().contains(id))
            ticked.append(id);
    const AppTab tab = m_links.tab();
    const bool songPage = tab == AppTab::songs && m_links.showingSongPage();
    if (ticked.size() == 1 && (tab == AppTab::all || songPage))
        return RenameTarget{RenameTarget::Kind::memo, ticked.first(), {}};
    if (ticked.isEmpty() && songPage) {
        const std::optional<QUuid> song = m_songs.selectedSongID();
        // Loose ideas and the special pages have ids like songs but are not offered for renaming.
        if (song && *song != SongsModel::looseIdeasID() && !SongsModel::specialPageIDs().contains(*song))
            return RenameTarget{RenameTarget::Kind::song, {}, *song};
    }
    return std::nullopt;
}

// Only marks what is being renamed. The target is worked out again here, so the command follows
// the state at this moment.
void WindowsModel::renameFromMenu()
{
    const std::optional<RenameTarget> target = renameTarget();
    if (!target)
        return;
    if (target->kind == RenameTarget::Kind::song)
        m_songs.setRenamingSongID(target->songID);
    else
        m_songs.setRenamingMemoID(target->memoID);
}

void WindowsModel::newSongFromMenu(bool inputBlocked)
{
    if (m_links.screen() != Screen::songs || inputBlocked)
        return;
    QSet<QString> ticked;
    for (const QString &id : m_songs.selectedMemoIDs())
        if (m_songs.memos().contains(id))
            ticked.insert(id);
    // Without a usable selection the song starts empty. makeNewSong closes the memo screen itself,
    // while the path with memos needs it closed here first.
    if (ticked.isEmpty()) {
        makeNewSong();
        return;
    }
    m_areas.navigation.closeMemoScreen();
    newSongFromMemos(ticked);
}

// The song is added as one undoable edit before any navigation, since the later steps refer to it
// by its id. Ticks and panel are cleared on the way to its page.
void WindowsModel::makeNewSong()
{
    const Song song{QUuid::createUuid(), QStringLiteral("New song"), {}, {}, true};
    m_songs.changeUndoably([&](SortState &state) { SongsModel::addSongEdit(state, song); });
    m_areas.navigation.closeMemoScreen();
    m_links.closePanel();
    m_areas.memoList.clearTicks();
    // Must come before the switch below; afterwards the tab would read as songs and the way back
    // would be lost.
    setNewSongCameFrom(m_links.tab());
    if (m_links.tab() != AppTab::songs)
        m_links.showSongsTab();
    // Selected before the page is raised, so the page has the new song to show, and renaming is
    // asked for last.
    m_songs.setSelectedSongID(song.id);
    m_links.setShowingSongPage(true);
    m_links.nameNewSong(song.id);
    m_songs.setRenamingSongID(song.id);
}

// The new song's id is not returned by the songs model, so it is read back from the selection
// after the edit.
void WindowsModel::newSongFromMemos(const QSet<QString> &memoIDs)
{
    QSet<QString> known;
    for (const QString &id : memoIDs)
        if (m_songs.memos().contains(id))
            known.insert(id);
    m_songs.makeSongFromMemos(known);
    const std::optional<QUuid> song = m_songs.selectedSongID();
    // With no known memo the selection may still be an older song, and going on would put that one
    // up for renaming.
    if (!song || known.isEmpty())
        return;
    const QList<Song> &songs = m_songs.state().songs;
    // The selection can also be a special page's id, so it has to be found among the real songs
    // before it is opened.
    if (std::none_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == *song; }))
        return;
    // Ticking ends here because the ticked memos have served their purpose.
    m_areas.memoList.setTicking(false);
    m_links.openSong(*song, true);
    m_links.nameNewSong(*song);
    m_songs.setRenamingSongID(*song);
}

void WindowsModel::noteUserInput() { m_giveWay.noteInput(); }

bool WindowsModel::onProbablyNothingPage() const
{
    return m_links.screen() == Screen::songs && m_links.tab() == AppTab::songs && m_links.showingSongPage()
           && m_songs.selectedSongID() == SongsModel::nothingPageID();
}

// The namespace is spelled out because the bare name would find this method, which takes no
// screen.
bool WindowsModel::canTakeDrop() const { return vellory::canTakeDrop(m_links.screen()); }

void WindowsModel::takeDrop(const QStringList &paths, const std::optional<QUuid> &onto)
{
    m_areas.import.takeDrop(paths, onto);
}

void WindowsModel::outsideDragEntered(const QStringList &paths, bool carriesFiles)
{
    // A drag without files, or on a screen that takes no drop, leaves the overlay as it was.
    if (!carriesFiles || !canTakeDrop())
        return;
    m_dropOverlay.enter(paths);
}

// The place is gathered afresh on each move, so a change of tab or page during a drag is picked
// up.
void WindowsModel::outsideDragMoved(const QPointF &at)
{
    OutsideDrop::Where where;
    where.tab = m_links.tab();
    where.screen = m_links.screen();
    where.memoScreen = m_links.showingBigPlayer() && m_areas.playing.playingMemo().has_value();
    // Off the song page a song may still be selected, but pageSong stays empty so that the drop is
    // not tied to a song that is out of sight.
    if (where.tab == AppTab::songs && m_links.showingSongPage())
        where.pageSong = m_songs.selectedSongID();
    where.page = m_links.currentPage();
    m_outsideDrop.update(where, at);
}

// Both parts are reset together: the overlay that enter raised and the target that the moves left
// behind.
void WindowsModel::outsideDragCleared()
{
    m_dropOverlay.clear();
    m_outsideDrop.leave();
}

std::optional<QUuid> WindowsModel::dropTargetSong() const { return m_outsideDrop.targetSong(); }

void WindowsModel::noteDragTrace(const QString &line) { m_outsideDrop.note(line); }

} // namespace vellory
