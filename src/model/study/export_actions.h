#pragma once
// The app model's side of export and drag-out: the folders the app reads from, the refusal
// the user sees, the song export's items and flags, the entries of a drag. Main thread.
#include "export/drag_render.h"
#include "export/exporter.h"
#include "library/memo.h"

#include <QUuid>
#include <optional>

namespace vellory {
class Defaults;
}
#include <optional>

namespace vellory {

class AppModel;

// Each import source's folder that resolves. Read afresh each time.
QStringList importFoldersOf(AppModel &model);
// The Recordings folder when set, each import source's folder that resolves, and the data
// folder (which holds the Imported folder and every state file). Read afresh each time.
QStringList foldersReadFrom(AppModel &model);

// True (with the toast for 5 s and a log line) when `location` lies in a read folder.
bool refuseIfReadFolder(AppModel &model, const QString &location);

// Gives the exporter the read folders and the refusal (toast and log line).
void wireExporter(AppModel &model);

// The export sheet's confirm: items of one song or all, the two settings, then begin().
void startExport(AppModel &model, const std::optional<QUuid> &song);

// The settings the export's callers read: "exportFormat" is "m4a" for M4A (anything else
// is WAV); "exportEmbedsDetails" is on unless set off.
bool exportFormatIsM4A(AppModel &model);
bool exportEmbedsDetailsSetting(AppModel &model);
// The same rule read from a store: the Export page's switch shows what the exports will do.
bool exportEmbedsDetailsSetting(Defaults &defaults);

// The details of a memo as embedded in its copies; song, key and tempo only with `embed`.
ExportMetadata exportDetails(AppModel &model, const Memo &memo, const std::optional<QUuid> &song, bool embed);

// One entry per memo: its recording, the file-safe tidy name and its details.
QList<DragRender::Entry> dragEntries(AppModel &model, const QList<Memo> &memos);

// The drag self-check on the user's library: the first song with two memos, its two shortest.
bool dragExamplesHold(AppModel &model);

} // namespace vellory

namespace vellory {
// The export's launch self-checks (when "exportSelfTest" is on): one "Self test. … hold:"
// line each, then the export of the first two songs as M4A into a throw-away folder.
void runExportSelfChecks(AppModel &model, bool sortExamplesHold);
} // namespace vellory

namespace vellory {

// What a memo or song drag takes out: its render job (nothing rendered yet), one kind per
// dragging item and the label of the drag image.
struct DragPlan
{
    std::shared_ptr<DragRender> render;
    QList<DragKind> kinds;
    QString label;
};

// A drag on a memo row: every ticked memo (newest first) when the row is ticked, else the
// one memo. None while another drag out is under way.
std::optional<DragPlan> memoDragPlan(AppModel &model, const Memo &dragged);
// A drag of a song: one folder named after the song. None without memos or while a drag
// out is under way.
std::optional<DragPlan> songDragPlan(AppModel &model, const QUuid &song);

} // namespace vellory
