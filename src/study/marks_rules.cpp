/*
 * Turns typed text and times into stored names, note texts and chapter lists, keeping no state
 * between calls. Names and notes are trimmed first and then cut by grapheme, so a cut never lands
 * inside an accented letter. Adding a chapter and cutting a snippet work on copies and leave the
 * caller's values alone.
 */
#include "study/marks_rules.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace vellory {

QString firstCharacters(const QString &text, int count)
{
    if (count <= 0)
        return {};
    if (text.size() <= count)
        return text; // never more characters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        // position() counts code units, which is what left() takes, so a flag of four code units
        // comes back whole for a count of 1.
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString trimmedText(const QString &text) { return text.trimmed(); }

QString markClockText(double seconds)
{
    // Rounding comes before the split into fields, so 59.6 gives "1:00" and 3599.5 gives
    // "1:00:00". NaN, infinities and negative times give "0:00".
    const qint64 whole = std::isfinite(seconds) ? qint64(std::round(seconds)) : 0;
    const qint64 s = std::max<qint64>(0, whole);
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString defaultSnippetName(const QString &title, double start)
{
    return firstCharacters(title + QLatin1Char(' ') + markClockText(start), 60);
}

QString cleanedSnippetName(const QString &typed, const QString &keeping)
{
    const QString trimmed = trimmedText(typed);
    return trimmed.isEmpty() ? keeping : firstCharacters(trimmed, 60);
}

QString cleanedNoteText(const QString &typed) { return firstCharacters(trimmedText(typed), 500); }

void sortChaptersByStart(QList<Chapter> &chapters)
{
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter &a, const Chapter &b) { return a.start < b.start; });
}

QList<Chapter> addingChapter(double time, const QList<Chapter> &list, const QString &label, double length)
{
    if (!std::isfinite(time) || time <= 0.5 || time >= length - 0.5)
        return list;
    QList<Chapter> working = list;
    sortChaptersByStart(working);
    if (working.isEmpty())
        working.append(Chapter{0, label, std::nullopt});
    // A refusal returns `list` in the order it came, not the sorted copy.
    for (const Chapter &c : working)
        if (std::abs(c.start - time) < 0.5)
            return list;
    qsizetype c = 0;
    // The sort above makes the last match the chapter being split: with starts 0, 30 and 60, a
    // time of 42.347 picks index 1 and goes in at index 2 as 42.35.
    for (qsizetype i = 0; i < working.size(); ++i)
        if (working[i].start <= time)
            c = i;
    working.insert(c + 1, Chapter{std::round(time * 100) / 100, working[c].label, std::nullopt});
    return working;
}

std::optional<Snippet> cutToLength(const Snippet &snippet, std::optional<double> length)
{
    if (!length || !(*length > 0))
        return snippet;
    // Written as a negation so that a NaN start also gives none. With a length of 10, a start of
    // 9.95 gives none, while 9.5 to 12 becomes 9.5 to 10.
    if (!(snippet.start < *length - 0.1))
        return std::nullopt;
    Snippet cut = snippet;
    cut.end = std::min(cut.end, *length);
    return cut;
}

} // namespace vellory
