#pragma once
// The one hover gate every hover-reacting widget goes through: no real hover takes effect
// while a film plays or a self-check captures, behind a modal window, or over the main
// window's pages while something covers them.
#include <functional>

class QWidget;

namespace vellory {

class AppModel;

// The decision for one hover. `frontWindow`: the held front window, else the modal one
// (none when neither); `eventWindow`: the window of the widget hovered. Counts accepted
// hovers in hoverHolds().acceptedHoverCount as the rules say.
bool acceptHoverDecision(bool over, bool countOutsideMain, const QWidget *frontWindow, const QWidget *eventWindow,
                         const std::function<bool()> &pageCovered);

// Puts the gate in place for every hover-reacting widget, reading the covered state from
// `model`, which must outlive the app's widgets. Every build.
void installHoverGate(AppModel &model);

} // namespace vellory
