#pragma once
// What a song still needs, as a sentence in pieces, and which memos could be a missing part.
// Pure rules; the app model supplies each memo's parts, key, tempo and guessed part.
#include "library/memo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

struct CouldBe
{
    // A song's progress as the needs line reads it (the fields of the finishing-songs progress).
    struct Progress
    {
        QSet<QString> partsFound;
        bool hasLyrics = false;
        bool hasBestTake = false;
    };
    struct Piece
    {
        QString text;
        std::optional<QString> part; // set on the pieces that name a missing main part
        bool operator==(const Piece &) const = default;
    };
    struct Candidate
    {
        QString id;
        bool loose = false;
        double guess = 0; // 1 this part, 0 no guess, −0.5 another part
        double fit = 0;   // key and tempo, 0 … 1 in quarters
        double score() const { return guess + fit; }
        bool operator==(const Candidate &) const = default;
    };
    // What candidates() reads of the app.
    struct Sources
    {
        QList<Memo> songMemos;  // the song's memos
        QList<Memo> looseMemos; // Loose ideas, set-aside memos left out
        std::function<QStringList(const Memo &)> parts;
        std::function<std::optional<QString>(const Memo &)> key;
        std::function<std::optional<int>(const Memo &)> bpm;
        std::function<QString(const Memo &)> guessPart; // "Other takes" when it has no guess
        std::function<std::optional<Memo>(const QString &id)> memo; // any memo of the songs model
        // Only loose memos are offered; the song's memos still set its key and tempo (for a
        // search that never offers a song its own memos, so they cannot take the places).
        bool looseOnly = false;
    };

    static const QStringList &mainParts(); // Verse, Chorus, Bridge, Outro
    static std::vector<Piece> needsLine(const Progress &progress);
    static QString needsText(const Progress &progress); // the pieces joined
    // At most five memos, best first.
    static QList<Memo> candidates(const QString &part, const Sources &sources);
    static std::vector<Candidate> rank(std::vector<Candidate> candidates);
    // Key and tempo fit of a memo against the song's most common key and tempo.
    static double fit(const std::optional<QString> &key, const std::optional<int> &bpm,
                      const std::optional<QString> &songKey, const std::optional<int> &songBpm);
    static bool needsLineExamplesHold();
    static bool examplesHold();
};

} // namespace vellory
