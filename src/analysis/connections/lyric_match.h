#pragma once
// Lines sung in two memos: a run of five or more heard words shared by both, holding at
// least two words that carry meaning. Pure; any thread.
#include "analysis/listening/heard_word.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <utility>

namespace vellory::LyricMatch {

struct Word
{
    QString plain;         // the word's letters, lower case; every comparison uses this
    QString shown;         // as heard, lower case, punctuation trimmed from both ends
    QStringList letters;   // `plain` as user-perceived characters
};

struct Found
{
    QString a;     // the lesser memo id in text order
    QString b;
    QString line;  // the shared run as memo a sang it
    int words = 0; // 5 or more
    bool operator==(const Found &) const = default;
};

// Shared lines of memos not in one song, most words first, then by a and b.
QList<Found> find(const QMap<QString, QList<HeardLine>> &lyrics, const QHash<QString, QUuid> &songOf);
// "la", "ooh", "yeah", "mm", "whoah" and their kind, as whole words.
bool isFiller(const QString &plain);
// The kept words of a text (fillers and words without letters left out); for tests.
Word word(const QString &text);
// The longest run of matching consecutive words: its start in `x` and its length; the
// earliest-ending of equal runs. (0, 0) without a match.
std::pair<int, int> longestRun(const QList<Word> &x, const QList<Word> &y);
// Levenshtein distance between two lists of characters.
int editDistance(const QStringList &x, const QStringList &y);

} // namespace vellory::LyricMatch

namespace vellory {
// The built-in examples of the lyric match; logs the found lines of its first run.
bool lyricMatchSelfCheck();
} // namespace vellory
