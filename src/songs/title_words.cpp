/*
 * Cuts a title into chunks and a chunk into words, and packs the two ways of doing the second step
 * as splitters for callers to pass on. Inside a chunk the order is camel case, run-together words,
 * spelling, then the removal of filler and tempo words. Both splitters share one routine and
 * differ in whether a speller is given. The idea words come from the finished pieces of readTitle,
 * which itself calls back into the chunking and the plain splitter here.
 */
#include "songs/title_words.h"

#include "songs/known_words.h"
#include "songs/musical_key.h"
#include "songs/naming_text.h"
#include "songs/spell_memo.h"
#include "songs/title_pieces.h"

namespace vellory::TidyNamer {

namespace {

// Wider than the key test in ideaWords: a bare note and a short "m" match too. A match spares the
// piece from the run-together split.
const QRegularExpression &keyToken()
{
    static const QRegularExpression re =
        naming::pattern(QStringLiteral("^[A-Ga-g](#|b)?(maj|min|m|major|minor)?$"), false);
    return re;
}

const QRegularExpression &tempoToken()
{
    static const QRegularExpression re = naming::pattern(QStringLiteral(R"(^\d+bpm$)"), true);
    return re;
}

// The code point at unit i (a lone surrogate as itself) and how many units it takes; the
// tests below walk a word without copying it, however long.
char32_t pointAt(const QString &word, qsizetype i, qsizetype &units)
{
    const bool pair = word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate();
    units = pair ? 2 : 1;
    return pair ? QChar::surrogateToUcs4(word[i], word[i + 1]) : char32_t(word[i].unicode());
}

bool firstIsUpper(const QString &word)
{
    qsizetype units = 0;
    return !word.isEmpty() && naming::isUpperCase(pointAt(word, 0, units));
}

// Starts after the first code point, not the first unit, so a surrogate pair at the front is
// stepped over whole.
bool laterIsUpper(const QString &word)
{
    if (word.isEmpty())
        return false;
    qsizetype units = 0;
    pointAt(word, 0, units);
    for (qsizetype i = units; i < word.size(); i += units)
        if (naming::isUpperCase(pointAt(word, i, units)))
            return true;
    return false;
}

bool allAtLeastThree(const QStringList &words)
{
    for (const QString &w : words)
        if (naming::characterCount(w) < 3)
            return false;
    return true;
}

// An empty word passes, but the caller's length test has already turned that away.
bool lettersOrApostrophes(const QString &word)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < word.size(); i += units) {
        const char32_t c = pointAt(word, i, units);
        if (!naming::isLetter(c) && !naming::isMark(c) && c != U'\'')
            return false;
    }
    return true;
}

// The correction that replaces an unsplit piece, or nothing (the fixing rules in order).
std::optional<QString> correctionFor(const QString &piece, bool hyphenated, const Speller &speller)
{
    // Capitalised, short or digit-holding pieces keep their spelling; a three-letter "teh" is not
    // looked up.
    if (hyphenated || firstIsUpper(piece) || naming::characterCount(piece) < 4 || !lettersOrApostrophes(piece))
        return std::nullopt;
    const QString lower = piece.toLower();
    // Tested before the speller is called, so music words and known words cannot be corrected into
    // something else.
    if (musicWords().contains(lower) || WildNames::knownWords().contains(lower))
        return std::nullopt;
    const std::optional<QString> fixed = speller(piece);
    // A correction must stay one word and change more than the case: "a lot" for "alot" is
    // refused.
    if (!fixed || fixed->toLower() == lower || fixed->contains(QLatin1Char(' ')) || fixed->contains(QLatin1Char('-')))
        return std::nullopt;
    return fixed;
}

// A null `speller` means no spelling step; the pointer is used during the call and not kept.
QStringList splitChunk(const QString &chunk, const QSet<QString> &keep, bool hyphenated, const Speller *speller)
{
    QStringList collected;
    for (const QString &piece : spaceOutCamelCase(chunk).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The look-up is in lower case, so `keep` has to hold lower-case words. A hit skips
        // splitting and spelling, but the filler filter at the end still applies.
        if (keep.contains(piece.toLower())) {
            collected.append(piece);
            continue;
        }
        if (!keyToken().match(piece).hasMatch()) {
            if (const std::optional<QStringList> split = WildNames::splitRunTogether(piece)) {
                // A word with just its first letter capitalised, or a piece of a hyphenated name,
                // is split only into parts of three or more characters. A split of "Today" into
                // "to" and "day" would be refused, while the same split of "today" is accepted. A
                // refused split falls through to the spelling step.
                bool accepted;
                if (hyphenated)
                    accepted = allAtLeastThree(*split);
                else if (!firstIsUpper(piece) || laterIsUpper(piece))
                    accepted = true;
                else
                    accepted = allAtLeastThree(*split);
                if (accepted) {
                    collected.append(*split);
                    continue;
                }
            }
        }
        if (speller) {
            if (const std::optional<QString> fixed = correctionFor(piece, hyphenated, *speller)) {
                collected.append(*fixed);
                continue;
            }
        }
        collected.append(piece);
    }
    // Filtering comes last so that it also sees the words that splitting or correcting produced.
    QStringList words;
    for (const QString &w : collected)
        if (!fillerWords().contains(w.toLower()) && !tempoToken().match(w).hasMatch())
            words.append(w);
    return words;
}

} // namespace

// The replacements build on each other: underscores become blanks before the dates are searched,
// so the patterns meet blanks there. The curly apostrophe has to be straightened before the
// cutting, which would otherwise break a word at it.
QStringList titleChunks(const QString &title)
{
    QString t = title;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Every date pattern holds a digit: a title without one is not searched for dates.
    if (naming::holdsDecimalDigit(t))
        for (const QRegularExpression &date : datePatterns())
            t.replace(date, QStringLiteral(" "));
    t.replace(naming::newRecordingPattern(), QStringLiteral(" "));
    t.replace(QChar(0x2019), QLatin1Char('\''));

    // Each chunk is one slice of the text: a title may be one run of a million letters.
    QStringList chunks;
    // Trims apostrophes at both ends but leaves inner ones: "'til" gives "til" and "don't" stays
    // whole. A slice that is empty or all apostrophes adds nothing, so separators in a row are
    // harmless.
    const auto flush = [&](qsizetype from, qsizetype to) {
        while (from < to && t[from] == QLatin1Char('\''))
            ++from;
        while (to > from && t[to - 1] == QLatin1Char('\''))
            --to;
        if (to > from)
            chunks.append(t.mid(from, to - from));
    };
    // Fetched after the last replacement; changing `t` from here on could leave the pointer
    // dangling.
    const QChar *units = t.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size();) {
        const bool pair = units[i].isHighSurrogate() && i + 1 < t.size() && units[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(units[i], units[i + 1]) : char32_t(units[i].unicode());
        const qsizetype next = i + (pair ? 2 : 1);
        if (!naming::isAlphanumeric(c) && c != U'\'' && c != U'#') {
            flush(start, i);
            start = next;
        }
        i = next;
    }
    // The last chunk has no separator behind it and needs its own flush.
    flush(start, t.size());
    return chunks;
}

// Works from the inside out, so each pass sees the blanks set by the one before.
QString spaceOutCamelCase(const QString &text)
{
    return naming::blankBeforeWordAfterDigit(naming::blankBeforeDigitAfterLetters(naming::blankBeforeCapitalAfterSmall(text)));
}

QStringList chunkWords(const QString &chunk, const QSet<QString> &keep, bool hyphenated)
{
    return splitChunk(chunk, keep, hyphenated, nullptr);
}

QStringList chunkWordsFixingSpelling(const QString &chunk, const QSet<QString> &keep, bool hyphenated,
                                     const Speller &speller)
{
    return splitChunk(chunk, keep, hyphenated, &speller);
}

Splitter plainSplitter()
{
    return [](const QString &chunk, const QSet<QString> &keep, bool hyphenated) {
        return chunkWords(chunk, keep, hyphenated);
    };
}

// The speller is moved into the returned splitter, which therefore owns it and can outlive the
// caller's copy.
Splitter fixingSplitter(Speller speller)
{
    return [speller = std::move(speller)](const QString &chunk, const QSet<QString> &keep, bool hyphenated) {
        return chunkWordsFixingSpelling(chunk, keep, hyphenated, speller);
    };
}

Splitter fixingSplitter()
{
    return fixingSplitter([](const QString &word) { return SpellMemo::fix(word); });
}

// Letters are counted across words, so "ab" and "c" together are enough; the walk stops at the
// third.
bool hasThreeLetters(const QStringList &words)
{
    int letters = 0;
    for (const QString &w : words)
        for (const char32_t c : naming::codePoints(w))
            if (naming::isLetter(c) && ++letters > 2)
                return true;
    return false;
}

bool looksLikeStreet(const QStringList &words)
{
    return words.size() >= 2 && words.size() <= 4 && streetWords().contains(words.last().toLower());
}

// The comparison is exact, case included.
std::optional<QString> soundWord(const QStringList &labels)
{
    for (const QString &label : labels)
        if (label != QLatin1String("Talking") && label != QLatin1String("Not sure"))
            return label;
    return std::nullopt;
}

QStringList wordsWithoutDigits(const QStringList &words)
{
    QStringList out;
    for (const QString &w : words)
        if (!naming::hasNumber(w))
            out.append(w);
    return out;
}

QString keyWord(int tonic, bool minor)
{
    // The second modulo brings negative input into the table's range: -1 gives 11, and 14 gives 2.
    const int pc = ((tonic % 12) + 12) % 12;
    const char *note = minor ? minorNoteNames[pc] : majorNoteNames[pc];
    return QString::fromLatin1(note) + (minor ? QStringLiteral("min") : QStringLiteral("maj"));
}

QStringList ideaWords(const QString &title, const QSet<QString> &keep)
{
    static const QRegularExpression fullKey =
        naming::pattern(QStringLiteral("^[A-Ga-g](#|b)?(maj|min|major|minor)$"), false);
    QStringList words;
    for (const Piece &piece : readTitle(title, keep)) {
        if (piece.role == Role::key || piece.role == Role::tempo)
            continue;
        // Words are tested singly because a number can sit inside a part piece, and a key word
        // ahead of an idea word is part of the idea piece.
        for (const QString &w : piece.words)
            if (!naming::wholeNumber(w, true) && !fullKey.match(w).hasMatch())
                words.append(w);
    }
    return words;
}

} // namespace vellory::TidyNamer
