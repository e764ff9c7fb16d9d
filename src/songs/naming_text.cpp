#include "songs/naming_text.h"

#include "songs/text_order.h"
#include "songs/tidy_namer.h"

#include <unicode/uchar.h>

namespace vellory::naming {

bool isMark(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isLetter(char32_t c) { return c < 0x110000 && QChar::isLetter(c); }
bool isNumber(char32_t c) { return c < 0x110000 && QChar::isNumber(c); }
bool isAlphanumeric(char32_t c) { return isLetter(c) || isNumber(c) || isMark(c); }
bool isUpperCase(char32_t c) { return c < 0x110000 && u_isUUppercase(UChar32(c)); }
bool isLowerCaseLetter(char32_t c) { return c < 0x110000 && u_isULowercase(UChar32(c)) && isLetter(c); }

std::u32string codePoints(const QString &text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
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

qsizetype characterCount(const QString &text) { return characters(text).size(); }

QString firstUpper(const QString &word)
{
    if (word.isEmpty())
        return word;
    if (word[0].unicode() < 0x80 && (word.size() == 1 || word[1].unicode() < 0x300))
        return QString(word[0].toUpper()) + word.mid(1);
    const QString first = characters(word).value(0);
    return first.toUpper() + word.mid(first.size());
}

std::optional<qint64> wholeNumber(const QString &word, bool allowSign)
{
    qsizetype i = 0;
    if (allowSign && !word.isEmpty() && (word[0] == QLatin1Char('+') || word[0] == QLatin1Char('-')))
        i = 1;
    if (i >= word.size())
        return std::nullopt;
    for (qsizetype j = i; j < word.size(); ++j)
        if (word[j] < QLatin1Char('0') || word[j] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QRegularExpression pattern(const QString &text, bool ignoreCase)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(text, options);
    re.optimize();
    return re;
}

const QRegularExpression &newRecordingPattern()
{
    static const QRegularExpression re = pattern(QStringLiteral(R"(new\s*recording)"), true);
    return re;
}

bool holdsDate(const QString &text)
{
    QString spaced = text;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    for (const QRegularExpression &date : TidyNamer::datePatterns())
        if (date.match(spaced).hasMatch())
            return true;
    return false;
}

} // namespace vellory::naming
