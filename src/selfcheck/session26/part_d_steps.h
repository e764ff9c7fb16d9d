#pragma once
// The Part D check's steps, each a stretch of the one run on the user's real library: what
// the run holds from its start to its end, the steps in their order, and the two routines
// that keep the run's export and its undos from reaching what is not the check's own.
// Main thread.
#include "library/memo.h"
#include "platform/result.h"
#include "songs/song.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class Player;
class SongsModel;
class UndoFloor;
namespace Session24Tests {
class Checks;
}

struct PartDRun
{
    AppModel &app;
    Session24Tests::Checks &checks;
    QPointer<QWidget> window;
    Song song;
    QList<Memo> memos; // the song's, oldest first
    Memo memo;         // the first of them
    Memo other;        // the second
    Player *player = nullptr; // the real player; none in a build without one
    QSet<QString> idsBeforeRemoving;
    std::optional<QVariant> askKept; // "askBeforeRemoving" before the export step set it
};

// What the steps share: "true" or "false"; a mark's centre clicked in `window` when the
// mark is registered (gives whether it was); the mark waits by a plain name.
QString partDTF(bool value);
QCoro::Task<bool> clickMarkIn(const char *id, QWidget *window);
QCoro::Task<bool> markShows(const char *id, double seconds);
QCoro::Task<bool> markGoes(const char *id, double seconds);

QCoro::Task<> partDClearInSong(PartDRun &run);      // step 14
QCoro::Task<> partDInfoAboveRemove(PartDRun &run);  // step 15
QCoro::Task<> partDNoteFlagMenu(PartDRun &run);     // step 16
QCoro::Task<> partDLoopHeading(PartDRun &run);      // step 20H
QCoro::Task<> partDSlidersStay(PartDRun &run);      // steps 20G and 20I
QCoro::Task<> partDBigChangeCard(PartDRun &run);    // step 17
QCoro::Task<> partDBuildingButtons(PartDRun &run);  // step 20C
QCoro::Task<> partDSettingsForward(PartDRun &run);  // step 20J
QCoro::Task<> partDMiniPlayerName(PartDRun &run);   // step 20L
QCoro::Task<> partDExportOneSong(PartDRun &run);    // step 20M
QCoro::Task<> partDRemoveAndUndo(PartDRun &run);    // step 20N

// Where one song's export goes: a fresh folder of our own in the private temporary folder,
// never a name another user could have made first.
Result<QString> makeExportFolder();
struct ExportedFiles
{
    int files = 0;
    QStringList folders; // the folders directly holding them, first met first
};
// The files under `root`, hidden entries skipped; a link is never followed.
ExportedFiles exportedFiles(const QString &root);

// The removal step's undos: while the memos differ from `found` and the history holds a
// step newer than `floor`, undo, at most `limit` times; gives how many. A step the user
// made before the check is never taken back.
QCoro::Task<int> undoBackToFound(SongsModel &songs, const UndoFloor &floor, QSet<QString> found, int limit);
QSet<QString> memoIDSet(const SongsModel &songs);

} // namespace vellory
