#pragma once
// What the user adds to memos on the memo screen, as kept in "memomarks.json": time notes,
// snippets, the order of snippets on each song's page, chapter lists set by hand, and saved
// demos. Plain values; the store (MemoMarks) owns the one copy.
#include "analysis/stems/chapter.h"
#include "platform/result.h"
#include "songs/song_colour.h"
#include "songs/song_style.h"
#include "store/json_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

// A note pinned to a moment of a memo, or to a stretch when `end` is set. Seconds.
struct TimeNote
{
    QUuid id;
    double start = 0;
    std::optional<double> end;
    QString text;
    std::optional<SongColour> colour;

    bool operator==(const TimeNote &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &TimeNote::id), json::member("start", &TimeNote::start),
                          json::member("end", &TimeNote::end), json::member("text", &TimeNote::text),
                          json::member("colour", &TimeNote::colour));
    }
};

// A kept stretch of a memo. `shelf` is the upper-case id text of the song whose page holds
// it, whatever song its memo belongs to.
struct Snippet
{
    QUuid id;
    QString memoID;
    double start = 0;
    double end = 0;
    QString name;
    std::optional<SongColour> colour;
    std::optional<QString> note;
    std::optional<QString> part;
    std::optional<QString> shelf;
    QDateTime made;
    std::optional<bool> byBuilder;

    bool operator==(const Snippet &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Snippet::id), json::member("memoID", &Snippet::memoID),
                          json::member("start", &Snippet::start), json::member("end", &Snippet::end),
                          json::member("name", &Snippet::name), json::member("colour", &Snippet::colour),
                          json::member("note", &Snippet::note), json::member("part", &Snippet::part),
                          json::member("shelf", &Snippet::shelf), json::member("made", &Snippet::made),
                          json::member("byBuilder", &Snippet::byBuilder));
    }
};

// One block of a demo: a stretch of one memo standing for one part of the song.
struct DemoBlock
{
    QUuid id;
    QString memoID;
    double start = 0;
    double end = 0;
    QString part;
    std::optional<QUuid> snippetID;

    bool operator==(const DemoBlock &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &DemoBlock::id), json::member("memoID", &DemoBlock::memoID),
                          json::member("start", &DemoBlock::start), json::member("end", &DemoBlock::end),
                          json::member("part", &DemoBlock::part), json::member("snippetID", &DemoBlock::snippetID));
    }
};

// A saved demo of a song: blocks in play order. `songID` is upper-case UUID text.
struct Demo
{
    QUuid id;
    QString songID;
    QString name;
    QList<DemoBlock> blocks;
    QDateTime made;

    bool operator==(const Demo &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("id", &Demo::id), json::member("songID", &Demo::songID),
                          json::member("name", &Demo::name), json::member("blocks", &Demo::blocks),
                          json::member("made", &Demo::made));
    }
};

struct MarksFile
{
    qint64 version = 1;
    QMap<QString, QList<TimeNote>> notes;     // memo id -> notes, in the order they were added
    QList<Snippet> snippets;                  // every snippet, in the order they were made
    QMap<QString, QList<QUuid>> order;        // song id text -> snippet ids, first place first
    QMap<QString, QList<Chapter>> chapters;   // memo id -> the chapter list the user set
    QList<Demo> demos;
    // Top-level keys this version does not know, written back as they came.
    QJsonObject otherKeys;

    bool operator==(const MarksFile &) const = default;
};

// What a read of the file's bytes kept, and what it had to leave out.
struct MarksDecoding
{
    MarksFile file;
    QStringList dropped; // one line per record left out, saying where and why
};

// Reads the file record by record: a record that does not decode (a required key missing, a
// wrong type, a colour outside the eight, a stretch that ends before it starts) is left out
// and named in `dropped`; the rest is kept. Negative times become 0. Fails only when the
// bytes are not a JSON object.
Result<MarksDecoding> decodeMarksFile(const QByteArray &bytes);
// The same through the generic JSON tree alone (checks).
Result<MarksDecoding> decodeMarksFileGenerically(const QByteArray &bytes);
// The file read straight from its text; nothing unless it has the plain shape: only known
// keys, each once, and every record whole (then the generic path decodes it).
std::optional<MarksFile> readMarksText(const QByteArray &bytes);
// Pretty-printed with sorted keys, unknown top-level keys included.
Result<QByteArray> encodeMarksFile(const MarksFile &file);
// The same bytes through the generic JSON tree (files with unknown keys, and checks).
Result<QByteArray> encodeMarksFileGenerically(const MarksFile &file);
// The same bytes written straight as text; nothing for a file with unknown keys or a time
// that is not a number.
std::optional<QByteArray> writeMarksText(const MarksFile &file);

} // namespace vellory
