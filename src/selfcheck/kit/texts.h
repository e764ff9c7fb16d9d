#pragma once
// Short texts and measures that go into check notes. Pure functions.
#include "selfcheck/examples/machine_text.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory {

struct Chapter;

// "never", or the seconds in whole milliseconds (halves away from zero) and " ms".
QString msText(std::optional<double> seconds);
// "0 s Vocals, 89 s Music*": each start cut to whole seconds, soft chapters starred.
QString chaptersText(const QList<Chapter> &chapters);
// "none", or red, green and blue with two decimals ("1.00 0.00 0.00").
QString colourText(const std::optional<QColor> &colour);

// ["a", "b \"c\""]: each text in double quotes (a quote or backslash inside takes a
// backslash before it), ", " between them, in square brackets; [] for none.
QString textListLiteral(const QStringList &texts);

// The share of true flags (one per 50 ms) from `from` to `to` seconds; -1 when the stretch
// holds no flag.
double flaggedShare(const std::vector<bool> &flags, double from, double to);

// The list without its "Your parts" entries; the non-empty entries of a stretch.
QStringList withoutYourParts(const QStringList &titles);
QStringList nonEmptyLines(const QStringList &lines);

} // namespace vellory
