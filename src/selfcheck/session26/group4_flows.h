#pragma once
// Session 26's fourth group: the naming, import, markers and accent checks, in that order,
// each by its switch and claim. The full flow list puts them last.
#include "selfcheck/core/session_runner.h"

#include <QList>

namespace vellory {

QList<SessionRow> session26Group4Flows();

} // namespace vellory
