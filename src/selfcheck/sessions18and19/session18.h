#pragma once
// Session 18 of the self-checks: once the first listen is over, its flows one after another
// by their switches (ticks, the connections cards and then the popup, arrivals, the year in
// review, the style dump, the style search, the breathing dots), then "Session 18 flows done"
// and, with devFlowQuit, the quit a second later.
#include "selfcheck/core/session_runner.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr char kTickClaim[] = "tick circles tick on the first click in every list";
inline constexpr char kConnectionsCardsClaim[] = "a connection leaves when its memos share a song and is back on undo";
inline constexpr char kConnectionsPopupClaim[] =
    "connections popup shows once and closes on Return, Esc and a click outside";
inline constexpr char kArrivalClaim[] =
    "new recordings are in within 5 seconds of finishing, none read early, none twice";
inline constexpr char kWrappedClaim[] = "wrapped is fresh, by year, with true compare lines";
inline constexpr char kStyleSearchClaim[] = "search by style shows only confident matches, then mentions";
inline constexpr char kDots18Claim[] = "dots breathe under 1% CPU and stop when the app is hidden";

// The checks the table's rows run; an unset one is the real flow, where this build has one.
struct Session18Flows
{
    std::function<QCoro::Task<bool>(AppModel &)> tick;
    std::function<QCoro::Task<bool>(AppModel &)> connectionsCards;
    std::function<QCoro::Task<bool>(AppModel &)> connectionsPopup;
    std::function<QCoro::Task<bool>(AppModel &)> arrival;
    std::function<QCoro::Task<bool>(AppModel &)> wrapped;
    std::function<QCoro::Task<bool>(AppModel &)> styleDump;
    std::function<QCoro::Task<bool>(AppModel &)> styleSearch;
    std::function<QCoro::Task<bool>(AppModel &)> dots;
};

// The switches of the session, in the order the runner takes them.
const QStringList &session18Switches();

// First listen (1500 s), then the rows in order; the popup row runs whenever the cards row
// does, right after it. The arrival check and the style dump write their own lines.
SessionTable session18Table(Session18Flows flows = {});

// Attaches the runner to the launch hook's "session18" row; it starts once per process.
void installSession18();

} // namespace vellory
