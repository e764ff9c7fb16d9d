#pragma once
// The dead-behind check: behind twelve sheets of the main window, the Settings window and its
// own Import sheet, the update window, a window held as modal, the Song settings popover and
// the Connections and Sounds popups, pointer events and shortcuts change nothing on the page,
// and once the cover is gone the page is live again. Main thread.
#include <QtGlobal>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What a note judges of one cover: the page the same in the moment it was asked for and
// after the prodding, the cover still up, and the pointer events the page guard dropped.
struct CoverReading
{
    bool sameInTheMoment = true;
    bool sameAfter = true;
    bool up = false;
    qint64 dropped = 0;
};
// A sheet, Settings, the update window or the picker: at least 20 dropped.
bool coveredPageHolds(const CoverReading &reading);

struct PopoverReading
{
    bool up = false, upAgain = false, sameAfterProds = false, sameAfterTab = false, noMenu = false, closed = false;
    qint64 dropped = 0;
};
// At least 5 dropped.
bool popoverHolds(const PopoverReading &reading);

struct PopupReading
{
    bool up = false, stayedUp = false, sameAfterProds = false, sameAfterTab = false, closedByTab = false;
    int scrollsThrough = 0;
    qint64 dropped = 0;
};
// At least 7 dropped, and no scroll reached the page.
bool popupHolds(const PopupReading &reading);

QCoro::Task<bool> session26DeadBehindTest(AppModel &app);

} // namespace vellory
