/*
 * Brings windows to the front, hides and shows the app, sends messages to the frame recorder, and
 * sets up synthetic drags and connections. Floating a window builds on bringing it to the front
 * and lasts until its flag is cleared again. Hiding returns the list that showing again needs, and
 * the two share a saved quit setting. The coroutines watch their window through a guarded pointer,
 * because it may be destroyed during a pause.
 */
#include "selfcheck/kit/windows.h"

#include "analysis/connections/connection.h"
#include "devtools/devmode/shot_connections.h"
#include "devtools/film/film_live.h"
#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/study/export_actions.h"
#include "platform/clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "model/windows/windows_model.h"

#include <QCursor>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {
namespace {

QString windowTrueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

void raiseAndActivate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The renders of synthetic memo drags, kept for the rest of the process as a real drag's are
// for its receiver.
std::vector<std::shared_ptr<DragRender>> &liveSyntheticDragRenders()
{
    // Nothing is taken out of this list here, so each render added stays alive after its payload
    // is deleted.
    static std::vector<std::shared_ptr<DragRender>> renders;
    return renders;
}

} // namespace

QCoro::Task<bool> bringToFront(QWidget *window)
{
    QPointer<QWidget> w = window;
    if (!w)
        co_return false;
    raiseAndActivate(w);
    // An active window skips the pause, so the rounds left pass at once: one that becomes active
    // after four pauses is reported after about 400 ms. One that never does takes about 3 s.
    for (int round = 0; round < 30; ++round) {
        if (!w)
            co_return false;
        if (w->isActiveWindow())
            continue;
        co_await pause(100);
        // Checked again after the pause, so a window that has become active meanwhile is not
        // raised once more.
        if (w && !w->isActiveWindow())
            raiseAndActivate(w);
    }
    co_return w && w->isActiveWindow();
}

QCoro::Task<> floatToFront(QWidget *window)
{
    QPointer<QWidget> w = window;
    if (!w)
        co_return;
    // The hint is set on the native window, since changing a widget's own window flags would hide
    // it. There is no handle until the native window has been made.
    if (QWindow *handle = w->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, true);
    w->raise();
    co_await bringToFront(w);
    co_await pause(300);
    if (!w)
        co_return;
    // Read after the wait, so the note tells the state the window has settled into. It is written
    // even if the window did not become active.
    const bool exposed = w->windowHandle() && w->windowHandle()->isExposed();
    harnessNote(QStringLiteral("Test window: on screen ") + windowTrueOrFalse(exposed) + QStringLiteral(", app in front ") +
                windowTrueOrFalse(QGuiApplication::applicationState() == Qt::ApplicationActive) +
                QStringLiteral(", key ") + windowTrueOrFalse(w->isActiveWindow()));
}

void windowLevelNormal(QWidget *window)
{
    if (window && window->windowHandle())
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
}

void signalFrames(const QString &label)
{
    postFramesMessage(19, label);
    harnessNote(QStringLiteral("Frames: signalled ") + label);
}

void postFramesSignal(const QString &name, int number)
{
    postFramesMessage(20, name + QLatin1Char('|') + QString::number(number));
}

QMimeData *memoDragPasteboard(const QStringList &memoIDs, AppModel &model)
{
    // The set drops repeated ids, and walking the library instead of the ids gives library order.
    // Ids the library does not have are left out.
    const QSet<QString> wanted(memoIDs.cbegin(), memoIDs.cend());
    QList<Memo> memos;
    for (const Memo &memo : model.songs().allMemos())
        if (wanted.contains(memo.id))
            memos << memo;
    const QList<DragRender::Entry> entries = dragEntries(model, memos);
    std::shared_ptr<DragRender> render = DragRender::make(entries);
    liveSyntheticDragRenders().push_back(render);
    QList<DragKind> kinds;
    QStringList refs;
    // Both lists are filled from the same entries, so they match in order and length; a memo with
    // id x gets the ref memo:x.
    for (const DragRender::Entry &entry : entries) {
        kinds << DragKind{entry.memoID, entry.fileName};
        refs << QStringLiteral("memo:") + entry.memoID;
    }
    setDragOutActive(true);
    setCurrentDragRefs(refs);
    setLastMemoDrag(LastMemoDrag{refs, Clock::shared().elapsedMs()});
    model.windows().dragShelf().show(int(entries.size()), QCursor::pos());
    // Nothing here keeps the payload, so it is the caller's to hand on or delete.
    return new DragMimeData(render, kinds);
}

namespace {
// The last-window quit as the app had it before the first of the hides still open.
std::optional<bool> g_quitOnLastWindowBeforeHide;
} // namespace

QList<QPointer<QWidget>> hideApp()
{
    // Only the first hide saves the setting. A second one before the windows show again would read
    // the false set below and lose the real value.
    if (!g_quitOnLastWindowBeforeHide)
        g_quitOnLastWindowBeforeHide = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QList<QPointer<QWidget>> hidden;
    // Windows already hidden or minimised are left out of the list, so showing the app again does
    // not bring them up.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized()) {
            hidden << window;
            window->hide();
        }
    return hidden;
}

void showAppAgain(const QList<QPointer<QWidget>> &hidden)
{
    QWidget *last = nullptr;
    // Windows destroyed since the hide are null in the list and are skipped; the last one still
    // there is raised.
    for (const QPointer<QWidget> &window : hidden)
        if (window) {
            window->show();
            last = window;
        }
    if (last) {
        last->raise();
        last->activateWindow();
    }
    // Done even when no window is left to show. Clearing the saved value lets the next hide save
    // the setting afresh.
    if (g_quitOnLastWindowBeforeHide) {
        QGuiApplication::setQuitOnLastWindowClosed(*g_quitOnLastWindowBeforeHide);
        g_quitOnLastWindowBeforeHide.reset();
    }
}

std::optional<ConnectionsFile> &framesKeptConnections()
{
    // Callers get a reference to this one slot, so what one of them stores is what the next one
    // reads.
    static std::optional<ConnectionsFile> kept;
    return kept;
}

void seedFramesConnections(AppModel &model)
{
    const std::optional<QList<Connection>> made = frameConnections(model.songs().state().songs);
    if (!made)
        return;
    // The whole file is copied and only its connections are replaced, so whatever else it holds
    // goes back unchanged.
    ConnectionsFile file = model.relations().connectionsFile();
    file.connections = *made;
    model.relations().setConnectionsFile(file);
}

} // namespace vellory
