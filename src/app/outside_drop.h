#pragma once
#include <QPointF>
#include <QStringList>
#include <QUuid>
#include <optional>

class QMimeData;

namespace vellory {

class AppModel;

// Files dropped on the main window from other apps go to the model's import entry.
// The app's own drags (they come from inside the process or carry a memo reference)
// and files the app rendered into its private temporary folder never count.

// True for a file inside our private temporary folder. The user's own files under the
// shared temporary folder are theirs, whatever their names.
bool isOwnTemporaryFile(const QString &path);
QStringList withoutOwnTemporaryFiles(const QStringList &paths);

// Whether a drag counts as coming from outside: not the app's own, not over the
// Probably nothing page, and the page not covered.
bool isOutsideDrag(const AppModel &model, const QMimeData *data, bool fromThisApp);
// Whether the drop would be taken (outside, and the screen can take files).
bool acceptsDrop(const AppModel &model, const QMimeData *data, bool fromThisApp);
// The local files a drag carries, in its order.
QStringList droppedPaths(const QMimeData *data);
// Hands the dropped local file locations over (folders and links included: the
// import side judges them), with the song they were dropped on; web addresses and our own
// temporary files are left out. Returns whether anything was handed over.
bool performDrop(AppModel &model, const QMimeData *data, bool fromThisApp,
                 const std::optional<QUuid> &onto = std::nullopt);

// One drag over the window, step by step, as the import side follows it. Each step tells
// the model and writes its line to the drag trace ("validate true", "entered 412,288 outside
// true files true", "updated", "exited"); `at` is the pointer in the window. Enter and move
// answer whether a drop would be taken; the drop clears the overlay whatever the outcome.
bool outsideDragEnter(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at);
bool outsideDragMove(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at);
void outsideDragExit(AppModel &model);
bool outsideDragDrop(AppModel &model, const QMimeData *data, bool fromThisApp, QPointF at);

} // namespace vellory
