#pragma once
#include <QString>
#include <QStringList>

namespace vellory {

// The words of a memo or song name, lower-cased: "_" counts as a blank, a word breaks
// where a lower-case letter meets an upper-case one and where a letter meets a number
// (not a number a letter), and punctuation and symbols are trimmed from each word's
// ends. "PorchLight_Take12Final" gives porch, light, take, 12final.
QStringList nameWords(const QString &name);

} // namespace vellory
