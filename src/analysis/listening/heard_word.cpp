/*
 * Builds lines of sung words from a recogniser's word lists, joins a line back into text, and
 * reduces a word to its bare lower-case letters. The functions share no state. Line building
 * leaves each word's text as it came, and `lyricWord` is a separate step that a caller applies to
 * single words.
 */
#include "analysis/listening/heard_word.h"

#include <algorithm>

#include <QStringList>
#include <QTextBoundaryFinder>

namespace vellory {

QString HeardLine::text() const
{
    QStringList texts;
    texts.reserve(words.size());
    for (const HeardWord &word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

QList<HeardLine> HeardLine::lines(const QList<QList<HeardWord>> &wordLists)
{
    QList<HeardLine> lines;
    for (const QList<HeardWord> &list : wordLists) {
        HeardLine current;
        for (const HeardWord &word : list) {
            if (word.confidence < kMinimumConfidence)
                continue;
            // The gap runs from the end of the last kept word, so a skipped word inside a pause
            // does not bridge it. With that end at 2.0 s, a word starting at 3.0 s stays on the
            // line and one at 3.1 s opens the next.
            if (!current.words.isEmpty() && word.start - current.words.last().end > kLineGapSeconds) {
                lines.append(current);
                current.words.clear();
            }
            current.words.append(word);
        }
        if (!current.words.isEmpty())
            lines.append(current);
    }
    return lines;
}

HeardLine HeardLine::example(const QString &text, double start)
{
    HeardLine line;
    const QStringList texts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // With a start of 2, the second word runs from 2.4 to 2.7 s, so the 0.1 s gaps never reach
        // a line break.
        const double at = start + double(i) * 0.4;
        line.words.append({texts[i], at, at + 0.3, 0.8});
    }
    return line;
}

QString lyricWord(const QString &text)
{
    // Plain ASCII, as recognised words nearly always are: one character is one letter.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QString kept;
        kept.reserve(text.size());
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                kept.append(QChar(char16_t(u + (u'a' - u'A'))));
            else if ((u >= u'a' && u <= u'z') || u == u'\'')
                kept.append(c);
        }
        return kept;
    }
    // Whole characters as a reader sees them: an accent typed as a mark after its letter,
    // or a vowel sign of another script, stays with the letter it belongs to.
    const QString lowered = text.toLower();
    QString kept;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lowered);
    for (qsizetype from = 0; from < lowered.size();) {
        qsizetype to = graphemes.toNextBoundary();
        // The finder gives -1 when no boundary is left; taking the rest of the text keeps the loop
        // moving forward.
        if (to <= from)
            to = lowered.size();
        // Read as UTF-32 so a letter stored as a surrogate pair is tested whole. The first code
        // point decides for its marks too: a letter keeps them, anything else is dropped with
        // them.
        const char32_t first = QStringView(lowered).mid(from, to - from).toUcs4().value(0);
        if (first == U'\'' || QChar::isLetter(first))
            kept.append(QStringView(lowered).mid(from, to - from));
        from = to;
    }
    return kept;
}

} // namespace vellory
