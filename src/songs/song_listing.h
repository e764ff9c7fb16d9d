#pragma once
// What readers of the sort outside the songs folder ask of it: the memos, a song's memos and
// its name. The songs model answers; callers that only read depend on this alone.
#include "library/memo.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace vellory {

class SongListing
{
public:
    virtual ~SongListing() = default;

    // Every memo not taken out of the app, newest first.
    // const, so a range-for over it reads the shared list instead of copying every memo.
    virtual const QList<Memo> allMemos() const = 0;
    // A song's memos (Loose ideas' without the hidden ones), oldest first; none for an
    // unknown id.
    virtual QList<Memo> memosOfSong(const QUuid &songID) const = 0;
    // "Loose ideas" for its id; empty for an unknown id.
    virtual QString songName(const QUuid &songID) const = 0;

protected:
    SongListing() = default;
    SongListing(const SongListing &) = default;
    SongListing &operator=(const SongListing &) = default;
};

} // namespace vellory
