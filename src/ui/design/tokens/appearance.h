#pragma once
#include "ui/design/tokens/appearance_choice.h"

#include <QDateTime>
#include <functional>

class QWidget;

namespace vellory {

// What the desktop says about its own appearance: whether it switches between light
// and dark by itself (here: it states a preference), and whether it is dark now.
struct SystemStyle
{
    bool switchesAutomatically = false;
    bool dark = false;
};
SystemStyle systemAppearanceStyle();

// The two sources the Auto rule reads; self-checks and tests replace them. An empty
// function puts the normal source back (the shared Clock's now, the desktop settings).
void setAppearanceClock(std::function<QDateTime()> clock);
void setSystemStyleSource(std::function<SystemStyle()> source);

// The rule itself: Light is light, Dark is dark; Auto follows a desktop that switches
// by itself, else is dark before 07:00 and from 19:00 (the hour of `localDate`).
bool appearanceIsDark(AppearanceChoice choice, const QDateTime &localDate, SystemStyle system);
// The rule for the stored choice, now.
bool appearanceIsDarkNow();

// Sets the application's appearance to what the rule says now.
void applyAppAppearance();

// Stores `choice` and applies it with a 0.12 s crossfade, or does nothing when it is
// stored exactly and already drawn.
void changeAppearance(AppearanceChoice choice);

// Fades every eligible window (visible, not minimised, not a panel, wider than 200)
// from its present picture to the next over `duration` seconds. Call it right before
// changing colours. With Reduce Motion on nothing fades. Returns the windows faded.
int crossfadeWindows(double duration);

// A 30 s watch and the desktop's change signal keep Auto right while the app runs.
// Safe to call again.
void startAppearanceWatch();
// True when nothing is left pending; false when the switch had to wait (a retry
// follows 2 s later).
bool recheckAutoAppearance();

// An automatic switch waits while the user is busy: a held mouse button, or any check
// another part of the app adds (a drag out, the drag shelf, typing, a menu row typed into).
bool appearanceSwitchMustWait();
void addAppearanceSwitchWaitCheck(std::function<bool()> check);

// Gives every titled window the page colour as its background, now and whenever a
// window shows or becomes active. Safe to call again.
void startWindowDressing();
// Tests: windows are no longer dressed from now on (what was dressed stays as it is).
void stopWindowDressing();
void dressWindow(QWidget *window);
// What dressing does to the main window besides its colour (the app shell's drag set-up).
void setMainWindowDressing(std::function<void(QWidget *)> prepare);

// The built-in examples of the rule ("auto theme examples").
bool appearanceExamplesHold();

// Read by self-checks.
int lastCrossfadeCount();
int autoSwitchCount();
void setHoldAutoSwitchForTest(bool hold);

} // namespace vellory
