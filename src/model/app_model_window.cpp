// What the main window reads of the model and the commands it runs: the sheets and what
// covers the pages, the menu facts, New song and Rename, and one change signal for views.
#include "analysis/stems/give_way.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/songhook/song_hook_model.h"
#include "model/app_model_private.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/firstrun/first_run.h"
#include "model/arrivals/arrivals_model.h"
#include "model/playing/playing_model.h"
#include "model/import/import_drop_state.h"
#include "model/import/import_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/change_relay.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"

#include <QMetaMethod>

namespace vellory {

void AppModel::relayChanges()
{
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    relayChangedSignals(this, this, relay);
    relayChangedSignals(m_songs.get(), this, relay);
    relayChangedSignals(&m_songs->selection(), this, relay);
    relayChangedSignals(&m_connectionsUI, this, relay);
    // The export sheet's phase counts as a sheet up.
    relayChangedSignals(&songExporter(), this, relay);
    // Names prepared and style picks redraw the tidy views.
    relayChangedSignals(&tidyModel(), this, relay);
    // The sheet flags of Recently Deleted count in sheetUp(), which views re-read on changed().
    relayChangedSignals(m_recentlyDeleted.get(), this, relay);
    // The building screen and Home re-read the first run's fields on changed().
    relayChangedSignals(m_firstRun.get(), this, relay);
    // The sheet flags and what covers the windows count in sheetUp() and pageCovered().
    relayChangedSignals(m_navigation.get(), this, relay);
    // The new-memos sheet counts in sheetUp(); the waiting arrivals and automatic placements show
    // in views that re-read on changed().
    relayChangedSignals(m_arrivals.get(), this, relay);
    // The hear bar, the song page and the playback keys re-read the hearing session on changed().
    connect(m_playing.get(), &PlayingModel::changed, this, &AppModel::changed);
    // Cards, rows and the song page re-read song colours and the grid's sort on changed().
    relayChangedSignals(m_songsPage.get(), this, relay);
    // The toast bar, the corner stack and Home re-read the toast and the corner card on changed().
    relayChangedSignals(m_cornerCards.get(), this, relay);
    // The All page, the chips and the selection bar re-read the search, the order and ticking on changed().
    relayChangedSignals(m_memoListArea.get(), this, relay);
    // The song page and the memo panel's hook row look again when a hook is turned down.
    connect(m_songHook.get(), &SongHookModel::changed, this, &AppModel::changed);
    // The import sheet's flags count in sheetUp(); its sources are read where they show.
    connect(m_import.get(), &ImportModel::showingImportChanged, this, &AppModel::changed);
    connect(m_import.get(), &ImportModel::importInSettingsChanged, this, &AppModel::changed);
}

bool AppModel::sheetShowing(AppSheet sheet) const
{
    switch (sheet) {
    case AppSheet::tidy: return m_navigation->showingTidy();
    case AppSheet::feedback: return m_navigation->showingFeedback();
    case AppSheet::import: return m_import->showingImport();
    case AppSheet::whatHappened: return showingWhatHappened();
    case AppSheet::wrapped: return m_navigation->showingWrapped();
    case AppSheet::askingStopBuild: return m_firstRun->askingStopBuild();
    case AppSheet::removeConfirm: return removeRequest().has_value();
    case AppSheet::newMemos: return m_arrivals->showingNewMemos();
    case AppSheet::recentlyDeleted: return m_recentlyDeleted->showingRecentlyDeleted();
    case AppSheet::deletedWarning: return m_recentlyDeleted->showingDeletedWarning();
    case AppSheet::looksEmpty: return m_recentlyDeleted->showingLooksEmpty();
    }
    return false;
}

void AppModel::setSheetShowing(AppSheet sheet, bool showing)
{
    switch (sheet) {
    case AppSheet::tidy: m_navigation->setShowingTidy(showing); break;
    case AppSheet::feedback: m_navigation->setShowingFeedback(showing); break;
    case AppSheet::import: m_import->setShowingImport(showing); break;
    case AppSheet::whatHappened: setShowingWhatHappened(showing); break;
    case AppSheet::wrapped: m_navigation->setShowingWrapped(showing); break;
    case AppSheet::askingStopBuild: m_firstRun->setAskingStopBuild(showing); break;
    case AppSheet::removeConfirm:
        if (!showing)
            setRemoveRequest(std::nullopt);
        break;
    case AppSheet::newMemos:
        if (showing)
            m_arrivals->setShowingNewMemos(true);
        else
            m_arrivals->closeNewMemos(false);
        break;
    case AppSheet::recentlyDeleted: m_recentlyDeleted->setShowingRecentlyDeleted(showing); break;
    case AppSheet::deletedWarning: m_recentlyDeleted->setShowingDeletedWarning(showing); break;
    case AppSheet::looksEmpty: m_recentlyDeleted->setShowingLooksEmpty(showing); break;
    }
}

bool AppModel::sheetUp() const
{
    for (AppSheet sheet : kAllAppSheets)
        if (sheet != AppSheet::askingStopBuild && sheetShowing(sheet))
            return true;
    if (screen() != Screen::songs)
        return false;
    return exportOpen() || confirmingResort() || (detail() && m_navigation->narrowWindow());
}

bool AppModel::pageCovered() const
{
    return sheetUp() || m_navigation->sheetAttached() || m_navigation->windowInFront() || m_navigation->popoverUp();
}

bool AppModel::pageOrIntroCovered() const { return pageCovered() || m_navigation->introUp(); }

bool AppModel::hasMemos() const { return !m_songs->memos().isEmpty(); }
bool AppModel::canUndo() const { return m_songs->canUndo(); }

bool AppModel::hasDoneMoment() const
{
    return m_songs->allMemos().size() >= 20 && !m_songs->state().songs.isEmpty();
}

bool AppModel::recentlyFinishedFirstListen() const { return firstListenWasRecent(m_clock, m_defaults); }

qint64 AppModel::shownConnections() const { return connectionsReady() ? d->m_connectionsFile.connections.size() : 0; }

bool AppModel::selectionShowing() const { return screen() == Screen::songs && !m_songs->selectedMemoIDs().isEmpty(); }

std::optional<QString> AppModel::playingMemoID() const
{
    if (const std::optional<Memo> memo = playing().playingMemo())
        return memo->id;
    return std::nullopt;
}

std::optional<RenameTarget> AppModel::renameTarget() const
{
    if (screen() != Screen::songs || showingBigPlayer())
        return std::nullopt;
    QStringList ticked;
    for (const QString &id : m_songs->selectedMemoIDs())
        if (m_songs->memos().contains(id))
            ticked.append(id);
    const bool songPage = tab() == AppTab::songs && showingSongPage();
    if (ticked.size() == 1 && (tab() == AppTab::all || songPage))
        return RenameTarget{RenameTarget::Kind::memo, ticked.first(), {}};
    if (ticked.isEmpty() && songPage) {
        const std::optional<QUuid> song = m_songs->selectedSongID();
        if (song && *song != SongsModel::looseIdeasID() && !SongsModel::specialPageIDs().contains(*song))
            return RenameTarget{RenameTarget::Kind::song, {}, *song};
    }
    return std::nullopt;
}

void AppModel::renameFromMenu()
{
    const std::optional<RenameTarget> target = renameTarget();
    if (!target)
        return;
    if (target->kind == RenameTarget::Kind::song)
        m_songs->setRenamingSongID(target->songID);
    else
        m_songs->setRenamingMemoID(target->memoID);
}

void AppModel::newSongFromMenu(bool inputBlocked)
{
    if (screen() != Screen::songs || inputBlocked)
        return;
    QSet<QString> ticked;
    for (const QString &id : m_songs->selectedMemoIDs())
        if (m_songs->memos().contains(id))
            ticked.insert(id);
    if (ticked.isEmpty()) {
        makeNewSong();
        return;
    }
    m_navigation->closeMemoScreen();
    newSongFromMemos(ticked);
}

void AppModel::makeNewSong()
{
    const Song song{QUuid::createUuid(), QStringLiteral("New song"), {}, {}, true};
    m_songs->changeUndoably([&](SortState &state) { SongsModel::addSongEdit(state, song); });
    m_navigation->closeMemoScreen();
    setDetail(std::nullopt);
    m_memoListArea->clearTicks();
    d->m_newSongCameFrom = tab();
    if (tab() != AppTab::songs)
        storeTab(AppTab::songs);
    m_songs->setSelectedSongID(song.id);
    setShowingSongPage(true);
    setNewSongToName(song.id);
    m_songs->setRenamingSongID(song.id);
}

void AppModel::newSongFromMemos(const QSet<QString> &memoIDs)
{
    QSet<QString> known;
    for (const QString &id : memoIDs)
        if (m_songs->memos().contains(id))
            known.insert(id);
    m_songs->makeSongFromMemos(known);
    const std::optional<QUuid> song = m_songs->selectedSongID();
    if (!song || known.isEmpty())
        return;
    const QList<Song> &songs = m_songs->state().songs;
    if (std::none_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == *song; }))
        return;
    m_memoListArea->setTicking(false);
    openSong(*song, true);
    setNewSongToName(*song);
    m_songs->setRenamingSongID(*song);
}

void AppModel::noteUserInput() { GiveWay::shared().noteInput(); }

bool AppModel::onProbablyNothingPage() const
{
    return screen() == Screen::songs && tab() == AppTab::songs && showingSongPage()
           && m_songs->selectedSongID() == SongsModel::nothingPageID();
}

bool AppModel::canTakeDrop() const { return vellory::canTakeDrop(screen()); }

void AppModel::takeDrop(const QStringList &paths, const std::optional<QUuid> &onto) { importModel().takeDrop(paths, onto); }

void AppModel::outsideDragEntered(int fileCount)
{
    DropOverlayState &state = DropOverlayState::shared();
    state.setTargeted(true);
    state.setCount(fileCount >= 0 ? std::optional<int>(fileCount) : std::nullopt);
}

void AppModel::outsideDragMoved(const QPointF &at) { OutsideDrop::shared().update(*this, at); }

void AppModel::outsideDragCleared()
{
    DropOverlayState::shared().clear();
    OutsideDrop::shared().leave();
}

std::optional<QUuid> AppModel::dropTargetSong() const { return OutsideDrop::shared().targetSong(); }

void AppModel::noteDragTrace(const QString &line) { OutsideDrop::shared().note(line); }

} // namespace vellory
