#pragma once
// Screen-reader announcements. Qt has no announcement event before 6.8, so the text is
// recorded here and handed to the one raiser the windowed app installs, which raises an
// accessibility alert; without a raiser (headless runs) the text is only recorded.
#include <QString>
#include <QStringList>
#include <functional>

namespace vellory {

// Any thread; the raiser is called on the calling thread.
void announce(const QString &text);

// Every text announced in this process, oldest first (self-checks and tests).
QStringList announcements();
void clearAnnouncements();

// Set once by the app at start; an empty function takes the raiser away.
void setAnnouncementRaiser(std::function<void(const QString &text)> raiser);

} // namespace vellory
