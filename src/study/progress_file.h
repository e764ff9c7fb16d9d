#pragma once
// "progress.json": the songs the user declared finished, the milestones already shown and
// the marks of the This week and On this day cards; the finished rule and the milestone table.
// Plain values and rules; the app model holds the one copy and saves it.
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

struct FinishedSong
{
    QString id; // the song's upper-case UUID text
    QString name;
    QDateTime date;
    bool operator==(const FinishedSong &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &FinishedSong::id), json::member("name", &FinishedSong::name),
                          json::member("date", &FinishedSong::date));
    }
};

struct ProgressFile
{
    static constexpr int kVersion = 1;
    static constexpr char kFileName[] = "progress.json";
    int version = kVersion;
    QList<FinishedSong> finished; // in the order they were marked
    QStringList milestones;       // in the order they were earned
    std::optional<QString> weekShown;
    std::optional<QString> onThisDayClosed;
    bool operator==(const ProgressFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &ProgressFile::version),
                          json::member("finished", &ProgressFile::finished),
                          json::member("milestones", &ProgressFile::milestones),
                          json::member("weekShown", &ProgressFile::weekShown),
                          json::member("onThisDayClosed", &ProgressFile::onThisDayClosed));
    }
};

// progress.json from the data folder; the empty progress when it is missing. A file that does
// not decode, or that holds another version, is set aside (logged) before starting empty, so
// the next save can never overwrite finished marks this version cannot read.
ProgressFile loadProgressFile();

// What the finished rule reads of the songs.
struct FinishedLookup
{
    QString songName;          // the song's current name ("" when no song has the id)
    QSet<QString> songIDTexts; // the upper-case id texts of every song in the sort
};

// The song counts as finished: a record carries its id, or (its name not empty) a record
// carries its name in any letter case while that record's id names no song any more.
bool isFinishedIn(const ProgressFile &progress, const QUuid &songID, const FinishedLookup &lookup);

// The finished list without the song's records: by id, or by name (any case) where the
// record's id names no song. An empty name never matches: a nameless record of a gone song
// must not be taken away by unmarking an unrelated nameless song.
QList<FinishedSong> finishedWithout(const QList<FinishedSong> &finished, const QUuid &songID,
                                    const FinishedLookup &lookup);

inline constexpr char kMilestoneHundredSorted[] = "100 memos sorted.";
inline constexpr char kMilestoneFirst[] = "First song finished. Nice.";
inline constexpr char kMilestoneFive[] = "Five finished songs. Keep going.";
inline constexpr char kMilestoneTen[] = "Ten finished songs. Absolute weapon.";

// The first milestone earned and not yet in `shown`; at most one per call.
std::optional<QString> nextMilestone(const QStringList &shown, int memosInSongs, int finishedSongs);

QString songIDText(const QUuid &id);

} // namespace vellory
