/*
 * Builds each fixed page id once, at its first use, and hands out references to it, so comparing
 * ids does not parse the text again.
 */
#include "songs/song_pages.h"

namespace vellory::SongPages {

const QUuid &looseIdeasID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    return id;
}

const QUuid &sortedAwayID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000002"));
    return id;
}

const QUuid &spareSpecialID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000003"));
    return id;
}

const QUuid &nothingPageID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000004"));
    return id;
}

const QSet<QUuid> &specialPageIDs()
{
    // Loose ideas is left out. The ids come from calls, so each is built before the set copies it.
    static const QSet<QUuid> ids{sortedAwayID(), spareSpecialID(), nothingPageID()};
    return ids;
}

QString looseIdeasName() { return QStringLiteral("Loose ideas"); }

} // namespace vellory::SongPages
