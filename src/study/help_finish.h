#pragma once
// Help to finish a song: memos that could fill the parts it lacks (loose memos guessed for a
// part, part-named or unnamed memos of other songs that sound like it) and a few more that
// sound like it, each with a short reason. Reads only what is already known; plain values.
#include "library/memo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

namespace HelpFinish {

// A pair must sound at least this alike to count.
inline constexpr double kSoundsLike = 0.354;

struct Idea
{
    QString memoID;
    std::optional<QString> part; // none in the "more" list
    std::optional<QUuid> from;   // the memo's song now; none for a loose memo
    QString reason;
    bool operator==(const Idea &) const = default;
    // "<part or more>:<memo id>", so one memo may stand in two sections.
    QString identity() const;
};

struct Candidate
{
    QString id;
    bool loose = false;
    double score = 0; // loose: 5 minus the guess position; else the sound score
    bool operator==(const Candidate &) const = default;
};

// The ids of the best `count` candidates not in `excluding`: loose first, then the higher
// score, then the smaller id (code-unit order).
QStringList pickTop(const QList<Candidate> &candidates, int count, const QSet<QString> &excluding = {});

// The best cached likeness of `memoID` with any of the song's memos, when at least 0.354.
// `pairScore` looks a pair up (never computes one).
std::optional<double> soundScore(const QString &memoID, const QList<Memo> &songMemos,
                                 const std::function<std::optional<double>(const QString &, const QString &)> &pairScore);

// What the reason line weighs about a memo.
struct ReasonFacts
{
    std::optional<QString> memoKey;
    std::optional<double> memoTempo;
    std::optional<QString> songKey;
    std::optional<int> songTempo;
    bool named = false;      // the idea's part is among the memo's part names
    bool soundsLike = false; // the memo has a sound score against the song
};
// "Same key and tempo", "Named chorus", "Sounds like this song", "Same key", "Same tempo",
// else "Might fit". `part` is the idea's part (none in the more list).
QString reason(const ReasonFacts &facts, const std::optional<QString> &part);
// Tempos within 4 % of the song's, also at double or half speed.
bool sameTempo(double memoTempo, int songTempo);

QString waitingText(int count);
QString nothingYetText(const QString &part);
QString couldBeYourText(const QString &part);
QString namedText(const QString &part);

} // namespace HelpFinish

// The built-in examples of picking and of the texts (the self-check harness runs them).
bool helpFinishExamplesHold();

struct HelpFinishIdeas
{
    struct Section
    {
        QString part;
        QList<HelpFinish::Idea> ideas; // at most three
        bool operator==(const Section &) const = default;
    };
    QList<Section> parts; // one per missing main part, in part order, empty ones included
    QList<HelpFinish::Idea> more; // at most five
    bool operator==(const HelpFinishIdeas &) const = default;
    bool isEmpty() const { return parts.isEmpty() && more.isEmpty(); }
};

// The ideas of every part section (the more list does not count).
int partIdeaCount(const QList<HelpFinishIdeas::Section> &sections);

// What the search reads of the app.
struct HelpFinishSources
{
    QList<Memo> songMemos;                        // oldest first
    QList<std::pair<Memo, QUuid>> otherSongMemos; // memos of the other unfinished songs, song order
    QList<Memo> looseMemos;
    QSet<QString> refused;                        // "Not this one" for this song
    QStringList missingParts;                     // in main-part order
    std::function<QStringList(const Memo &)> parts;
    std::function<std::optional<QString>(const Memo &)> key;
    std::function<std::optional<double>(const Memo &)> tempo;
    std::function<QList<Memo>(const QString &part)> couldBe; // loose memos guessed for a part, best first
    std::function<std::optional<double>(const QString &, const QString &)> pairScore;
    std::function<std::optional<Memo>(const QString &id)> memo;
};

// The uncached search for a song that exists and is not finished.
HelpFinishIdeas searchHelpFinish(const HelpFinishSources &sources);

} // namespace vellory
