#pragma once
#include <QStringList>

class QMimeData;

namespace vellory {

class ShellModel;

// Files dropped on the main window from other apps go to the model's import entry.
// The app's own drags (they come from inside the process or carry a memo reference)
// and files the app rendered into its private temporary folder never count.

// The app's own memo-reference drag type: the bundle identifier + ".memo-ref".
QString memoRefMimeType();
// True for a file inside our private temporary folder. The user's own files under the
// shared temporary folder are theirs, whatever their names.
bool isOwnTemporaryFile(const QString &path);
QStringList withoutOwnTemporaryFiles(const QStringList &paths);

// Whether a drag counts as coming from outside: not the app's own, not over the
// Probably nothing page, and the page not covered.
bool isOutsideDrag(const ShellModel &model, const QMimeData *data, bool fromThisApp);
// Whether the drop would be taken (outside, and the screen can take files).
bool acceptsDrop(const ShellModel &model, const QMimeData *data, bool fromThisApp);
// Hands the dropped local file locations over (folders and links included: the
// import side judges them); web addresses and our own temporary files are left out.
// Returns whether anything was handed over.
bool performDrop(ShellModel &model, const QMimeData *data, bool fromThisApp);

} // namespace vellory
