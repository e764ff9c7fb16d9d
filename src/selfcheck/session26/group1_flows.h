#pragma once
// Session 26's first group: the real menu, click-sound, demo-press, new-song Escape,
// remove-split and dead-behind checks, in that order, each by its switch and claim. The
// full flow list puts them first.
#include "selfcheck/core/session_runner.h"

#include <QList>

namespace vellory {

QList<SessionRow> session26Group1Flows();

} // namespace vellory
