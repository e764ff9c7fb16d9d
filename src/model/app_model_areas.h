#pragma once
// What the model's own files in sub-folders ask of an area whose header includes theirs: the
// links made by hand ask the relations for the shown connections and the kept ones, and the
// tidy names ask listening what it found of a memo.
#include "analysis/connections/connection.h"
#include "analysis/features/analysis_result.h"
#include "library/memo.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace vellory {

class AppModel;

QList<Connection> shownConnectionsOf(AppModel &app);
const ConnectionsFile &connectionsFileOf(AppModel &app);
void setConnectionsFileOf(AppModel &app, const ConnectionsFile &file);
std::optional<AnalysisResult> analysisOf(AppModel &app, const Memo &memo);
QStringList labelsOf(AppModel &app, const Memo &memo);

} // namespace vellory
