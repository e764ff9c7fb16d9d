/*
 * Records each announced text under a mutex shared with the raiser's slot, then passes the text to
 * the raiser if one is set.
 */
#include "platform/announce.h"

#include <mutex>

namespace vellory {

namespace {
struct Announcements
{
    std::mutex lock;
    QStringList told;
    std::function<void(const QString &)> raiser;
};

Announcements &state()
{
    static Announcements s;
    return s;
}
} // namespace

void announce(const QString &text)
{
    // Copied under the lock but called after its release, so a raiser that itself calls announce()
    // does not block on the non-recursive mutex.
    std::function<void(const QString &)> raiser;
    {
        std::lock_guard guard(state().lock);
        state().told.append(text);
        raiser = state().raiser;
    }
    if (raiser)
        raiser(text);
}

QStringList announcements()
{
    std::lock_guard guard(state().lock);
    return state().told;
}

void clearAnnouncements()
{
    std::lock_guard guard(state().lock);
    state().told.clear();
}

void setAnnouncementRaiser(std::function<void(const QString &text)> raiser)
{
    std::lock_guard guard(state().lock);
    state().raiser = std::move(raiser);
}

} // namespace vellory
