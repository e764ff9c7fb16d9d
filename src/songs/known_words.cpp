/*
 * Decides whether a word is real and cuts run-together letters into known words. The compiled
 * lists are merged into one set on first use, and the spell checker is asked only when that set
 * has no answer. Splitting first rules out words that are real as a whole, then finds the cheapest
 * chain of known pieces from left to right and walks it backwards. Spell answers go through a memo
 * shared by both uses.
 */
#include "songs/known_words.h"

#include "platform/spell/spell_checker.h"
#include "songs/known_word_lists.h"
#include "songs/naming_text.h"
#include "songs/spell_memo.h"
#include "songs/tidy_namer.h"

#include <limits>
#include <vector>

namespace vellory::WildNames {

namespace {

constexpr qsizetype kShortestSplit = 5;
constexpr qsizetype kLongestSplit = 48;
constexpr qsizetype kLongestPiece = 20;

// Words under the shortest length are dropped. Only the common list is added with 1, so pieces of
// one or two letters can come from nowhere else.
void addWords(QSet<QString> &set, const QString &text, qsizetype shortest)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString &w : text.split(space, Qt::SkipEmptyParts))
        if (w.size() >= shortest)
            set.insert(w.toLower());
}

// Each piece costs at least 1, so fewer pieces win, and short ones cost extra: 4 + 4 letters cost
// 2.0, while 2 + 3 + 3 cost 3.6.
double pieceCost(qsizetype letters) { return letters == 1 ? 2.2 : (letters == 2 ? 1.6 : 1.0); }

bool isAsciiLetters(const QString &word)
{
    for (const QChar c : word)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

} // namespace

const QSet<QString> &knownWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        addWords(set, QString::fromLatin1(commonWordList), 1);
        addWords(set, QString::fromLatin1(firstNameList), 3);
        addWords(set, QString::fromLatin1(musicWordList), 3);
        for (const QString &name : QString::fromLatin1(artistList).split(QLatin1Char(','), Qt::SkipEmptyParts))
            addWords(set, name, 3);
        return set;
    }();
    return words;
}

std::optional<QStringList> splitRunTogether(const QString &word)
{
    // ASCII letters only, so characters, code points and UTF-16 units are one and the same.
    const qsizetype n = word.size();
    if (n < kShortestSplit || n > kLongestSplit || !isAsciiLetters(word))
        return std::nullopt;
    const QString lower = word.toLower();
    const QSet<QString> &known = knownWords();
    // A real word stays whole even if it could be cut into smaller known ones.
    if (known.contains(lower) || isEnglishWord(lower))
        return std::nullopt;

    constexpr double infinite = std::numeric_limits<double>::infinity();
    // best[i] is the lowest cost of covering the first i letters, and startOf[i] is where the last
    // piece of that cover begins. Infinity marks a position no cover reaches.
    std::vector<double> best(size_t(n + 1), infinite);
    std::vector<qsizetype> startOf(size_t(n + 1), -1);
    best[0] = 0;
    for (qsizetype end = 1; end <= n; ++end) {
        // Looks back at most 20 letters, which bounds the lookups for each end.
        for (qsizetype start = std::max<qsizetype>(0, end - kLongestPiece); start < end; ++start) {
            if (best[size_t(start)] == infinite)
                continue;
            if (!known.contains(QStringView(lower).mid(start, end - start).toString()))
                continue;
            const double cost = best[size_t(start)] + pieceCost(end - start);
            // Being strict, this keeps the earliest start on a tie, so the longer last piece wins.
            if (cost < best[size_t(end)]) {
                best[size_t(end)] = cost;
                startOf[size_t(end)] = start;
            }
        }
    }
    if (best[size_t(n)] == infinite)
        return std::nullopt;
    QStringList pieces;
    // Follows the starts from the end, hence the prepend. If "blue" and "sky" are the only known
    // pieces of "BlueSky", startOf[7] is 4 and startOf[4] is 0, giving "Blue" and "Sky".
    for (qsizetype end = n; end > 0;) {
        const qsizetype start = startOf[size_t(end)];
        pieces.prepend(word.mid(start, end - start));
        end = start;
    }
    if (pieces.size() < 2)
        return std::nullopt;
    return pieces;
}

bool isKnownWord(const QString &word, const QSet<QString> &keep)
{
    const QString lower = word.toLower();
    // Words of up to three characters pass without any lookup.
    if (naming::characterCount(lower) < 4)
        return true;
    if (keep.contains(lower) || knownWords().contains(lower) || TidyNamer::musicWords().contains(lower))
        return true;
    return isEnglishWord(lower);
}

bool isEnglishWord(const QString &word)
{
    // Tests whether an answer is stored, not what it says, so a remembered "no" also spares the
    // checker.
    if (const std::optional<bool> known = SpellMemo::cachedWordCheck(word))
        return *known;
    const bool english = SpellMemo::checker()->isSpeltRight(word);
    SpellMemo::storeWordCheck(word, english);
    return english;
}

} // namespace vellory::WildNames
