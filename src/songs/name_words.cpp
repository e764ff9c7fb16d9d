/*
 * Splits a name into lower-cased words in two passes. The first copies the name scalar by scalar,
 * turns "_" into a blank and adds a blank where the kind of letter or number changes. The second
 * lower-cases that text, cuts it at white space and trims each piece. Case marks some of the word
 * breaks, so it has to be read before the lower-casing.
 */
#include "songs/name_words.h"


namespace vellory {

namespace {

bool isMark(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The second test takes in characters that have an upper-case form without being lower-case
// letters by category, such as circled letters.
bool isLowerCase(char32_t c) { return QChar::isLower(c) || (QChar::toUpper(c) != c && QChar::toLower(c) == c); }
bool isUpperCase(char32_t c) { return QChar::isUpper(c) || (QChar::toLower(c) != c && QChar::toUpper(c) == c); }

bool isPunctuationOrSymbol(char32_t c) { return QChar::isPunct(c) || QChar::isSymbol(c); }

// Trims punctuation and symbols from both ends of a word, keeping combining marks with
// the character they belong to.
QString trimmedWord(const QString &word)
{
    const QList<uint> points = word.toUcs4();
    qsizetype first = 0, last = points.size();
    // Marks that follow a dropped character go with it, so no accent is left without its base.
    while (first < last && isPunctuationOrSymbol(points[first])) {
        ++first;
        while (first < last && isMark(points[first]))
            ++first;
    }
    while (last > first) {
        qsizetype base = last - 1;
        // Steps back over the marks to the character that carries them; that character decides for
        // the whole group.
        while (base > first && isMark(points[base]))
            --base;
        if (!isPunctuationOrSymbol(points[base]))
            break;
        last = base;
    }
    QString out;
    for (qsizetype i = first; i < last; ++i)
        out.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&points[i]), 1));
    return out;
}

} // namespace

QStringList nameWords(const QString &name)
{
    QString spaced;
    spaced.reserve(name.size() + 8);
    bool havePrevious = false;
    char32_t previous = 0;
    for (const uint point : name.toUcs4()) {
        const char32_t c = point;
        // `previous` stays at the base character, so an accented lower-case letter still breaks
        // before a capital.
        if (isMark(c)) { // part of the character before it
            spaced.append(QString::fromUcs4(&c, 1));
            continue;
        }
        if (c == U'_') {
            spaced.append(QLatin1Char(' '));
            previous = U' ';
            havePrevious = true;
            continue;
        }
        // "Take12" breaks before 1, but "12Final" doesn't break, since 2 is neither a letter nor
        // lower case.
        if (havePrevious && ((isLowerCase(previous) && isUpperCase(c)) ||
                             (QChar::isLetter(previous) && QChar::isNumber(c))))
            spaced.append(QLatin1Char(' '));
        spaced.append(QString::fromUcs4(&c, 1));
        previous = c;
        havePrevious = true;
    }
    QStringList words;
    QString piece;
    auto flush = [&] {
        const QString word = trimmedWord(piece);
        // A piece of punctuation alone, or the empty piece between two blanks, adds no word.
        if (!word.isEmpty())
            words.append(word);
        piece.clear();
    };
    const QString lower = spaced.toLower();
    for (const uint point : lower.toUcs4()) {
        const char32_t c = point;
        if (QChar::isSpace(c))
            flush();
        else
            piece.append(QString::fromUcs4(&c, 1));
    }
    flush();
    return words;
}

} // namespace vellory
