/*
 * Finds pairs of memos that contain the same stretch of words. find() strips filler, gathers
 * candidate pairs through shared three-word shingles, and only then runs the costlier longestRun()
 * on each candidate. A run counts if it has at least five words, two of which carry meaning, and
 * if the memos aren't already in the same song. Results are ordered longest first.
 */
#include "analysis/connections/lyric_match.h"

#include "analysis/takes/memo_pair.h"
#include "analysis/listening/song_hooks.h"
#include "platform/letter_edits.h"
#include "platform/logger.h"
#include "songs/text_order.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace vellory::LyricMatch {

namespace {

constexpr int kLeastWords = 5;     // a memo with fewer kept words takes no part
constexpr int kMostSharing = 40;   // a shingle of more memos than this makes no pairs

// Works on code points rather than UTF-16 units, so a surrogate pair is never split. Only the ends
// are trimmed: the apostrophe inside "don't" stays.
QString trimmedPunctuation(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    qsizetype from = 0, to = points.size();
    while (from < to && QChar::isPunct(char32_t(points[from])))
        ++from;
    while (to > from && QChar::isPunct(char32_t(points[to - 1])))
        --to;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + from), to - from);
}

// Allows one edit between words of four or more letters, so "singing" and "singin" match. Shorter
// words must be equal, as one edit would turn "was" into "has". The length test comes first
// because it spares the edit distance for words that can't be within one edit.
bool matches(const Word &x, const Word &y)
{
    if (x.plain == y.plain)
        return true;
    const qsizetype nx = x.letters.size(), ny = y.letters.size();
    return nx >= 4 && ny >= 4 && std::abs(nx - ny) <= 1 && editDistance(x.letters, y.letters) <= 1;
}

bool carriesMeaning(const Word &w)
{
    return w.letters.size() >= 4 && !HookFinder::smallWords().contains(w.plain)
           && !HookFinder::fillerWords().contains(w.plain);
}

// Keeps the first four letters of each word, so different endings can share a key: "walked along
// the" gives "walk alon the". The caller must make sure that words i to i + 2 exist.
QString shingleKey(const QList<Word> &words, qsizetype i)
{
    QStringList parts;
    for (qsizetype k = i; k < i + 3; ++k)
        parts.append(words[k].letters.mid(0, 4).join(QString()));
    return parts.join(QLatin1Char(' '));
}

} // namespace

bool isFiller(const QString &plain)
{
    // Repeated letters cover stretched spellings such as "laaa" or "yeahhh". The anchors make the
    // whole word match, so "la" is filler and "lay" is not.
    static const QRegularExpression filler(QStringLiteral(
        "^(l+a+|o+h*|y+e+a+h*|o+o+h*|b+a+b+y+|m+|a+h+|u+h+|n+a+|w+o+a+h+|w+h+o+a+)$"));
    return filler.match(plain).hasMatch();
}

Word word(const QString &text)
{
    Word w;
    // plain loses its apostrophes for comparison, while shown keeps inner ones for display.
    w.plain = lyricWord(text).remove(QLatin1Char('\''));
    w.shown = trimmedPunctuation(text).toLower();
    w.letters = characters(w.plain);
    return w;
}

int editDistance(const QStringList &x, const QStringList &y)
{
    return sequenceEdits(x, y);
}

std::pair<int, int> longestRun(const QList<Word> &x, const QList<Word> &y)
{
    if (x.isEmpty() || y.isEmpty())
        return {0, 0};
    // Each cell holds the length of the run ending at that pair of words, built from the cell one
    // word back in both lists. Two rows are enough, since only the row before is read.
    std::vector<int> previous(size_t(y.size()) + 1, 0), current(previous.size(), 0);
    int best = 0, start = 0;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        // After the swap this row still holds older lengths, and a mismatch skips its cell, so
        // without the clearing a stale run could be extended.
        std::fill(current.begin(), current.end(), 0);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            if (!matches(x[i - 1], y[j - 1]))
                continue;
            current[size_t(j)] = previous[size_t(j - 1)] + 1;
            if (current[size_t(j)] > best) {
                best = current[size_t(j)];
                // The start counts words in x. A run of 7 that ends at i = 9 starts at index 2.
                // Only a longer run replaces the best, so the first of equal runs is kept.
                start = int(i) - best;
            }
        }
        std::swap(previous, current);
    }
    return {start, best};
}

QList<Found> find(const QMap<QString, QList<HeardLine>> &lyrics, const QHash<QString, QUuid> &songOf)
{
    QHash<QString, QList<Word>> kept;
    for (auto it = lyrics.cbegin(); it != lyrics.cend(); ++it) {
        QList<Word> words;
        for (const HeardLine &line : *it)
            for (const HeardWord &heard : line.words) {
                Word w = word(heard.text);
                if (!w.plain.isEmpty() && !isFiller(w.plain))
                    words.append(std::move(w));
            }
        if (words.size() >= kLeastWords)
            kept.insert(it.key(), std::move(words));
    }

    // Two memos that share no shingle are never compared word by word.
    QHash<QString, QSet<QString>> shingles;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        for (qsizetype i = 0; i + 3 <= it->size(); ++i)
            shingles[shingleKey(*it, i)].insert(it.key());
    QSet<MemoPair> candidates;
    for (const QSet<QString> &ids : std::as_const(shingles)) {
        if (ids.size() < 2 || ids.size() > kMostSharing)
            continue;
        // Sorting puts the lesser id first in each pair, so a pair that turns up under several
        // shingles is stored once.
        QStringList sorted(ids.cbegin(), ids.cend());
        std::sort(sorted.begin(), sorted.end(), textLess);
        for (qsizetype i = 0; i < sorted.size(); ++i)
            for (qsizetype j = i + 1; j < sorted.size(); ++j)
                candidates.insert(MemoPair{sorted[i], sorted[j]});
    }

    QList<Found> found;
    for (const MemoPair &pair : std::as_const(candidates)) {
        const auto songA = songOf.constFind(pair.a);
        const auto songB = songOf.constFind(pair.b);
        // Memos in one song are skipped; a memo with no song is compared with all its candidates.
        if (songA != songOf.cend() && songB != songOf.cend() && *songA == *songB)
            continue;
        // Both ids are keys of kept, so the second lookup inserts nothing and the reference to the
        // first list stays valid.
        const QList<Word> &a = kept[pair.a];
        const auto [start, length] = longestRun(a, kept[pair.b]);
        if (length < kLeastWords)
            continue;
        QStringList shown;
        int meaning = 0;
        for (int k = start; k < start + length; ++k) {
            shown.append(a[k].shown);
            meaning += carriesMeaning(a[k]);
        }
        if (meaning < 2)
            continue;
        found.append({pair.a, pair.b, shown.join(QLatin1Char(' ')), length});
    }
    // A hash set has no fixed order, so equal lengths are settled by the ids to give the same list
    // each time.
    std::sort(found.begin(), found.end(), [](const Found &x, const Found &y) {
        if (x.words != y.words)
            return x.words > y.words;
        if (const int c = compareText(x.a, y.a))
            return c < 0;
        return compareText(x.b, y.b) < 0;
    });
    return found;
}

} // namespace vellory::LyricMatch

namespace vellory {

bool lyricMatchSelfCheck()
{
    using namespace LyricMatch;
    auto memo = [](std::initializer_list<const char *> lines) {
        QList<HeardLine> out;
        for (const char *text : lines)
            out.append(HeardLine::example(QString::fromUtf8(text)));
        return out;
    };
    QMap<QString, QList<HeardLine>> lyrics;
    lyrics.insert("one", memo({"Ooh yeah I walked along the river singing softly", "Golden morning"}));
    lyrics.insert("two", memo({"Slowly i walked along the river singin' softly la"}));
    // "three" and "four" are all filler, so neither has any words left to compare.
    lyrics.insert("three", memo({"la la la la la la la la la la"}));
    lyrics.insert("four", memo({"na na na na na na na na"}));
    // Shares "the river singing softly" with "one", but four words are one short of a match.
    lyrics.insert("five", memo({"Yesterday we saw the river singing softly outside windows"}));
    lyrics.insert("six", memo({"Purple elephants dance beneath crooked lanterns"}));
    // "seven" and "eight" share the five words "it was what we had". Only "what" has four letters,
    // so the run can't reach two words with meaning.
    lyrics.insert("seven", memo({"Then it was what we had tonight"}));
    lyrics.insert("eight", memo({"So it was what we had before"}));

    const QList<Found> first = find(lyrics, {});
    QStringList shown;
    for (const Found &f : first)
        shown.append(f.a + QStringLiteral("~") + f.b + QStringLiteral(" '") + f.line + QStringLiteral("'"));
    appLogger().log("Lyric match example: %{public}s", shown.join(QStringLiteral(", ")));

    const QUuid song(QStringLiteral("00000000-0000-0000-0000-0000000000AA"));
    const QList<Found> second = find(lyrics, {{"one", song}, {"two", song}});
    auto has = [](const QList<Found> &list, const char *a, const char *b) {
        return std::any_of(list.cbegin(), list.cend(), [&](const Found &f) { return f.a == a && f.b == b; });
    };
    // "Ooh" and "yeah" are dropped, and "singin'" matches "singing", which leaves a run of seven
    // words shown in the spelling of "one".
    bool holds = !first.isEmpty() && first[0].a == "one" && first[0].b == "two" && first[0].words == 7
                 && first[0].line == QStringLiteral("i walked along the river singing softly");
    holds = holds && !has(first, "four", "three") && !has(first, "five", "one") && !has(first, "eight", "seven");
    for (const Found &f : first)
        holds = holds && f.a != "six" && f.b != "six";
    return holds && !has(second, "one", "two");
}

} // namespace vellory
