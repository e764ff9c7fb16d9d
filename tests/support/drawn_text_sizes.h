#pragma once
// The size every text of a window is drawn at: labels, buttons and fields as well as texts a
// view paints itself, as its runs of text give them.
#include "support/text_runs.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vellory::test {

// Text -> the sizes (in pixels, after the painter's transform) it is drawn at, smallest first.
using DrawnTextSizes = QHash<QString, QList<double>>;

// Every text `widget` and what it holds draw as they stand on screen now.
inline DrawnTextSizes drawnTextSizes(QWidget *widget)
{
    DrawnTextSizes sizes;
    for (const TextRun &run : textRunsOf(widget))
        sizes[run.text.simplified()].append(std::round(run.pixels * 100) / 100);
    for (QList<double> &each : sizes)
        std::sort(each.begin(), each.end());
    return sizes;
}

// The texts drawn at both sizes that did not grow by at least `least` times from the first
// to the second, each with its two sizes: "text (12 -> 12)".
inline QStringList textsThatDidNotGrow(const DrawnTextSizes &before, const DrawnTextSizes &after, double least)
{
    QStringList stayed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto found = after.constFind(it.key());
        if (found == after.cend())
            continue;
        // The same text drawn at several sizes: smallest to smallest, largest to largest.
        const bool grew = found->first() >= it->first() * least - 0.01 && found->last() >= it->last() * least - 0.01;
        if (!grew)
            stayed << QStringLiteral("\"%1\" (%2 -> %3)").arg(it.key()).arg(it->last()).arg(found->last());
    }
    stayed.sort();
    return stayed;
}

} // namespace vellory::test
