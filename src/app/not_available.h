#pragma once
#include <QString>

namespace vellory {

// The one answer for behaviours the window manager owns on Linux: taking the first
// click of an inactive window and reordering windows around the app menu. It returns
// the reason; the self-checks that depend on them write it as a skip line.
QString notAvailableHere(const QString &behaviour);
// The same answer for a behaviour that cannot exist here for another `reason`.
QString notAvailableHere(const QString &behaviour, const QString &reason);

} // namespace vellory
