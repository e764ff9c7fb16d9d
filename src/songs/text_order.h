#pragma once
// How texts of the songs model compare: canonically equivalent texts are equal, and texts
// are ordered code point by code point on their composed form, with no locale (so upper
// case comes before lower case). Qt compares UTF-16 units, which differs above U+D7FF.
#include "library/canonical_text.h"

#include <QString>
#include <QStringList>

namespace vellory {

// Canonical equivalence.
bool sameText(const QString &a, const QString &b);

// Negative, zero or positive as `a` comes before, with or after `b`.
int compareText(const QString &a, const QString &b);

inline bool textLess(const QString &a, const QString &b) { return compareText(a, b) < 0; }

// The user-perceived characters (extended grapheme clusters) of a text, in order.
QStringList characters(const QString &text);

} // namespace vellory
