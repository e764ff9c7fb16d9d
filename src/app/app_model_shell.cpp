/*
 * Answers the shell's questions straight from the app model and passes its actions on, keeping no
 * copy of the state, so nothing here can go stale. The constructor joins the change signals of the
 * model and several of its components into the single changed(), which tells a listener that
 * something changed but not what. It also hangs the clipboard and the blocked-input check on the
 * model, and creates the tidy and names sources, which it owns and lends out. Feedback during a
 * drag from outside goes through shared drop state instead.
 */
#include "app/app_model_shell.h"
#include "export/exporter.h"

#include "app/app_tidy_source.h"
#include "model/tidy_model.h"

#include "model/study_actions.h"
#include "ui/memo/clipboard_counter.h"

#include <QPointer>

#include "model/app_model.h"
#include "model/finish_model.h"
#include "model/import_drop_state.h"
#include "model/import_model.h"
#include "songs/songs_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vellory {

namespace {

// Matched by name rather than cast, so the two enums may number their screens differently.
ShellModel::Screen shellScreen(vellory::Screen screen)
{
    // With no default case, a compiler can warn when a new screen isn't handled here; a value
    // outside the enumerators drops to the return below.
    switch (screen) {
    case vellory::Screen::starting: return ShellModel::Screen::starting;
    case vellory::Screen::welcome: return ShellModel::Screen::welcome;
    case vellory::Screen::greeting: return ShellModel::Screen::greeting;
    case vellory::Screen::sorting: return ShellModel::Screen::sorting;
    case vellory::Screen::songs: return ShellModel::Screen::songs;
    }
    return ShellModel::Screen::starting;
}

ShellModel::Tab shellTab(AppTab tab)
{
    switch (tab) {
    case AppTab::home: return ShellModel::Tab::home;
    case AppTab::songs: return ShellModel::Tab::songs;
    case AppTab::connections: return ShellModel::Tab::connections;
    case AppTab::heard: return ShellModel::Tab::heard;
    case AppTab::all: return ShellModel::Tab::all;
    }
    return ShellModel::Tab::home;
}

// The reverse of shellTab: a new tab needs a case in both, or it turns into home on the way
// through.
AppTab modelTab(ShellModel::Tab tab)
{
    switch (tab) {
    case ShellModel::Tab::home: return AppTab::home;
    case ShellModel::Tab::songs: return AppTab::songs;
    case ShellModel::Tab::connections: return AppTab::connections;
    case ShellModel::Tab::heard: return AppTab::heard;
    case ShellModel::Tab::all: return AppTab::all;
    }
    return AppTab::home;
}

// Every "<name>Changed" signal of `source` reaches `relay` of `target`.
void relayChanges(QObject *source, QObject *target, const QMetaMethod &relay)
{
    const QMetaObject *meta = source->metaObject();
    // Starting past QObject's own methods leaves out objectNameChanged, which would otherwise
    // match the ending. Signals inherited from classes in between are still included.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Matching is by name alone: memosChanged is relayed, while a signal with another ending
        // never causes a redraw unless it is connected separately.
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
            QObject::connect(source, method, target, relay);
    }
}

} // namespace

AppModelShell::AppModelShell(AppModel &model, QObject *parent) : ShellModel(parent), m_model(model)
{
    // The lookup needs the exact normalized signature, parentheses included; a miss gives -1 and
    // an invalid method that connects to nothing. As changed() takes no arguments, it can follow
    // signals with any parameters.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfMethod("changed()"));
    relayChanges(&m_model, this, relay);
    relayChanges(&m_model.songs(), this, relay);
    relayChanges(&m_model.songs().selection(), this, relay);
    relayChanges(&m_model.connectionsUI(), this, relay);
    // The export sheet's phase counts as a sheet up.
    relayChanges(&m_model.songExporter(), this, relay);
    // Names prepared and style picks redraw the tidy views.
    relayChanges(&m_model.tidyModel(), this, relay);
    // Both sources hold a reference to the model, and the shell hands them out as plain pointers,
    // so a caller must not keep one past the shell's life.
    m_tidy = std::make_unique<AppTidySource>(m_model);
    m_names = std::make_unique<AppNamesSource>(m_model);
    // Snippets are copied and pasted through the desktop clipboard, whose changes it counts.
    auto *clipboard = new ClipboardCounter(this);
    // The model outlives the shell, and so does this function stored in it. The counter dies with
    // the shell as its child; the guarded pointer then turns a late copy into a no-op.
    m_model.study().pasteboard.writeText = [clipboard = QPointer<ClipboardCounter>(clipboard)](const QString &text) {
        if (clipboard)
            clipboard->writeText(text);
    };
    // Reads 0 once the counter is gone.
    m_model.study().pasteboard.changeCount = [clipboard = QPointer<ClipboardCounter>(clipboard)]() -> qint64 {
        return clipboard ? clipboard->changeCount() : 0;
    };
    // Pick to finish waits while a page, a menu or an intro covers the window.
    m_model.finish().hooks().inputBlocked = [self = QPointer<AppModelShell>(this)] {
        return self && self->inputBlocked();
    };
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool AppModelShell::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application, so it sees events for objects of all kinds: the widget
    // test must come before the cast. Any top-level window counts, not just the main one, and its
    // object name goes along with the flush.
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
        m_model.flushNotes(false, watched->objectName());
    // Never consumes the event, so the window still gets its close after the notes are flushed.
    return false;
}

// Defined here because the unique_ptr members need the complete source types to delete them, and
// the header only declares those.
AppModelShell::~AppModelShell() = default;

std::optional<QString> AppModelShell::toast() const { return m_model.toast(); }

bool AppModelShell::toastCanUndo() const
{
    const std::optional<ToastAction> &action = m_model.connectionsUI().toastAction();
    // The action must belong to the toast on screen: if a later toast has a different text, the
    // earlier action's undo isn't offered for it.
    return action && action->token && m_model.toast() == action->text;
}

void AppModelShell::undoFromToast()
{
    // Taken as a copy, so the token stays valid even if undoing replaces the stored action.
    const std::optional<ToastAction> action = m_model.connectionsUI().toastAction();
    if (action && action->token)
        m_model.undoFromToast(*action->token);
}

ShellModel::Screen AppModelShell::screen() const { return shellScreen(m_model.screen()); }
ShellModel::Tab AppModelShell::tab() const { return shellTab(m_model.tab()); }
bool AppModelShell::isLoadingSongs() const { return m_model.isLoadingSongs(); }
bool AppModelShell::showingBigPlayer() const { return m_model.showingBigPlayer(); }
bool AppModelShell::showingSongPage() const { return m_model.showingSongPage(); }

void AppModelShell::setShowingBigPlayer(bool showing)
{
    // Hiding goes through closeMemoScreen, the same way out as closeMemoStudy, rather than just
    // clearing the flag.
    if (showing)
        m_model.setShowingBigPlayer(true);
    else
        m_model.closeMemoScreen();
}

bool AppModelShell::sheetShowing(Sheet sheet) const
{
    switch (sheet) {
    case Sheet::tidy: return m_model.showingTidy();
    case Sheet::feedback: return m_model.showingFeedback();
    case Sheet::import: return m_model.showingImport();
    case Sheet::whatHappened: return m_model.showingWhatHappened();
    case Sheet::wrapped: return m_model.showingWrapped();
    case Sheet::askingStopBuild: return m_model.askingStopBuild();
    case Sheet::removeConfirm: return m_model.removeRequest().has_value();
    case Sheet::newMemos: return m_model.showingNewMemos();
    case Sheet::recentlyDeleted: return m_model.showingRecentlyDeleted();
    case Sheet::deletedWarning: return m_model.showingDeletedWarning();
    case Sheet::looksEmpty: return m_model.showingLooksEmpty();
    }
    return false;
}

void AppModelShell::setSheetShowing(Sheet sheet, bool showing)
{
    switch (sheet) {
    case Sheet::tidy: m_model.setShowingTidy(showing); break;
    case Sheet::feedback: m_model.setShowingFeedback(showing); break;
    case Sheet::import: m_model.setShowingImport(showing); break;
    case Sheet::whatHappened: m_model.setShowingWhatHappened(showing); break;
    case Sheet::wrapped: m_model.setShowingWrapped(showing); break;
    case Sheet::askingStopBuild: m_model.setAskingStopBuild(showing); break;
    case Sheet::removeConfirm:
        // A confirmation is asked for with its memos; the shell can only close it.
        if (!showing)
            m_model.setRemoveRequest(std::nullopt);
        break;
    case Sheet::newMemos:
        // Opening sets a flag, but closing has a call of its own in the model.
        if (!showing)
            m_model.closeNewMemos(false);
        else
            m_model.setShowingNewMemos(true);
        break;
    case Sheet::recentlyDeleted: m_model.setShowingRecentlyDeleted(showing); break;
    case Sheet::deletedWarning: m_model.setShowingDeletedWarning(showing); break;
    case Sheet::looksEmpty: m_model.setShowingLooksEmpty(showing); break;
    }
}

bool AppModelShell::sheetUp() const
{
    const AppModel &m = m_model;
    // These count on whatever screen is showing.
    if (m.showingTidy() || m.showingFeedback() || m.showingImport() || m.showingWhatHappened() ||
        m.showingWrapped() || m.removeRequest() || m.showingNewMemos() || m.showingRecentlyDeleted() ||
        m.showingDeletedWarning() || m.showingLooksEmpty())
        return true;
    if (m.screen() != vellory::Screen::songs)
        return false;
    // These count only on the songs screen. An open detail counts as a sheet in a narrow window;
    // in a wide one it doesn't.
    return m.exportOpen() || m.confirmingResort() || (m.detail() && m.narrowWindow());
}

bool AppModelShell::introUp() const { return m_model.introUp(); }

qint64 AppModelShell::shownConnections() const
{
    // Stays 0 until the connections are ready, even if the file already holds some.
    return m_model.connectionsReady() ? m_model.connectionsFile().connections.size() : 0;
}

bool AppModelShell::hasMemos() const { return !m_model.songs().memos().isEmpty(); }
bool AppModelShell::canUndo() const { return m_model.songs().canUndo(); }

bool AppModelShell::hasDoneMoment() const
{
    // Needs both: 19 memos give false however many songs there are, and 20 give true only once at
    // least one song exists.
    return m_model.songs().allMemos().size() >= 20 && !m_model.songs().state().songs.isEmpty();
}

// The first build's bookkeeping and the rename target belong to screens not built yet.
bool AppModelShell::recentlyFinishedFirstListen() const { return false; }
bool AppModelShell::canRename() const { return false; }

void AppModelShell::launch() { m_model.launch(); }
void AppModelShell::showTab(Tab tab) { m_model.showTab(modelTab(tab)); }
void AppModelShell::undo() { m_model.songs().undo(); }
void AppModelShell::askExport() { m_model.askExport(std::nullopt); }
void AppModelShell::newSongFromMenu() {}
void AppModelShell::renameFromMenu() {}
void AppModelShell::backFromSongPage() { m_model.backFromSongPage(); }
void AppModelShell::closeMemoStudy() { m_model.closeMemoScreen(); }
void AppModelShell::startTour() {}
void AppModelShell::checkForUpdates() {}

bool AppModelShell::selectionShowing() const
{
    return m_model.screen() == vellory::Screen::songs && !m_model.songs().selectedMemoIDs().isEmpty();
}

TidyShellSource *AppModelShell::tidyViews() { return m_tidy.get(); }
NamesPageSource *AppModelShell::namesPage() { return m_names.get(); }

bool AppModelShell::sidePanelOpen() const { return m_model.detail().has_value(); }
bool AppModelShell::narrowWindow() const { return m_model.narrowWindow(); }

void AppModelShell::takeDrop(const QStringList &paths, const std::optional<QUuid> &onto)
{
    // The target song matters only on the songs screen; on the others `onto` is ignored and the
    // files are simply imported.
    if (m_model.screen() == vellory::Screen::songs)
        m_model.importModel().takeDrop(paths, onto);
    else
        m_model.importModel().importDroppedFiles(paths);
}

void AppModelShell::outsideDragEntered(int fileCount)
{
    DropOverlayState &state = DropOverlayState::shared();
    state.setTargeted(true);
    // A negative count means unknown and clears the number; 0 is kept as a real count.
    state.setCount(fileCount >= 0 ? std::optional<int>(fileCount) : std::nullopt);
}

void AppModelShell::outsideDragMoved(const QPointF &at)
{
    OutsideDrop::shared().update(m_model, at);
}

void AppModelShell::outsideDragCleared()
{
    // Entering and moving fill two separate states, so both have to be reset or one would keep
    // showing a finished drag.
    DropOverlayState::shared().clear();
    OutsideDrop::shared().leave();
}

void AppModelShell::noteDragTrace(const QString &line) { OutsideDrop::shared().note(line); }

std::optional<QUuid> AppModelShell::dropTargetSong() const
{
    return OutsideDrop::shared().targetSong();
}

} // namespace vellory
