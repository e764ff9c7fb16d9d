#pragma once
// Records of state files the app model reads at construction whose owners have not landed
// yet (connections, finishing progress, rescues, tidies, automatic colours). Each keeps the
// JSON keys of its file, so the owner can take it over unchanged.
#include "songs/song_style.h"
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>

namespace vellory {

// One found connection, as connections.json keeps it.
struct Connection
{
    QString id;
    QString kind; // "memoToSong", "memoToMemo", "songToSong"
    QString memoA;
    QString memoB;
    std::optional<QUuid> songA;
    std::optional<QUuid> songB;
    double score = 0;
    QStringList reasons;
    QString when;
    qint64 monthsApart = 0;
    std::optional<QString> origin;
    std::optional<double> momentA;
    std::optional<double> momentB;

    static inline const QString memoToSong = QStringLiteral("memoToSong");
    static inline const QString memoToMemo = QStringLiteral("memoToMemo");
    static inline const QString songToSong = QStringLiteral("songToSong");

    bool operator==(const Connection &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Connection::id), json::member("kind", &Connection::kind),
                          json::member("memoA", &Connection::memoA), json::member("memoB", &Connection::memoB),
                          json::member("songA", &Connection::songA), json::member("songB", &Connection::songB),
                          json::member("score", &Connection::score), json::member("reasons", &Connection::reasons),
                          json::member("when", &Connection::when),
                          json::member("monthsApart", &Connection::monthsApart),
                          json::member("origin", &Connection::origin), json::member("momentA", &Connection::momentA),
                          json::member("momentB", &Connection::momentB));
    }
};

// connections.json. Stores of it always notify (it has no equality in the model's sense).
struct ConnectionsFile
{
    static constexpr int kVersion = 5;
    int version = kVersion;
    QList<Connection> connections;
    QStringList notTheSame;
    std::optional<QStringList> settled;

    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &ConnectionsFile::version),
                          json::member("connections", &ConnectionsFile::connections),
                          json::member("notTheSame", &ConnectionsFile::notTheSame),
                          json::member("settled", &ConnectionsFile::settled));
    }
};

// Only the version and the user's answers, for a file of another version.
struct ConnectionsAnswers
{
    int version = 0;
    QStringList notTheSame;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &ConnectionsAnswers::version),
                          json::member("notTheSame", &ConnectionsAnswers::notTheSame));
    }
};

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

// progress.json: finished songs, milestones, week and day marks.
struct ProgressFile
{
    static constexpr int kVersion = 1;
    int version = kVersion;
    QList<FinishedSong> finished;
    QStringList milestones;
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

// The ISO-8601 week key of a date, "2025-W10".
QString isoWeekKey(const QDateTime &moment);

// rescued.json: memos rescued from Recently Deleted.
struct RescueFile
{
    int version = 1;
    QStringList ids;
    std::optional<QString> folder;
    bool operator==(const RescueFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &RescueFile::version), json::member("ids", &RescueFile::ids),
                          json::member("folder", &RescueFile::folder));
    }
};

// tidied.json: the memos the library held when tidies ran.
struct TidiedFile
{
    QStringList ids;
    std::optional<QDateTime> date;
    bool operator==(const TidiedFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("ids", &TidiedFile::ids), json::member("date", &TidiedFile::date));
    }
};

// autocolours.json: the automatic colour numbers of songs.
struct AutoColourFile
{
    int next = 0;
    QMap<QString, int> songs;
    bool operator==(const AutoColourFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("next", &AutoColourFile::next), json::member("songs", &AutoColourFile::songs));
    }
};

using SongStyles = QMap<QString, SongStyle>; // by the song's upper-case UUID text

// The upper-case text of a song id, as state files key songs.
QString songKey(const QUuid &id);

} // namespace vellory
