#pragma once
// Sung words as the listening pipeline keeps them.
#include "store/json_codec.h"

#include <QList>
#include <QString>
#include <tuple>

namespace vellory {

// One recognised word: its text as the recogniser gave it (case and punctuation kept), where
// it begins and ends in seconds from the start of the audio, and the recogniser's 0–1
// confidence (0 when it gave none).
struct HeardWord
{
    QString text;
    double start = 0;
    double end = 0;
    double confidence = 0;

    bool operator==(const HeardWord &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("text", &HeardWord::text), json::member("start", &HeardWord::start),
                          json::member("end", &HeardWord::end), json::member("confidence", &HeardWord::confidence));
    }
};

// One line of sung words, in time order. Lines made by transcription are never empty and
// hold only words of at least kMinimumConfidence.
struct HeardLine
{
    QList<HeardWord> words;

    // Words the recogniser was less sure of than this are not kept.
    static constexpr double kMinimumConfidence = 0.35;
    // A pause longer than this between kept words starts a new line.
    static constexpr double kLineGapSeconds = 1.0;

    // The words' texts joined by single blanks, unchanged.
    QString text() const;

    // Lines from the recogniser's word lists (one list per recognition result): words below
    // kMinimumConfidence are skipped, a new line starts after a gap of more than
    // kLineGapSeconds from the last kept word, and lines never join words of two lists.
    static QList<HeardLine> lines(const QList<QList<HeardWord>> &wordLists);

    // A made-up line for the self-checks: the text split at blanks, word i starting at
    // start + 0.4·i s, lasting 0.3 s, confidence 0.8.
    static HeardLine example(const QString &text, double start = 0);

    bool operator==(const HeardLine &) const = default;
    static auto jsonMembers() { return std::tuple(json::member("words", &HeardLine::words)); }
};

// Where a search text was found in a memo's words: the whole line and the word of it at
// which the match begins.
struct LyricHit
{
    HeardLine line;
    HeardWord word;

    bool operator==(const LyricHit &) const = default;
};

// The one word normaliser of sung words: lower case, keeping only letters (of any script)
// and the apostrophe "'". May be empty.
QString lyricWord(const QString &text);

} // namespace vellory
