/*
 * Finds where a typed text is sung in a memo's heard lines. A LyricQuery prepares the search once;
 * its find() looks for the text letter for letter in the index's joined lower-case lines, where a
 * match must stay within one line. Failing that, findPhrase() compares word by word, taking the
 * words of all lines as one run, so such a match may cross line ends. Either result is turned back
 * into a line and word through the index's lists of places. LyricIndexCache keeps indexes between
 * searches and answers from the map last given to follow(), so that call comes first.
 */
#include "analysis/listening/lyric_search.h"

#include "platform/defaults.h"
#include "platform/letter_edits.h"

#include <algorithm>
#include <vector>

namespace vellory {

namespace {

// The forgiving pass's form of a word: a lyric word without apostrophes.
QString searchForm(const QString &text)
{
    QString word = lyricWord(text);
    word.remove(QLatin1Char('\''));
    return word;
}

QString trimBlanks(const QString &text)
{
    // Blanks and tabs only: no kind of line break.
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype from = 0, to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Expects texts of equal length, since b is read at a's positions. "without" and "wihtout" differ
// at 2 and 3 only, and each holds there what the other has next door, so they count as swapped.
bool neighboursSwapped(const QString &a, const QString &b)
{
    std::vector<qsizetype> differ;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            differ.push_back(i);
    }
    return differ.size() == 2 && differ[1] == differ[0] + 1 && a[differ[0]] == b[differ[1]] &&
           a[differ[1]] == b[differ[0]];
}

QStringList searchWords(const QString &search)
{
    QStringList words;
    for (const QString &piece : search.split(QLatin1Char(' '))) {
        if (QString word = searchForm(piece); !word.isEmpty())
            words.append(word);
    }
    return words;
}

// The forgiving pass over cleaned search words: (line index, word index) of the first match.
std::optional<std::pair<qsizetype, qsizetype>> forgivingPlace(const QStringList &words, const QList<HeardLine> &lines)
{
    QStringList lineWords;
    // Grows in step with lineWords. Words that clean to nothing are in neither list, so a position
    // in lineWords is no word index until it is looked up here.
    std::vector<std::pair<qsizetype, qsizetype>> places;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        for (qsizetype w = 0; w < lines[l].words.size(); ++w) {
            if (QString word = searchForm(lines[l].words[w].text); !word.isEmpty()) {
                lineWords.append(word);
                places.emplace_back(l, w);
            }
        }
    }
    const std::optional<qsizetype> at = LyricSearch::findPhrase(words, lineWords);
    if (!at)
        return std::nullopt;
    return places[size_t(*at)];
}

} // namespace

std::optional<LyricHit> findLyricHit(const QList<HeardLine> &lines, const QString &search)
{
    return LyricQuery(search).find(lines);
}

LyricQuery::LyricQuery(const QString &search) : m_wanted(trimBlanks(search).toLower())
{
    if (isEmpty())
        return;
    // Read once here, so a query keeps the same mode for every memo it is tried on. An empty query
    // leaves before this, and neither find() reads the mode or the words then.
    m_forgiving = LyricSearch::isForgiving();
    if (m_forgiving)
        m_words = searchWords(m_wanted);
}

std::optional<LyricHit> LyricQuery::find(const QList<HeardLine> &lines) const
{
    if (isEmpty() || lines.isEmpty())
        return std::nullopt;
    return find(LyricIndex::of(lines));
}

std::optional<LyricHit> LyricQuery::find(const LyricIndex &index) const
{
    if (isEmpty() || index.lines.isEmpty())
        return std::nullopt;
    // Lower case can at most double a text's length; the forgiving pass may miss one word.
    if (m_wanted.size() <= 2 * index.letters) {
        for (qsizetype at = index.lowered.indexOf(m_wanted, 0, Qt::CaseSensitive); at >= 0;
             at = index.lowered.indexOf(m_wanted, at + 1, Qt::CaseSensitive)) {
            const auto nextLine = std::upper_bound(index.lineStarts.cbegin(), index.lineStarts.cend(), at);
            const qsizetype line = (nextLine - index.lineStarts.cbegin()) - 1;
            const qsizetype lineEnd = nextLine == index.lineStarts.cend() ? index.lowered.size() : *nextLine - 1;
            if (at + m_wanted.size() > lineEnd)
                continue; // across the end of a line: not sung that way
            // A match that begins on the blank after a word belongs to that word.
            const QList<qsizetype> &starts = index.wordStarts[line];
            const auto next = std::upper_bound(starts.cbegin(), starts.cend(), at);
            const qsizetype word = std::max<qsizetype>(0, (next - starts.cbegin()) - 1);
            return LyricHit{index.lines[line], index.lines[line].words[word]};
        }
    }
    if (!m_forgiving || m_words.size() > index.wordCount + 1)
        return std::nullopt;
    const std::optional<qsizetype> at = LyricSearch::findPhrase(m_words, index.words);
    if (!at)
        return std::nullopt;
    const auto [line, word] = index.places[size_t(*at)];
    return LyricHit{index.lines[line], index.lines[line].words[word]};
}

// Two lines "Velvet sky" and "again" give the text "velvet sky\nagain", line starts 0 and 11, and
// word starts {0, 7} and {11}: word starts count from the beginning of the whole text, not of
// their line. A line without words still gets its entry in both lists, so line numbers match
// across them.
LyricIndex LyricIndex::of(const QList<HeardLine> &lines)
{
    LyricIndex index;
    index.lines = lines;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            index.lowered += QLatin1Char('\n');
        index.lineStarts.append(index.lowered.size());
        QList<qsizetype> starts;
        for (qsizetype w = 0; w < lines[l].words.size(); ++w) {
            const QString &text = lines[l].words[w].text;
            if (w > 0)
                index.lowered += QLatin1Char(' ');
            starts.append(index.lowered.size());
            index.lowered += text.toLower();
            index.letters += text.size() + 1;
            ++index.wordCount;
            if (QString word = searchForm(text); !word.isEmpty()) {
                index.words.append(word);
                index.places.emplace_back(l, w);
            }
        }
        index.wordStarts.append(starts);
    }
    return index;
}

void LyricIndexCache::follow(const QMap<QString, QList<HeardLine>> &lyrics)
{
    // Sharing stands in for comparing contents. The cache holds its own reference to the data, so
    // a writer has to detach first, and data still shared is unchanged. A list rebuilt with equal
    // words counts as changed below and only costs a new index.
    if (lyrics.isSharedWith(m_lyrics))
        return;
    m_lyrics = lyrics;
    // Lines kept as they were keep their index; the others are made again when asked for.
    for (auto it = m_indexes.begin(); it != m_indexes.end();) {
        const auto now = m_lyrics.constFind(it.key());
        if (now == m_lyrics.cend() || !now->isSharedWith(it->lines))
            it = m_indexes.erase(it);
        else
            ++it;
    }
}

// The pointer leads into the hash, where a later insert or erase can move or remove the entry; use
// it before the next call of of() or follow().
const LyricIndex *LyricIndexCache::of(const QString &memoID)
{
    if (const auto it = m_indexes.constFind(memoID); it != m_indexes.cend())
        return &*it;
    const auto lines = m_lyrics.constFind(memoID);
    if (lines == m_lyrics.cend() || lines->isEmpty())
        return nullptr;
    return &*m_indexes.insert(memoID, LyricIndex::of(*lines));
}

namespace LyricSearch {

std::optional<std::pair<qsizetype, qsizetype>> find(const QString &search, const QList<HeardLine> &lines)
{
    if (!isForgiving())
        return std::nullopt;
    return forgivingPlace(searchWords(search), lines);
}

std::optional<qsizetype> findPhrase(const QStringList &searchWords, const QStringList &lineWords)
{
    QStringList words;
    for (const QString &word : searchWords) {
        if (!word.isEmpty())
            words.append(word);
    }
    if (words.isEmpty() || lineWords.isEmpty())
        return std::nullopt;
    // A single word must match as a whole: the unfinished-word rule below is not applied, so
    // "toni" alone does not find "tonight" here.
    if (words.size() == 1) {
        for (qsizetype i = 0; i < lineWords.size(); ++i) {
            if (wordsMatch(words.first(), lineWords[i]))
                return i;
        }
        return std::nullopt;
    }

    const int allowed = words.size() >= 4 ? 1 : 0;
    const qsizetype lastSearch = words.size() - 1;
    auto fits = [&](qsizetype k, const QString &lineWord) {
        return wordsMatch(words[k], lineWord) ||
               (k == lastSearch && words[k].size() >= 2 && lineWord.startsWith(words[k]));
    };
    const qsizetype lastLine = lineWords.size() - 1;
    for (qsizetype n = 0; n <= lastLine; ++n) {
        // e is the search word tried at n. With one miss allowed, e = 1 takes the first word as
        // the missed one, and the place returned is then that of the second word.
        for (int e = 0; e <= allowed; ++e) {
            if (!fits(e, lineWords[n]))
                continue;
            int misses = e;
            qsizetype last = n;
            for (qsizetype k = e + 1; k < words.size() && misses <= allowed; ++k) {
                bool found = false;
                // Takes the first fitting word of the next four and never goes back to try a later
                // one. After a miss `last` stays put, so the next search word gets the same four
                // places.
                for (qsizetype j = last + 1; j <= std::min(last + 4, lastLine); ++j) {
                    if (fits(k, lineWords[j])) {
                        last = j;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    ++misses;
            }
            if (misses <= allowed)
                return n;
        }
    }
    return std::nullopt;
}

bool wordsMatch(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Short words differ by one letter too easily: "love" and "live" would otherwise be one word.
    if (a.size() <= 4 || b.size() <= 4)
        return false;
    // A length difference of two already needs two edits, so "better" and "butter's" part here
    // without counting any.
    if (std::abs(a.size() - b.size()) > 1)
        return false;
    // A swap of neighbours costs two single-letter edits, which is why it has its own test below.
    if (letterEdits(a, b) <= 1)
        return true;
    return a.size() == b.size() && neighboursSwapped(a, b);
}

bool isForgiving()
{
    return !Defaults::shared().switchOn(QStringLiteral("evalWithoutForgivingSearch"));
}

bool selfCheck()
{
    const QStringList line = QStringLiteral("i was velvet sky without you in my life tonight").split(QLatin1Char(' '));
    struct WordCase
    {
        const char *a;
        const char *b;
        bool match;
    };
    const WordCase wordCases[] = {{"without", "wihtout", true}, {"better", "beter", true},
                                  {"tonight", "tonigth", true}, {"love", "live", false},
                                  {"better", "butter's", false}};
    for (const WordCase &c : wordCases) {
        if (wordsMatch(QString::fromUtf8(c.a), QString::fromUtf8(c.b)) != c.match)
            return false;
    }
    struct PhraseCase
    {
        QStringList search;
        std::optional<qsizetype> at;
    };
    // In `line`, "velvet" stands at 2, "without" at 4 and "tonight" at 9. "without you toni"
    // matches at 4, 5 and 9, the last as an unfinished word, and gives 4. "velvet sky alone again"
    // may miss one word but misses two, so it gives nothing.
    const PhraseCase phraseCases[] = {
        {{"wihtout"}, 4},
        {{"velvet", "sky", "you", "my", "life"}, 2},
        {{"velvet", "without", "you"}, 2},
        {{"without", "you", "toni"}, 4},
        {{"life", "you", "without"}, std::nullopt},
        {{"velvet", "sky", "alone", "again"}, std::nullopt},
        {{"harbour"}, std::nullopt},
    };
    for (const PhraseCase &c : phraseCases) {
        if (findPhrase(c.search, line) != c.at)
            return false;
    }
    return true;
}

} // namespace LyricSearch

} // namespace vellory
