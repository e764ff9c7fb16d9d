#pragma once
// A tidy pass: the name every memo not typed by hand would get in one naming style, and
// which current names are wild enough to offer replacing, each with a score. A pass is a
// value that can be advanced a few memos at a time, so a caller can spread it over short
// slices and still get the result of one pass run at once. Main thread only (it reads the
// songs model); the helpers at the top are pure.
#include "library/memo.h"
#include "songs/name_builder.h"
#include "songs/name_words.h"
#include "songs/tidy_choice.h"
#include "songs/naming_scheme.h"
#include "songs/wild_names.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class SongsModel;

// The runs of letters and digits of a text; every other character separates.
QStringList letterDigitWords(const QString &text);
// A title key shared by `count` memos reads as a place (a street, a room, the recorder's
// counter): at least 3 memos, fewer than 4 words, no keep word, no song-part name.
bool isRecurringPlace(const QString &key, int count, const QSet<QString> &keep,
                      const std::function<bool(const QString &)> &namesPart);
// "1 memo renamed." / "N memos renamed.".
QString renamedCountText(qint64 count);

// What a pass reads from the rest of the app, beyond the songs model. Unset functions
// answer empty.
struct TidySource
{
    struct Facts
    {
        std::optional<QString> part; // the memo's first part
        std::optional<MusicalKey> key;
        std::optional<qint64> bpm;
        QStringList instruments;     // sound labels in order
    };
    std::function<Facts(const Memo &)> facts;
    // The vibe of a song's notes; empty when it has none.
    std::function<QString(const QUuid &songID)> songVibe;
    // The hook of a memo's heard lines: nothing when fewer than 2 lines were heard.
    std::function<std::optional<QString>(const QString &memoID)> heardHook;
    // The text holds a song-part name.
    std::function<bool(const QString &)> namesPart;
    // A song's own naming style.
    std::function<std::optional<NamingScheme>(const QUuid &songID)> songStyle;
    // The stamp of the library state a pass is made from.
    std::function<QList<qint64>()> stamp;
};

// Take numbers kept per song and name words ("takes.json"); filing names carry them on.
class FilingTakes
{
public:
    virtual ~FilingTakes() = default;
    struct Parsed
    {
        QStringList words;             // the name's words without key, tempo and take number
        std::optional<qint64> number;  // its take number
    };
    virtual Parsed parseTake(const QString &name) const = 0;
    virtual qint64 highestTakeNumber(const QStringList &part, const QUuid &song) const = 0;
    virtual void recordTakeNumber(qint64 number, const QStringList &part, const QUuid &song) = 0;
};

// One more than the largest of `kept` and, for each taken name whose words equal `part`,
// its take number (1 when it has none).
qint64 nextFilingTake(const QStringList &part, const QStringList &taken, qint64 kept, const FilingTakes &takes);

struct TidyPass
{
    struct Place
    {
        std::optional<QUuid> song; // nothing for Loose ideas
        int number = 0;            // 1-based, oldest first
        bool operator==(const Place &) const = default;
    };
    NamingScheme scheme = NamingScheme::songPartKeyBPM;
    QList<qint64> stamp;
    QSet<QString> keep;
    QSet<QString> places;
    QHash<QString, Place> placement;
    QSet<QString> used;           // lower-cased names taken
    QList<Memo> order;            // oldest first, without the memos typed by hand
    QHash<QString, QString> names;
    QHash<QString, int> wild;
    qsizetype next = 0;

    bool complete() const { return next >= order.size(); }
};

class TidyPlanner
{
public:
    // `songs` outlives the planner.
    TidyPlanner(const SongsModel &songs, TidySource source);

    // Lower-cased words of every song name.
    QSet<QString> songNameWords() const;
    // Lower-cased title keys shared by enough memos to read as places.
    QSet<QString> recurringTitles(const QSet<QString> &keep) const;
    NameInput nameInput(const Memo &memo, const std::optional<QUuid> &song, std::optional<qint64> number,
                        const QSet<QString> &keep, const QSet<QString> &places) const;

    // A tidy underscore title keeps its words; any other is rebuilt by the name builder.
    static QString proposal(const NameInput &input, NamingScheme scheme);
    static bool offered(const QString &title, const QString &proposal, const NameInput &input, NamingScheme scheme,
                        std::optional<WildNames::Kind> kind);

    TidyPass start(NamingScheme scheme) const;
    void advance(TidyPass &pass, qsizetype count) const;
    // Names for memos being filed into songs (memo id -> song), with take numbers carried on;
    // `current` holds their ordinary tidy names.
    QHash<QString, QString> planFiling(const QList<Memo> &memos, const QHash<QString, QUuid> &filing,
                                       const QHash<QString, QString> &current, NamingScheme appScheme,
                                       FilingTakes &takes) const;

private:
    NamingScheme schemeFor(const std::optional<QUuid> &song, NamingScheme fallback) const;
    std::optional<QString> placeKey(const Memo &memo) const;

    const SongsModel &m_songs;
    TidySource m_source;
};

} // namespace vellory
