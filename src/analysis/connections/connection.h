#pragma once
// A connection between two memos, a memo and a song, or two songs, and connections.json
// which keeps the found ones with the user's "Not the same" answers and the settled memos.
#include "analysis/connections/memo_pair.h"
#include "store/json_codec.h"

#include <QByteArray>
#include <QList>
#include <QSet>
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
    static inline const QString lyric = QStringLiteral("lyric");

    // The kind word (or "lyric"), then the two ends in text order, all joined by "|".
    // Song ends are their upper-case UUID texts.
    static QString makeID(const QString &kind, const QString &end1, const QString &end2);
    static QString songKey(const QUuid &song); // upper-case UUID text without braces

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

// The model's start from the bytes of connections.json at `location`: version 5 whole; another
// version only its answers; a file that does not decode is set aside, but when its answers
// still read they are kept, so one bad connection never costs the user's "Not the same" list.
ConnectionsFile readConnectionsFile(const QByteArray &bytes, const QString &location);

// The two memos named by a memo-to-memo or lyric connection id, read by the split whose two
// halves are both known memo ids; nothing when no split or more than one split fits, or for
// other kinds.
std::optional<MemoPair> memoPairOfID(const QString &id, const QSet<QString> &knownMemoIDs);

} // namespace vellory
