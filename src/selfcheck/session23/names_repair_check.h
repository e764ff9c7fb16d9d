#pragma once
// The launch after a names break: the one-time names repair ran, and the library has its good
// names back name by name, with no memo moved and no song made or lost. Its verdict against
// the break's record, one report line; the flow then ends the app.
#include "model/tidy/tidy_model.h"
#include "selfcheck/session23/broken_library.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

namespace Session23Tests {

inline constexpr char kNoBrokenLibraryLine[] =
    "Names repair test: no broken library to open (run -devNamesBreak first). Holds: false";

// "3 back to their own name, 1 mended, 2 kept, 1 typed and untouched, 0 gone".
QString repairReportText(const TidyModel::NamesRepairReport &report);
// One line per entry: the old name, " is " and the song's name now ("?" without that song).
QStringList oldSongNameLines(const QMap<QString, QString> &oldSongNames, const AppModel &model);
// The entries whose memo still has exactly that display name.
QMap<QString, QString> namesStillGiven(const QMap<QString, QString> &names, const AppModel &model);
// The never-wild memos (all but the typed one) whose name is not their own title:
// "<original> shows <title>", in the memos' order.
QStringList neverWildProblems(const QList<Memo> &memos, const QString &typedID);

// The verdict's notes against a decoded record, then the report line; gives the holds flag.
bool namesRepairHolds(AppModel &model, const BrokenLibrary &record);
// Reads the record first: none (missing or undecodable) writes the single line and fails.
bool namesRepairHolds(AppModel &model);

// Waits for the Songs screen with the library loaded (240 looks, 250 ms apart), 1.5 s, then
// the verdict.
QCoro::Task<bool> session23NamesRepairFlow(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
