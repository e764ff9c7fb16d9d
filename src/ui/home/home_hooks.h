#pragma once
// What the Home page needs of the app shell and of neighbouring screens, which the ui folder
// cannot reach itself. The root view fills them; a member left unset means the thing is not
// in the app yet, and the page leaves out (or disables) what depends on it.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QWidget;

namespace vellory {

struct HomeHooks
{
    std::function<QString(const QDateTime &)> dayText;                // "3 Mar", "3 Mar 2025"
    std::function<QString(std::optional<double> seconds)> clockText;  // "1:05", "1:02:03"
    std::function<QString(qint64 count)> waitingMemosText;            // "2 memos are waiting."
    // Makes `card` take files dropped from other apps into `songID`; `radius` at scale 1.
    std::function<void(QWidget *card, const QUuid &songID, double radius)> takeDrops;
    // A memo row's right-click menu (Home rows: no song given).
    std::function<BrandMenuItems(const Memo &memo)> memoMenuItems;
    // Hearing a song in part order: whether it can, and doing it.
    std::function<bool(const QUuid &songID)> canHearAsSong;
    std::function<void(const QUuid &songID)> hearAsSong;
    // One connection's card for Home's Connections column (the index in the shown list).
    std::function<QWidget *(int index)> connectionCard;
    // The still-building card's "What am I looking at?".
    std::function<void()> startTour;
    std::function<bool()> inputBlocked;
};

} // namespace vellory
