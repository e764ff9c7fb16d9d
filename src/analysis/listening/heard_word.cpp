#include "analysis/listening/heard_word.h"

#include <QStringList>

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
        const double at = start + double(i) * 0.4;
        line.words.append({texts[i], at, at + 0.3, 0.8});
    }
    return line;
}

QString lyricWord(const QString &text)
{
    QString kept;
    for (char32_t c : text.toLower().toUcs4()) {
        if (c == U'\'' || QChar::isLetter(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

} // namespace vellory
