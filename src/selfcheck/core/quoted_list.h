#pragma once
// The one way result lines print a list of texts: "[\"A\", \"B\"]", "[]" for none.
#include <QString>
#include <QStringList>

namespace vellory {

QString quotedList(const QStringList &items);

} // namespace vellory
