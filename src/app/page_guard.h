#pragma once
#include <QRectF>
#include <QtGlobal>
#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace vellory {

class AppModel;

// Keeps the main window's pages inert while something covers them. One filter in the
// event hub drops the pointer events (presses, releases, moves, wheel turns, pinches)
// that would reach a covered window, and a press on a main window covered by the
// Settings or update window brings that window forward instead. The window facts
// (attached sheet, window in front, popup, Settings covered) are kept on the model.
// Installed once; later calls only renew the model.
void installPageGuard(AppModel *model);
// The filter's rule for one event delivered to `watched` (true: drop it).
bool pageGuardDrops(AppModel *model, QObject *watched, QEvent *event);
// The keys for a guarded window with a sheet attached (presses, releases and the shortcut
// ask before a press) stay off it: sheets hold their window without the desktop's
// modality, which would drop its pointer events before the guard could count them.
bool sheetHoldsKey(QObject *watched, QEvent *event);
// Recomputes the model's window facts from the windows now.
void syncGuardFlags();

// Window recognition by object name: "main", "settings" (case-sensitive here), "updates".
bool isGuardedWindow(const QWidget *window);
// The update window when it is shown and not minimised.
QWidget *shownUpdateWindow();
// A window that stands in for a modal picker in place of the application's own (self-checks).
void setHeldModalWindow(QWidget *window);
// Marks a popup window as a popover of the window it stands over.
void markPopover(QWidget *popup);

// The connections intro popup: up, its frame in the main window (top-left origin; empty
// until it reports one) and what a press outside it runs.
struct IntroPopup
{
    bool up = false;
    QRectF frame;
    std::function<void()> outsideClick;
};
IntroPopup &introPopup();

// The page is covered, an app menu is open or the connections intro is up: commands and
// shortcuts do nothing.
bool inputBlocked(const AppModel &model);

// Pointer events dropped, and presses on a covered main window that met the Settings
// or update window.
qint64 guardSwallowCount();
qint64 guardFrontCount();

} // namespace vellory
