#pragma once
// Session 22's checks of the main window's chrome. The launch hook's "session22" row starts
// at most one task a process, the first of these that is switched on: the window place
// check, the first-screen drag check, the settings hold, or the flows after the first
// listen.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr char kFirstScreenDragClaim[] = "on the first screen too, only the top bar's empty space moves the window";
inline constexpr char kDragAskClaim[] =
    "by the presses the window takes, a press moves the window from empty top bar space and from nowhere else";
inline constexpr char kPopupsClaim[] = "every question is the app's own sheet, the Remove row is red at rest";
inline constexpr char kUpgradeClaim[] = "after an update's quiet pass, nothing the user did is undone";

// The Settings page a hold shows: "about" for "about", "names" for "rename", else "general".
QString settingsHoldPage(const QString &holdText);
// The hold's text as the note echoes it: control characters written as \xNN, so a hold
// text can never start a line of the notes of its own.
QString settingsHoldEcho(const QString &holdText);
// "Settings hold ready: <text>, window <number>".
QString settingsHoldReadyLine(const QString &holdText, quint64 windowNumber);

// Which task a launch starts, first wins; none when no switch of the session is on.
enum class Session22Task { none, windowPlace, firstScreenDrag, settingsHold, flows };
Session22Task session22TaskFor(bool windowPlace, bool firstScreenDrag, const QString &settingsHold, bool anyFlow);

// The settings hold: after the first listen (600 s), the appearance the hold asks for, the
// page written, the Settings window shown; on "resort" and "rename" their button pressed;
// the ready note; 7 s; the page back to "general"; the app ends.
QCoro::Task<> holdSettings(AppModel &model, QString holdText);

// Attaches the session to its launch row, with the flows' switches.
void installSession22();

} // namespace vellory
