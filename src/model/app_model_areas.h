#pragma once
// What the model's own files in sub-folders ask of an area whose header includes theirs: the
// import folder asks the first run, the links made by hand ask the relations for the shown
// connections, the import asks listening for its rounds and the junk reasons.
#include "analysis/connections/connection.h"

#include <QList>
#include <QStringList>

namespace vellory {

class AppModel;

void firstRunHoldImport(AppModel &app, const QStringList &memoIDs);
QList<Connection> shownConnectionsOf(AppModel &app);
int listeningConnectionsRound(AppModel &app);
void listeningRefreshJunkReasons(AppModel &app);

} // namespace vellory
