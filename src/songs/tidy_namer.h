#pragma once
// The fixed word lists and date patterns that naming reads titles with, and the clean words
// of a title. Lists hold lower-case words, are built once on first use and only read after;
// look a word up by its lower-cased form. Any thread.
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
// The 46 music words that are never spell-fixed and always count as known.
const QSet<QString> &musicWords();
// The 37 words that end a street name ("st", "road", …).
const QSet<QString> &streetWords();
// The role word lists, tried in this order by the title reader; they share no word.
const QSet<QString> &partWords();  // 15: intro, verse, chorus, …
const QSet<QString> &takeWords();  // 20: demo, take, version, …
const QSet<QString> &vibeWords();  // 46: jazzy, dark, chill, …
const QSet<QString> &soundWords(); // 61: vocal, piano, keys, …

// The words of a text that can carry meaning, capitalised and without repeats: dates, times
// and "new recording" blanked out, camel case split, filler words, trailing numbers and
// tempo words dropped. The keep-word set does not change the result.
QStringList cleanTitleWords(const QString &text, const QSet<QString> &keep = {});

} // namespace vellory::TidyNamer
