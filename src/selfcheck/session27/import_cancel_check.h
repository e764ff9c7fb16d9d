#pragma once
// The import cancel check and its relaunch half. The first imports a folder into a heard
// library, opens the building screen on its listen, stops it with real clicks on Cancel and
// on Stop building, and checks that only the import's memos went and everything else is as
// it was; it hands the memo count and the sort across the relaunch. The second, at the next
// launch, checks that the library still holds what it held before the import and that
// nothing is listening. Main thread.
#include "selfcheck/session27/build_flow_probes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What the library and its folders hold, taken before the import and again after the stop.
struct ImportCancelRecord
{
    QSet<QString> memoIDs;
    QByteArray sort;
    QList<QUuid> places;
    QSet<QString> removed;
    QHash<QString, QString> names;
    QStringList importListing;
    QStringList recordingsListing;
};
ImportCancelRecord importCancelRecord(const AppModel &app, const std::optional<QString> &importFolder);

// The lines, each from what it judges.
FlowNote importTakenUpNote(qsizetype memosBefore, qsizetype memosNow, bool listening, bool importInHand);
FlowNote importBuildingScreenNote(bool onBuildingScreen, bool canStop);
FlowNote importClicksNote(bool clicked, bool handsEmpty, qint64 msSinceStop);
FlowNote importBackNote(bool back, bool phaseIdle);
FlowNote importMemosNote(const ImportCancelRecord &before, const ImportCancelRecord &after);
FlowNote importSortNote(const ImportCancelRecord &before, const ImportCancelRecord &after);
FlowNote importRestNote(const ImportCancelRecord &before, const ImportCancelRecord &after);
FlowNote importFilesNote(const ImportCancelRecord &before, const ImportCancelRecord &after);
// The relaunch half's first line: the stored count (0 when missing) and sort against now.
FlowNote importRelaunchNote(qint64 storedCount, const std::optional<QByteArray> &storedSort, qsizetype memosNow,
                            const QByteArray &sortNow);

// The checks: they report "Import cancel test" and "Import cancel relaunch test".
QCoro::Task<bool> importCancelCheck(AppModel &app);
QCoro::Task<bool> importCancelRelaunchCheck(AppModel &app);

} // namespace vellory
