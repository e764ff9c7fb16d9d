#pragma once
// What the model's own files in sub-folders ask of an area whose header includes theirs: the
// links made by hand ask the relations for the shown connections.
#include "analysis/connections/connection.h"

#include <QList>

namespace vellory {

class AppModel;

QList<Connection> shownConnectionsOf(AppModel &app);

} // namespace vellory
