#pragma once
// How sure we are that a newly arrived memo goes with a song, and the evidence rules behind
// it: the song a title names, recordings made within an hour of a song's takes, and songs
// played here while the memo was recorded. Pure functions; any thread.
#include "library/memo.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

namespace vellory {

struct ArrivalMatch
{
    enum class Strength { weak, medium, strong };
    Strength strength = Strength::weak;
    std::optional<QUuid> song; // set unless weak
    QString reason;            // "its name", "its sound", "recorded with it", ...

    static ArrivalMatch strong(const QUuid &song, const QString &reason) { return {Strength::strong, song, reason}; }
    static ArrivalMatch medium(const QUuid &song, const QString &reason) { return {Strength::medium, song, reason}; }
    static ArrivalMatch weak() { return {}; }
    // "weak", "strong (its name)", "medium (its sound)".
    QString summary() const;
    bool operator==(const ArrivalMatch &) const = default;
};

namespace ArrivalReason {
inline const QString name = QStringLiteral("its name");
inline const QString sound = QStringLiteral("its sound");
inline const QString recordedWith = QStringLiteral("recorded with it");
inline const QString playingHere = QStringLiteral("recorded while it was playing here");
} // namespace ArrivalReason

// The connection score from which a sound match is strong.
inline constexpr double kStrongSoundScore = 0.692;

using SongDates = QList<std::pair<QUuid, QList<QDateTime>>>;
using SongPlays = QList<std::pair<QUuid, QDateTime>>;

// The one song with at least 2 recordings of which one lies within an hour of `date`;
// nothing when none or two songs qualify.
std::optional<QUuid> songRecordedNear(const QDateTime &date, const SongDates &songDates);
// The one song played from half an hour before `date` to the end of the recording (`length`
// seconds, negative or not a number counts as 0); nothing when none or several.
std::optional<QUuid> songPlayingDuring(const QDateTime &date, const SongPlays &plays, double length);

// The launch examples of the rules that offer a new memo a song: recordings made within the
// hour of one song's takes, and a title that begins with a song's name.
bool newMemoSongOfferExamplesHold();

} // namespace vellory
