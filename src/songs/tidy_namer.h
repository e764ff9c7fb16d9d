#pragma once
// The name builder's word reading, as far as the songs model needs it: the date and time
// patterns that titles lose, the filler words, and the clean words of a title.
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory::TidyNamer {

// The ten date and time patterns, in the order they are always tried, case-insensitive.
const QList<QRegularExpression> &datePatterns();

// The 11 filler words dropped from titles ("recording", "um", …).
const QSet<QString> &fillerWords();

// The words of a text that can carry meaning, capitalised and without repeats: dates, times
// and "new recording" blanked out, camel case split, filler words, trailing numbers and
// tempo words dropped. The keep-word set does not change the result.
QStringList cleanTitleWords(const QString &text, const QSet<QString> &keep = {});

} // namespace vellory::TidyNamer
