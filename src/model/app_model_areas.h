#pragma once
// What the model's own files in sub-folders ask of an area whose header includes theirs: the
// links made by hand ask the relations for the shown connections and the kept ones.
#include "analysis/connections/connection.h"

#include <QList>

namespace vellory {

class AppModel;

QList<Connection> shownConnectionsOf(AppModel &app);
const ConnectionsFile &connectionsFileOf(AppModel &app);
void setConnectionsFileOf(AppModel &app, const ConnectionsFile &file);

} // namespace vellory
