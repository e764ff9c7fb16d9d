/*
 * Decides whether a hover takes effect, and installs that decision as the PointerHover callback.
 * The callback gathers the front window, the hovered widget's window and the covered state;
 * acceptHoverDecision then applies the rules in order. Holds and the accepted count live in the
 * shared hoverHolds().
 */
#include "ui/design/environment/hover_gate.h"

#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/interaction/pointer_hover.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellory {

bool acceptHoverDecision(bool over, bool countOutsideMain, const QWidget *frontWindow, const QWidget *eventWindow,
                         const std::function<bool()> &pageCovered)
{
    HoverHolds &holds = hoverHolds();
    if (!over || holds.filmHold || holds.harnessHoverHold)
        return false;
    // With a front window set, a null event window is refused here too; without one it passes to
    // the next branch and is accepted.
    if (frontWindow && eventWindow != frontWindow)
        return false;
    // Other windows never ask pageCovered, and count only on request.
    if (!eventWindow || !eventWindow->objectName().contains(QLatin1String("main"))) {
        if (countOutsideMain)
            ++holds.acceptedHoverCount;
        return true;
    }
    if (pageCovered && pageCovered())
        return false;
    ++holds.acceptedHoverCount;
    return true;
}

void installHoverGate(AppModel &model)
{
    // The gate outlives the model it was made for (it is process-wide): a pointer entering a
    // window once that model is gone asks nothing of it.
    QPointer<AppModel> covered = &model;
    PointerHover::setAcceptHover([covered](bool over, bool countOutsideMain, QWidget *widget) {
        // A held front window takes precedence over the active modal one.
        const QWidget *front = hoverHolds().heldFrontWindow ? hoverHolds().heldFrontWindow.data()
                                                            : QApplication::activeModalWidget();
        return acceptHoverDecision(over, countOutsideMain, front, widget ? widget->window() : nullptr,
                                   [covered] { return covered && covered->windows().pageCovered(); });
    });
}

} // namespace vellory
