#pragma once

#include <QString>

namespace vellory {

// The memo list's one accessibility action: it ticks every memo the list shows.
QString selectAllAction();
// Screen readers hear a memo list as a list with the "Select all" action (installed once).
void installMemoListAccessible();

} // namespace vellory
