#pragma once
// The app-wide key filter's share of the tour: Return, Shift+Return and Esc in the main window
// while a tour runs.
class QEvent;
class QObject;

namespace vellory {

class TourState;

// True swallows the event.
bool handleTourKey(TourState &tour, QObject *watched, QEvent *event);

} // namespace vellory
