#pragma once
// The records of "notes.json": the user's own notes on memos and songs.
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <tuple>

namespace vellory {

struct MemoNotes
{
    QString notes;

    bool operator==(const MemoNotes &) const = default;
    static auto jsonMembers() { return std::tuple(json::member("notes", &MemoNotes::notes)); }
};

struct SongNotes
{
    // The song's display name when its notes were last set: finds the notes of a song
    // made again under a new id.
    QString name;
    QString vibe;
    QString lyrics;
    QString notes;

    // The name does not count; texts are not trimmed (a lone space is not empty).
    bool isEmpty() const { return vibe.isEmpty() && lyrics.isEmpty() && notes.isEmpty(); }

    bool operator==(const SongNotes &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("name", &SongNotes::name), json::member("vibe", &SongNotes::vibe),
                          json::member("lyrics", &SongNotes::lyrics), json::member("notes", &SongNotes::notes));
    }
};

struct NotesFile
{
    QMap<QString, MemoNotes> memos; // by memo id
    QMap<QString, SongNotes> songs; // by the song's upper-case UUID text

    bool operator==(const NotesFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("memos", &NotesFile::memos), json::member("songs", &NotesFile::songs));
    }
};

} // namespace vellory
