#pragma once
// Links made by hand: the groups of memos the user said belong together, what each link did
// to the sort (enough to reverse it), the plan of a link and what it tells the user, and
// links.json, which keeps the groups.
#include "analysis/connections/connection.h"
#include "songs/song.h"
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <tuple>
#include <variant>

namespace vellory {

// What one link did to the sort.
struct LinkChange
{
    enum class Kind { newSong, joined, merged, linked };

    Kind kind = Kind::linked;
    std::optional<QUuid> song;
    QStringList movedFromLoose;            // the link's memos that left "Loose ideas", in link order
    QList<Song> mergedSongs;               // a merge's source songs as they were
    std::optional<QStringList> keysBefore; // a merge's target keys before

    static QString kindText(Kind kind); // "newSong", "joined", "merged", "linked"
    static std::optional<Kind> kindFromText(const QString &text);

    bool operator==(const LinkChange &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("kind", &LinkChange::kind), json::member("song", &LinkChange::song),
                          json::member("movedFromLoose", &LinkChange::movedFromLoose),
                          json::member("mergedSongs", &LinkChange::mergedSongs),
                          json::member("keysBefore", &LinkChange::keysBefore));
    }
};

// A kind is stored as its text; any other text makes the file undecodable.
template <>
struct JsonCodec<LinkChange::Kind>
{
    static bool write(LinkChange::Kind value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, LinkChange::Kind &out, JsonError &error);
};

// One set of memos the user linked, oldest first.
struct LinkGroup
{
    QUuid id;
    QStringList memos;
    QDateTime date;
    std::optional<QList<LinkChange>> changes; // oldest first; absent when there is none

    // Each memo with each later one, in group order.
    QList<MemoPair> pairs() const;
    qsizetype pairCount() const { return memos.size() < 2 ? 0 : memos.size() * (memos.size() - 1) / 2; }

    bool operator==(const LinkGroup &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &LinkGroup::id), json::member("memos", &LinkGroup::memos),
                          json::member("date", &LinkGroup::date), json::member("changes", &LinkGroup::changes));
    }
};

// links.json. Its version is never compared: whatever the file holds is written back.
struct LinksFile
{
    int version = 1;
    QList<LinkGroup> groups; // in the order made

    bool operator==(const LinksFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &LinksFile::version), json::member("groups", &LinksFile::groups));
    }
};

// The sum of the groups' pair counts.
qsizetype linkedPairCount(const QList<LinkGroup> &groups);

// What linking a set of memos is to do. Never stored.
struct LinkPlan
{
    struct Join
    {
        QUuid song;
        bool operator==(const Join &) const = default;
    };
    struct Merge
    {
        QList<QUuid> sources;
        QUuid into;
        bool operator==(const Merge &) const = default;
    };
    struct NewSong
    {
        bool operator==(const NewSong &) const = default;
    };
    struct LinkOnly
    {
        bool operator==(const LinkOnly &) const = default;
    };

    std::variant<Join, Merge, NewSong, LinkOnly> what = NewSong{};

    static LinkPlan join(const QUuid &song) { return {Join{song}}; }
    static LinkPlan merge(const QList<QUuid> &sources, const QUuid &into) { return {Merge{sources, into}}; }
    static LinkPlan newSong() { return {NewSong{}}; }
    static LinkPlan linkOnly() { return {LinkOnly{}}; }

    bool isLinkOnly() const { return std::holds_alternative<LinkOnly>(what); }
    // The song a join goes to or a merge goes into.
    std::optional<QUuid> targetSong() const;
    // For log lines: "join(<id>)", "merge([<id>, …] into <id>)", "newSong", "linkOnly".
    QString text() const;

    bool operator==(const LinkPlan &) const = default;
};

// What the link button says and whether it does anything.
struct LinkButton
{
    QString words;
    bool enabled = false;
    bool operator==(const LinkButton &) const = default;
};

// What a link did, handed back to its caller.
struct LinkOutcome
{
    LinkChange::Kind kind = LinkChange::Kind::linked;
    QString songName;
    std::optional<QUuid> songID;

    // "New song: ", "Added to ", "Merged into " or "Together in ", the song's name, ".".
    QString message() const;
    bool operator==(const LinkOutcome &) const = default;
};

} // namespace vellory
