#pragma once
// What the model's own files in the import and new-memos folders ask of the first run: they
// may not include its header, which includes theirs.
#include <QStringList>

namespace vellory {

class AppModel;

void firstRunHoldImport(AppModel &app, const QStringList &memoIDs);
void firstRunStartBuilding(AppModel &app);

} // namespace vellory
