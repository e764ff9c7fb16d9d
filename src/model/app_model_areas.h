#pragma once
// What the model's own files in the import folder ask of the first run: they
// may not include its header, which includes theirs.
#include <QStringList>

namespace vellory {

class AppModel;

void firstRunHoldImport(AppModel &app, const QStringList &memoIDs);

} // namespace vellory
