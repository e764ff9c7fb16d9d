/*
 * Derives song names and grouping keys from memo titles. Titles become word lists, the lists are
 * cut down to their shared prefix, and take words and counters are trimmed off its end before the
 * rest is title-cased. Trimming has to come before casing, because the word tables are in lower
 * case. Typing errors in take words are caught by an edit distance that works on whole characters,
 * not UTF-16 units.
 */
#include "songs/title_key.h"

#include "songs/name_words.h"
#include "songs/text_order.h"

#include <algorithm>
#include <vector>

namespace vellory {

namespace {

// An empty word is no number. Any Unicode number counts, so "²" passes as well as "2".
bool isAllNumbers(const QString &word)
{
    if (word.isEmpty())
        return false;
    for (const uint point : word.toUcs4())
        if (!QChar::isNumber(point))
            return false;
    return true;
}

// A small word such as "the" names nothing by itself, so the word after it must survive too.
int minimumKept(const QStringList &words)
{
    return !words.isEmpty() && smallLeadWords().contains(words.first()) ? 2 : 1;
}

} // namespace

const QSet<QString> &smallLeadWords()
{
    static const QSet<QString> words{"the",   "a",    "an",        "my",  "new",  "untitled", "idea",
                                     "voice", "memo", "recording", "jam", "song", "test"};
    return words;
}

const QStringList &takeWords()
{
    static const QStringList words{"vocalmelody", "vocal", "vocals", "melody", "beat",
                                   "chords",      "riff",  "idea",   "demo",   "take"};
    return words;
}

std::optional<QString> leadWord(const QStringList &words)
{
    if (words.isEmpty())
        return std::nullopt;
    // Must come before the small-word test: "new" is a small word, and the pair would otherwise
    // become the key "new recording".
    if (words.size() >= 2 && words[0] == QLatin1String("new") && words[1] == QLatin1String("recording"))
        return std::nullopt;
    if (!smallLeadWords().contains(words.first()))
        return words.first();
    if (words.size() >= 2)
        return words[0] + QLatin1Char(' ') + words[1];
    return std::nullopt;
}

int editDistance(const QString &a, const QString &b)
{
    const QStringList x = characters(a);
    const QStringList y = characters(b);
    const qsizetype n = x.size(), m = y.size();
    if (n == 0)
        return int(m);
    if (m == 0)
        return int(n);
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`. The
    // first row and column are pure insertions or deletions.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = sameText(x[i - 1], y[j - 1]) ? 0 : 1;
            int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one step instead of two, so "vocla" is 1 away from
            // "vocal". This looks two rows back, so keeping just the previous row would not do.
            if (i >= 2 && j >= 2 && sameText(x[i - 1], y[j - 2]) && sameText(x[i - 2], y[j - 1]))
                best = std::min(best, d[i - 2][j - 2] + 1);
            d[i][j] = best;
        }
    }
    return d[n][m];
}

bool isTakeWord(const QString &word)
{
    qsizetype length = -1; // counted once, when a tolerance needs it
    for (const QString &take : takeWords()) {
        const qsizetype n = take.size(); // the take words are plain ASCII
        // Short words must match exactly, because one changed letter easily makes another word:
        // "bear" is not "beat". Words of 6 or 7 letters allow one error, so "melodey" passes for
        // "melody"; longer ones allow two.
        const int tolerance = n <= 5 ? 0 : (n <= 7 ? 1 : 2);
        if (tolerance == 0) {
            if (word == take)
                return true;
            continue;
        }
        if (length < 0)
            length = characters(word).size();
        // The distance is at least the difference in length, so the table need not be built for
        // these.
        if (std::abs(length - n) > tolerance)
            continue;
        if (editDistance(word, take) <= tolerance)
            return true;
    }
    return false;
}

QStringList trimTrailingWords(QStringList words)
{
    const int keep = minimumKept(words);
    // Lets "v" go just after a number was dropped behind it: "river demo v 2" loses "2", "v" and
    // "demo" in turn, while "river v" stays whole.
    bool numberJustDropped = false;
    while (words.size() > keep) {
        // Refers into the list, so it must not be read after removeLast().
        const QString &last = words.last();
        if (isAllNumbers(last)) {
            words.removeLast();
            numberJustDropped = true;
        } else if (last == QLatin1String("v") && numberJustDropped) {
            words.removeLast();
            numberJustDropped = false;
        } else if (isTakeWord(last)) {
            words.removeLast();
            numberJustDropped = false;
        } else {
            break;
        }
    }
    return words;
}

QStringList titleWords(const QString &title)
{
    const QStringList whole = nameWords(title);
    const qsizetype underscore = title.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return whole;
    // With "my song_verse" the piece "my song" has the two words needed after a small first word,
    // so it is used. With "_river" the piece is empty and the whole title is read.
    const QStringList first = nameWords(title.left(underscore));
    return first.size() >= minimumKept(whole) ? first : whole;
}

QStringList commonPrefix(const QList<QStringList> &lists)
{
    if (lists.isEmpty())
        return {};
    // Starts from the whole first list and can just shrink, so a single list comes back unchanged.
    // The spelling kept is that of the first list.
    QStringList prefix = lists.first();
    for (qsizetype i = 1; i < lists.size() && !prefix.isEmpty(); ++i) {
        const QStringList &other = lists[i];
        qsizetype shared = 0;
        while (shared < prefix.size() && shared < other.size() && sameText(prefix[shared], other[shared]))
            ++shared;
        prefix = prefix.mid(0, shared);
    }
    return prefix;
}

QString titleCased(const QStringList &words)
{
    QStringList cased;
    cased.reserve(words.size());
    for (const QString &word : words) {
        // word[0] below needs at least one unit.
        if (word.isEmpty()) {
            cased.append(word);
            continue;
        }
        // The first character may be a cluster or a surrogate pair: upper-case all of it.
        qsizetype firstLength = 1;
        if (word.size() > 1 && (word[0].isHighSurrogate() || word[1].unicode() >= 0x300))
            firstLength = characters(word).first().size();
        cased.append(word.left(firstLength).toUpper() + word.mid(firstLength));
    }
    return cased.join(QLatin1Char(' '));
}

QString commonNameKey(const QStringList &titles)
{
    QList<QStringList> lists;
    lists.reserve(titles.size());
    for (const QString &title : titles)
        lists.append(titleWords(title));
    // Trims after the prefix is found: "Blue Take 2" and "Blue Take 3" share "blue take", which
    // becomes "Blue". Titles with no shared first word give an empty string.
    return titleCased(trimTrailingWords(commonPrefix(lists)));
}

QString wholeTitleNameKey(const QStringList &titles)
{
    QList<QStringList> lists;
    lists.reserve(titles.size());
    for (const QString &title : titles)
        lists.append(nameWords(title));
    return titleCased(trimTrailingWords(commonPrefix(lists)));
}

QString commonLeadingWords(const QStringList &titles)
{
    QList<QStringList> lists;
    lists.reserve(titles.size());
    for (const QString &title : titles)
        lists.append(nameWords(title));
    // Without trimming, "Blue Take 2" and "Blue Take 3" give "Blue Take" here.
    return titleCased(commonPrefix(lists));
}

} // namespace vellory
