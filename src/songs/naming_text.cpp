/*
 * Classifies code points, counts and capitalises characters, reads whole numbers, puts blanks
 * between run-together words, and looks for digits and dates in titles. Positions are UTF-16
 * units, so the helpers join surrogate pairs wherever a character outside the basic plane could
 * matter. The three blankBefore functions share one pass, withBlanks, and differ only in the rule
 * they hand it. ASCII takes short paths, with Qt and ICU tables asked for the rest. The only state
 * kept is a compiled pattern.
 */
#include "songs/naming_text.h"

#include "songs/text_order.h"
#include "songs/tidy_namer.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <unicode/uchar.h>

namespace vellory::naming {

// ASCII answered at once: titles are mostly ASCII, and a title may be a million letters long.
bool isAsciiLetterPoint(char32_t c) { return (c | 0x20) >= U'a' && (c | 0x20) <= U'z'; }

bool isMark(char32_t c)
{
    if (c < 0x80)
        return false;
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isLetter(char32_t c) { return c < 0x80 ? isAsciiLetterPoint(c) : c < 0x110000 && QChar::isLetter(c); }
bool isNumber(char32_t c) { return c < 0x80 ? c >= U'0' && c <= U'9' : c < 0x110000 && QChar::isNumber(c); }
// Marks count too, so a letter written as "e" plus a combining accent isn't cut in two at the
// accent.
bool isAlphanumeric(char32_t c) { return isLetter(c) || isNumber(c) || isMark(c); }
bool isUpperCase(char32_t c) { return c < 0x110000 && u_isUUppercase(UChar32(c)); }
// The Unicode lowercase property also covers some symbols and marks, such as circled small
// letters; isLetter keeps those out.
bool isLowerCaseLetter(char32_t c) { return c < 0x110000 && u_isULowercase(UChar32(c)) && isLetter(c); }

std::u32string codePoints(const QString &text)
{
    std::u32string out;
    // Units are an upper bound, as each surrogate pair becomes one code point.
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            // A lone surrogate is kept as its own value, so fromCodePoint can give the same unit
            // back.
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString fromCodePoint(char32_t c)
{
    if (c >= 0x10000 && c < 0x110000) {
        const QChar pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(c)));
}

bool hasLetter(const QString &text)
{
    for (const char32_t c : codePoints(text))
        if (isLetter(c))
            return true;
    return false;
}

bool hasNumber(const QString &text)
{
    for (const char32_t c : codePoints(text))
        if (isNumber(c))
            return true;
    return false;
}

qsizetype characterCount(const QString &text)
{
    // Counted without making each character's text: a title may be a million letters long.
    // Below U+0300 every unit is a character of its own, but for CR LF.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; }))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0, start = 0;
    while (finder.toNextBoundary() != -1) {
        // Counts only when the boundary has moved on, so no empty stretch is taken for a
        // character. "e" plus U+0301 is two units but counts as 1.
        if (finder.position() > start)
            ++count;
        start = finder.position();
    }
    return count;
}

QString firstUpper(const QString &word)
{
    if (word.isEmpty())
        return word;
    // The second unit is checked because a combining mark, from U+0300 up, would belong to the
    // first character; such words take the slower path below.
    if (word[0].unicode() < 0x80 && (word.size() == 1 || word[1].unicode() < 0x300))
        return QString(word[0].toUpper()) + word.mid(1);
    const QString first = characters(word).value(0);
    // Upper-casing can lengthen the text ("ß" becomes "SS"), so the rest is cut by the length of
    // the original character, not of the result.
    return first.toUpper() + word.mid(first.size());
}

std::optional<qint64> wholeNumber(const QString &word, bool allowSign)
{
    qsizetype i = 0;
    if (allowSign && !word.isEmpty() && (word[0] == QLatin1Char('+') || word[0] == QLatin1Char('-')))
        i = 1;
    if (i >= word.size())
        return std::nullopt;
    // Digits are checked by hand because toLongLong would also accept a sign or surrounding
    // blanks. "007" gives 7; "+5" gives 5 only with allowSign; a bare sign or an empty word gives
    // nothing.
    for (qsizetype j = i; j < word.size(); ++j)
        if (word[j] < QLatin1Char('0') || word[j] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    // With only digits left, this catches values beyond 64 bits, such as 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {

bool isAsciiSmall(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }
bool isAsciiCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isAsciiLetter(QChar c) { return isAsciiSmall(c) || isAsciiCapital(c); }
// Narrower than isNumber: digits of other scripts pass, but fractions such as "½" and Roman
// numeral signs do not.
bool isDecimalDigit(char32_t c)
{
    return c < 0x80 ? c >= U'0' && c <= U'9' : c < 0x110000 && QChar::category(c) == QChar::Number_DecimalDigit;
}

// The code point that starts at unit i, and the one that ends there.
char32_t pointFrom(const QChar *units, qsizetype i, qsizetype size)
{
    if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(units[i], units[i + 1]);
    return units[i].unicode();
}
char32_t pointTo(const QChar *units, qsizetype i)
{
    if (units[i].isLowSurrogate() && i > 0 && units[i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(units[i - 1], units[i]);
    return units[i].unicode();
}

// The text with a blank before each unit where `joins(units, i, size)` holds, in one pass;
// the text itself when there is none.
template <class Joins>
QString withBlanks(const QString &text, Joins joins)
{
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    QString out;
    qsizetype copied = 0;
    // The rule always sees the original units, so a blank already added can't change a later
    // decision. `copied` marks where the part not yet written to `out` begins.
    for (qsizetype i = 0; i < size; ++i) {
        if (!joins(units, i, size))
            continue;
        if (out.isNull())
            out.reserve(size + size / 4 + 1);
        out.append(QStringView(units + copied, i - copied)).append(QLatin1Char(' '));
        copied = i;
    }
    if (out.isNull())
        return text;
    return out.append(QStringView(units + copied, size - copied));
}

} // namespace

// Two small letters must come before the capital: "VelvetSky" becomes "Velvet Sky", while "McCoy"
// and "BPM" stay whole.
QString blankBeforeCapitalAfterSmall(const QString &text)
{
    return withBlanks(text, [](const QChar *u, qsizetype i, qsizetype) {
        return i >= 2 && isAsciiCapital(u[i]) && isAsciiSmall(u[i - 1]) && isAsciiSmall(u[i - 2]);
    });
}

// Three ASCII letters must come before the digit, so "Chorus3" becomes "Chorus 3" but "Am7" stays.
// In "Take12" only the 1 gets a blank, since the 2 follows a digit.
QString blankBeforeDigitAfterLetters(const QString &text)
{
    return withBlanks(text, [](const QChar *u, qsizetype i, qsizetype size) {
        return i >= 3 && isDecimalDigit(pointFrom(u, i, size)) && isAsciiLetter(u[i - 1]) && isAsciiLetter(u[i - 2])
            && isAsciiLetter(u[i - 3]);
    });
}

// Parts a capitalised word from a number before it, letting up to two small letters stand between:
// "3Chorus" becomes "3 Chorus" and "2ndVerse" becomes "2nd Verse". "92BPM" stays, as no small
// letter follows its B.
QString blankBeforeWordAfterDigit(const QString &text)
{
    return withBlanks(text, [](const QChar *u, qsizetype i, qsizetype size) {
        if (!isAsciiCapital(u[i]) || i + 1 >= size || !isAsciiSmall(u[i + 1]))
            return false;
        qsizetype before = i - 1; // the unit before the small letters, at most two of them
        // Stops after three small letters, which is already too many, so a long run of them isn't
        // walked again for each capital.
        while (before >= 0 && i - 1 - before < 3 && isAsciiSmall(u[before]))
            --before;
        return before >= 0 && i - 1 - before <= 2 && isDecimalDigit(pointTo(u, before));
    });
}

bool holdsDecimalDigit(const QString &text)
{
    const QChar *units = text.constData();
    // Low surrogates are skipped because pointFrom has already read the pair from its first half.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!units[i].isLowSurrogate() && isDecimalDigit(pointFrom(units, i, text.size())))
            return true;
    return false;
}

QRegularExpression pattern(const QString &text, bool ignoreCase)
{
    // With this option \s, \d, \w and \b follow Unicode instead of ASCII alone.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(text, options);
    // Compiles now rather than at some later match, so a pattern is worth keeping once built.
    re.optimize();
    return re;
}

const QRegularExpression &newRecordingPattern()
{
    // Built once, on first use. The blank is optional and no word edge is asked for, so
    // "newrecording" and "New Recording 4" both match, but "new_recording" does not.
    static const QRegularExpression re = pattern(QStringLiteral(R"(new\s*recording)"), true);
    return re;
}

bool holdsDate(const QString &text)
{
    QString spaced = text;
    // Works on a copy in which joined parts stand apart: "take_12-03" is put to the date patterns
    // as "take 12 03".
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    for (const QRegularExpression &date : TidyNamer::datePatterns())
        if (date.match(spaced).hasMatch())
            return true;
    return false;
}

} // namespace vellory::naming
