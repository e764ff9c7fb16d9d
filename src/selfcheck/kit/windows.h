#pragma once
// Bringing a check's window forward, hiding the app and showing it again, the frame recorder's signals and a synthetic memo drag.
// Main thread.
#include "analysis/connections/connection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QMimeData;
class QWidget;

namespace vellory {

class AppModel;

// Raises and activates the window, then looks 30 times, 100 ms apart while it is not the
// active window (raising it again each time); gives whether it is.
QCoro::Task<bool> bringToFront(QWidget *window);
// Keeps the window above others, brings it to the front, waits 300 ms and notes "Test
// window: on screen …, app in front …, key …". The check puts it back at its end.
QCoro::Task<> floatToFront(QWidget *window);
// Puts a window floated to the front back among the others.
void windowLevelNormal(QWidget *window);
// Hiding the app: every shown top-level window is hidden, and the app must not quit for it
// (the quit on the last window's close is held off until they show again). Gives the windows
// hidden, for showAppAgain.
QList<QPointer<QWidget>> hideApp();
// Shows those windows again (raising the last one) and lets the last-window quit act again.
void showAppAgain(const QList<QPointer<QWidget>> &hidden);

// Signals the frame recorder with the label (".s19.frames") and notes "Frames: signalled ".
void signalFrames(const QString &label);
// Signals the frame recorder with name + "|" + number (".s20.frames").
void postFramesSignal(const QString &name, int number);

// The payload a drag of those memos (library order, each once) offers, set up as a real memo
// drag sets the app up: the drag out under way (the caller ends it), its refs and the last
// drag recorded, the drag shelf shown for their count. Its render is kept for the process.
QMimeData *memoDragPasteboard(const QStringList &memoIDs, AppModel &model);

// Puts the frame recorder's six made-up connections (frameConnections) in the model's
// connections (the revision moves on); nothing is written to disk. Fewer than 4 songs:
// nothing changes.
void seedFramesConnections(AppModel &model);
// The user's connections file as the first frames check of this process found it, before it
// put the made-up ones in; none until that check has run. The Lists test starts from it.
std::optional<ConnectionsFile> &framesKeptConnections();

} // namespace vellory
