#pragma once
// Character tests and patterns shared by the naming rules (internal to src/songs).
// "Alphanumeric" here is letters, marks and numbers of any script; tests work on code points.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::naming {

bool isAlphanumeric(char32_t c);
bool isLetter(char32_t c);
// Unicode numeric (decimal digits, letter numbers, other numbers).
bool isNumber(char32_t c);
bool isUpperCase(char32_t c);
bool isLowerCaseLetter(char32_t c);
bool isMark(char32_t c);

// The code points of a text; unpaired surrogates come through as themselves.
std::u32string codePoints(const QString &text);
QString fromCodePoint(char32_t c);

bool hasLetter(const QString &text);
bool hasNumber(const QString &text);
// User-perceived characters.
qsizetype characterCount(const QString &text);
// The first user-perceived character by the Unicode upper-case mapping, the rest unchanged.
QString firstUpper(const QString &word);

// Decimal digits 0-9 only, optionally led by "+" or "-" when `signed`, within 64 bits.
std::optional<qint64> wholeNumber(const QString &word, bool allowSign);

// Camel-case joins, each in one pass over the text (a title may be one run of a million
// letters). A blank before each ASCII capital that follows two ASCII small letters
// ("ChorusMelody"); before each decimal digit (any script) that follows three ASCII letters
// ("Groove70s"); before each ASCII capital and small letter that follow a decimal digit and
// at most two ASCII small letters ("2ndVerse"). Each gives the text itself when no join is found.
QString blankBeforeCapitalAfterSmall(const QString &text);
QString blankBeforeDigitAfterLetters(const QString &text);
QString blankBeforeWordAfterDigit(const QString &text);
// A decimal digit of any script (what \d finds in the patterns below).
bool holdsDecimalDigit(const QString &text);

// A pattern compiled once by its caller: Unicode-aware \d \s \b, optionally ignoring case.
QRegularExpression pattern(const QString &text, bool ignoreCase);
const QRegularExpression &newRecordingPattern();
// True when one of the ten date patterns matches the text with "_" and "-" read as blanks.
bool holdsDate(const QString &text);

} // namespace vellory::naming
