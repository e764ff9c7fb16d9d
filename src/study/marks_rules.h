#pragma once
// The pure rules that go with marks: chapters inserted into a list, snippets cut to their
// memo, names and note texts, and the short time texts they use.
#include "analysis/stems/chapter.h"
#include "study/marks_file.h"

#include <QList>
#include <QString>
#include <optional>

namespace vellory {

// The first `count` user-perceived characters of `text` (a flag or an accented letter made
// of several code points counts as one).
QString firstCharacters(const QString &text, int count);
// The number of user-perceived characters.
int characterCount(const QString &text);
// White space and line breaks off both ends.
QString trimmedText(const QString &text);

// "m:ss" under an hour, "h:mm:ss" from an hour on, of the nearest whole second.
QString markClockText(double seconds);

// The title, a space and the clock text of the start, first 60 characters.
QString defaultSnippetName(const QString &title, double start);
// The typed name trimmed, first 60 characters; the old name when nothing is left.
QString cleanedSnippetName(const QString &typed, const QString &keeping);
// A note's typed text: trimmed, first 500 characters.
QString cleanedNoteText(const QString &typed);

// A chapter at `time` added to `list` (see the rule in the tests): nothing changes within
// 0.5 s of either end of the memo or of another chapter; the new chapter takes the label
// of the one it splits, or `label` when the list is empty (then a chapter at 0 is made too).
QList<Chapter> addingChapter(double time, const QList<Chapter> &list, const QString &label, double length);
// Ascending by start, stable.
void sortChaptersByStart(QList<Chapter> &chapters);

// The snippet cut to a memo of `length` seconds: none when it starts within 0.1 s of the
// end or later; unchanged without a positive length.
std::optional<Snippet> cutToLength(const Snippet &snippet, std::optional<double> length);

} // namespace vellory
