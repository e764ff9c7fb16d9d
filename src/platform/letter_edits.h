#pragma once
#include <QString>

namespace vellory {

// The fewest single characters put in, left out or changed that make `a` into `b` (UTF-16 code units).
int letterEdits(const QString &a, const QString &b);

} // namespace vellory
