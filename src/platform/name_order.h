#pragma once
#include <QCollatorSortKey>
#include <QString>

namespace vellory {

// Names in the order file browsers use: case set aside, digits by value, the user's
// locale (English when the process runs in the plain C locale).
bool nameComesFirst(const QString &a, const QString &b);
// The same order as a key made once per name: comparing two keys answers as nameComesFirst.
QCollatorSortKey nameOrderKey(const QString &name);

} // namespace vellory
