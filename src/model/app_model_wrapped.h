#pragma once
// The year in review's numbers worked out from the app model's library, songs and
// listening results. Main thread only.
#include "model/wrapped/wrapped_stats.h"

#include <QList>
#include <optional>

namespace vellory {

class AppModel;

// The numbers of one year (none: all time), worked out afresh from the library.
WrappedStats wrappedStats(AppModel &model, std::optional<int> year);
// The calendar years with at least one memo that is neither removed, "Probably nothing" nor
// damaged, newest first.
QList<int> wrappedYears(AppModel &model);

} // namespace vellory
