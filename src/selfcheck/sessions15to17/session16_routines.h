#pragma once
// The small routines session 16's flows share: the poll of the import's "10 added." toast,
// the flows' summary notes, putting the ask-before-removing setting back, a stamp of a
// memo's file, and the big-player line in this process's notes.
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;
class Defaults;
struct Memo;

// One poll: notes a sorting screen in `sawSorting`; while `undoToken` is empty, finds the
// first toast from position `toastsBefore` on that begins with "10 added." and takes the
// token of the toast action now shown (none without one). Gives whether a token is held.
bool watchTenAddedToast(AppModel &app, bool &sawSorting, std::optional<QUuid> &undoToken, int toastsBefore);

// name + ": " + the lines joined with "; ".
void noteFlowSummary(const QString &name, const QStringList &lines);
// "Brand menu test: " + the lines joined with "; ".
void noteBrandMenuTest(const QStringList &lines);

// Puts `saved` back under askBeforeRemoving, or removes the key when nothing was saved.
void restoreAskBeforeRemoving(const std::optional<QVariant> &saved, Defaults &defaults);

// The file's size in bytes, a blank, and its last change time (ISO 8601 with
// milliseconds, UTC); none when the file is missing or unreadable.
std::optional<QString> fileStamp(const Memo &memo);
std::optional<QString> fileStampOfPath(const QString &path);

// The notes file from byte `from` on holds "big player navigation holds". The file is
// append-only and outlives the process, so `from` is where it ended when this process
// began: a line from an earlier launch never counts. A file shorter than `from` (made
// anew) is read whole; a missing or unreadable file holds nothing.
bool notesHaveBigPlayerLine(const QString &notesPath, qint64 from);
// The notes file's size now (0 when missing).
qint64 notesFileSize(const QString &notesPath);
// Where the notes file ended when this process began: noted once, by the first call of
// rememberNotesStart (the installers call it before the app is made).
void rememberNotesStart();
qint64 notesStartOfThisLaunch();

} // namespace vellory
