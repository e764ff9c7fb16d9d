/*
 * Reads and replaces a memo's chapters on the Listener itself, holding no copy here. While no
 * Listener is set, or once it is destroyed, reads give nullopt and writes are dropped.
 */
#include "analysis/listening/listener_chapter_keeper.h"

#include "analysis/listening/listener.h"

namespace vellory {

ListenerChapterKeeper::ListenerChapterKeeper(Listener &listener) : m_listener(&listener) {}

void ListenerChapterKeeper::use(Listener &listener) { m_listener = &listener; }

std::optional<QList<Chapter>> ListenerChapterKeeper::keptChapters(const QString &memoID) const
{
    if (!m_listener)
        return std::nullopt;
    const auto found = m_listener->keptChapters().constFind(memoID);
    // A kept but empty list is still returned, so it differs from nullopt.
    if (found == m_listener->keptChapters().cend())
        return std::nullopt;
    return *found;
}

void ListenerChapterKeeper::keepChapters(const QString &memoID, const QList<Chapter> &chapters)
{
    if (m_listener)
        m_listener->setChapters(memoID, chapters);
}

} // namespace vellory
