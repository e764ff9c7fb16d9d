#pragma once
#include "analysis/listening/heard_word.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

// Where a search text is sung in a memo: first exactly, then forgiving the small errors of
// machine-heard words and fast typing.
//
// Exact pass: the first line whose lower-cased text contains the trimmed, lower-cased search
// (two characters at least), hit at the word where the match begins.
std::optional<LyricHit> findLyricHit(const QList<HeardLine> &lines, const QString &search);

// A memo's heard lines made ready for searching: the lines' lower-cased texts, one after
// another, with where each line and each word begins, and the forgiving pass's words with
// their places. Made once per memo and kept while its lines stay the same, so a keystroke
// over a large library reads no word anew.
struct LyricIndex
{
    QList<HeardLine> lines;
    QString lowered;                      // every line's words lower-cased and joined by blanks,
                                          // the lines joined by line feeds
    QList<qsizetype> lineStarts;          // where each line begins in `lowered`
    QList<QList<qsizetype>> wordStarts;   // per line: where each word begins in `lowered`
    QStringList words;                    // the forgiving pass's words, all lines in order
    std::vector<std::pair<qsizetype, qsizetype>> places; // (line, word) of each of `words`
    qsizetype letters = 0;                // every word's length plus one
    qsizetype wordCount = 0;

    static LyricIndex of(const QList<HeardLine> &lines);
};

// The indexes of every memo of a map of heard words. The map is taken again with follow();
// only memos whose lines changed since are indexed again, and only when asked for.
class LyricIndexCache
{
public:
    void follow(const QMap<QString, QList<HeardLine>> &lyrics);
    // The memo's index; none when it has no lines.
    const LyricIndex *of(const QString &memoID);

private:
    QMap<QString, QList<HeardLine>> m_lyrics;
    QHash<QString, LyricIndex> m_indexes;
};

// One search made ready once and tried on the lines of many memos, with the answers of
// findLyricHit. A search longer than everything a memo holds is turned away at once, so a
// pasted page of text costs no more than a word.
class LyricQuery
{
public:
    explicit LyricQuery(const QString &search);
    // Nothing can be found: under two characters once trimmed.
    bool isEmpty() const { return m_wanted.size() < 2; }
    const QString &text() const { return m_wanted; }
    std::optional<LyricHit> find(const QList<HeardLine> &lines) const;
    std::optional<LyricHit> find(const LyricIndex &index) const;

private:
    QString m_wanted;    // trimmed, lower case
    QStringList m_words; // the forgiving pass's words
    bool m_forgiving = true;
};

namespace LyricSearch {

// The forgiving pass: (line index, word index) of the word where the match begins.
std::optional<std::pair<qsizetype, qsizetype>> find(const QString &search, const QList<HeardLine> &lines);

// Where the search words begin among the line words (both cleaned): each next search word
// within the four line words after the previous match, in order; a search of four or more
// words may miss one; the last of several search words may be unfinished (two letters at
// least).
std::optional<qsizetype> findPhrase(const QStringList &searchWords, const QStringList &lineWords);

// The same word, allowing in words longer than four letters one edit or two neighbouring
// letters swapped.
bool wordsMatch(const QString &a, const QString &b);

// False only in a self-check build with the switch evalWithoutForgivingSearch; read on every call.
bool isForgiving();

// Whether the built-in examples hold.
bool selfCheck();

} // namespace LyricSearch

} // namespace vellory
