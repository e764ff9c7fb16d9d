#pragma once
// Session 20's checks. The launch hook's "session20" row starts at most one run a process:
// the Sounds check alone when its switch is on, else the flows after the first listen, in
// the table's order, each reported under its claim.
#include "selfcheck/core/session_runner.h"

namespace vellory {

inline constexpr char kSoundsClaim[] = "a click on a sound: the Sounds page is gone within 150 ms";
inline constexpr char kFrames20Claim[] = "every move captured for the dark frame check";
inline constexpr char kDimClaim[] =
    "the dim behind a sheet and behind the Connections popup was captured coming and going";
inline constexpr char kDragClaim[] =
    "only the top bar's empty space moves the window, and a double click there fills the screen's usable area";
inline constexpr char kListsClaim[] =
    "every list ends 24pt after its last row, and every empty page's line sits in the middle of the page";
inline constexpr char kSettingsPlaceClaim[] =
    "Settings opens centred over the main window every time, wherever it was left";
inline constexpr char kOrderClaim[] = "the same library, opened twice, gives the same connections in the same order";
inline constexpr char kImportTruthClaim[] =
    "an import says what happened and only adds connections that include a new memo";
inline constexpr char kRescueClaim[] =
    "the rescue, start to finish: its own looks, one count, Settings afterwards, never warned again";
inline constexpr char kGuardClaim[] =
    "nothing behind a sheet or the right click menu reacts to the mouse, the scroll wheel or the keys";

// The Sounds check on its own: no listen waited for, no done line, the quit under devFlowQuit.
SessionTable session20SoundsTable();
// The flows: the first listen (1500 s), then Frames 20, dim, drag, lists, Settings place,
// order, import truth, rescue and guard; "Session 20 flows done"; the quit under devFlowQuit.
SessionTable session20FlowsTable();

// Attaches the session to its launch row, with the flows' switches.
void installSession20();

} // namespace vellory
