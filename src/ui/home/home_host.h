#pragma once
// What the Home page asks of the app shell and of neighbouring screens, which the ui folder
// cannot reach itself. The shell answers; the page and its cards keep a reference to it.
#include "library/memo.h"
#include "ui/menus/brand_menu_item.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

class QWidget;

namespace vellory {

class HomeHost
{
public:
    virtual ~HomeHost() = default;
    virtual QString dayText(const QDateTime &date) const = 0;               // "3 Mar", "3 Mar 2025"
    virtual QString clockText(std::optional<double> seconds) const = 0;     // "1:05", "1:02:03"; empty: none shown
    virtual QString waitingMemosText(qint64 count) const = 0;               // "2 memos are waiting."
    // Makes `card` take files dropped from other apps into `songID`; `radius` at scale 1.
    virtual void takeDrops(QWidget *card, const QUuid &songID, double radius) = 0;
    // A memo row's right-click menu (Home rows: no song given).
    virtual BrandMenuItems memoMenuItems(const Memo &memo) = 0;
    // Hearing a song in part order: whether it can, and doing it.
    virtual bool canHearAsSong(const QUuid &songID) const = 0;
    virtual void hearAsSong(const QUuid &songID) = 0;
    // One connection's card for Home's Connections column (the index in the shown list); none
    // leaves its place empty.
    virtual QWidget *connectionCard(int index) = 0;
    // The still-building card's "What am I looking at?".
    virtual void startTour() = 0;
    // A sheet, a window in front, a popover or a menu covers the page.
    virtual bool inputBlocked() const = 0;
};

} // namespace vellory
