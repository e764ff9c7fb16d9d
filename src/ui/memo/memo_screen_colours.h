#pragma once
// The two fixed colours of the memo screen's tab box and everything drawn on it: the same
// in the light and the dark appearance.
#include <QColor>

namespace vellory {

inline QColor memoScreenNavy() { return QColor(14, 20, 48); }     // #0E1430
inline QColor memoScreenCream() { return QColor(245, 238, 221); } // #F5EEDD

} // namespace vellory
