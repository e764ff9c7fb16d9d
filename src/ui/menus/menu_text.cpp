/*
 * Sorts text by Unicode category to decide what the menus' text fields accept, and cleans pasted
 * or typed text. The checks, the paste filter and the trimming walk whole code points rather than
 * UTF-16 units, so a surrogate pair is judged as one character.
 */
#include "ui/menus/menu_text.h"

#include "songs/text_order.h"


namespace vellory {

namespace {

bool isControl(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Other_Control || cat == QChar::Other_Format || (c >= 0xF700 && c <= 0xF8FF);
}

bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpaceOrTab(char32_t c) { return c == '\t' || QChar::category(c) == QChar::Separator_Space; }

} // namespace

QStringList menuCharacters(const QString &text) { return characters(text); }

bool hasControlCharacters(const QString &text)
{
    for (char32_t c : text.toUcs4())
        if (isControl(c))
            return true;
    return false;
}

bool hasUnsearchableCharacters(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        // A tab has the control category and would otherwise fall through to the refusal below.
        if (c == '\t')
            continue;
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        // Decimal digits are the one number category let through, so "½" and "Ⅳ" count as
        // unsearchable.
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Separator_Space:
            continue;
        default:
            return true;
        }
    }
    return false;
}

QString pastedMenuText(const QString &clipboard)
{
    QString out;
    for (char32_t c : clipboard.toUcs4()) {
        // Line breaks are tested first because \n and \r are control characters too and would be
        // dropped, joining two words. Each one gives its own space, so "a\r\nb" becomes "a", two
        // spaces, "b".
        if (isLineBreak(c))
            out.append(QLatin1Char(' '));
        else if (!isControl(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString trimSpacesAndTabs(const QString &text)
{
    const QList<uint> cps = text.toUcs4();
    qsizetype a = 0, b = cps.size();
    // Text of nothing but spaces and tabs moves a up to b, so the second loop does not run and the
    // result is empty.
    while (a < b && isSpaceOrTab(cps[a]))
        ++a;
    while (b > a && isSpaceOrTab(cps[b - 1]))
        --b;
    const QList<uint> mid = cps.mid(a, b - a);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(mid.constData()), mid.size());
}

} // namespace vellory
