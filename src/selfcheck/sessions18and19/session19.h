#pragma once
// Session 19 of the self-checks: at most one group a launch, the first that is switched on
// winning: the build test, the Recently Deleted warning test, the resume test, or the checks
// that wait for the first listen (shelf probe, shelf test, frames, select, Settings import,
// dots, pieces). Each group ends with the quit a second later under devFlowQuit.
#include "selfcheck/core/session_runner.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr char kBuildClaim[] =
    "nobody in before Show me, full speed hidden, the window asks for attention once";
inline constexpr char kWarningClaim[] = "the Recently Deleted warning finds them, waits, reminds 3 times and saves";
inline constexpr char kResumeFramesClaim[] = "the building screen comes back whole on its first frame";
inline constexpr char kShelfClaim[] = "memos dropped on the shelf move, one or many, from every list";
inline constexpr char kFramesClaim[] = "pages, accent and theme change without anything moving";
inline constexpr char kSelectClaim[] =
    "shift and ctrl clicks, double clicks and clicks on empty space select as they should";
inline constexpr char kSettingsImportClaim[] = "import options from Settings go back to Settings";
inline constexpr char kDots19Claim[] = "dots visibly breathe under 2% CPU and stop when hidden";

enum class Session19Group { none, build, warning, resume, checks };

// The first group switched on: build, then any of the three warning switches, then
// devResumeFrames, then any of the checks' switches.
Session19Group session19GroupFor(bool build, bool warning, bool resume, bool anyCheck);
// The same, read from the switches now.
Session19Group session19Group();

// The checks that a group runs; an unset one is the real check, where this build has one.
struct Session19Flows
{
    std::function<QCoro::Task<bool>(AppModel &)> build;
    std::function<QCoro::Task<bool>(AppModel &)> warning;
    std::function<QCoro::Task<bool>(AppModel &)> resume;
    std::function<QCoro::Task<bool>(AppModel &)> shelfProbe;
    std::function<QCoro::Task<bool>(AppModel &)> shelfTest;
    std::function<QCoro::Task<bool>(AppModel &)> frames;
    std::function<QCoro::Task<bool>(AppModel &)> select;
    std::function<QCoro::Task<bool>(AppModel &)> settingsImport;
    std::function<QCoro::Task<bool>(AppModel &)> dots;
    std::function<QCoro::Task<bool>(AppModel &)> pieces;
};

// The table of one group: the build, warning and resume groups are one row each, run at
// once and followed by the quit step; the checks group waits for the first listen (1500 s)
// and ends with "Session 19 flows done". None for Session19Group::none.
SessionTable session19Table(Session19Group group, Session19Flows flows = {});

// The switches that wake the session, every group's.
const QStringList &session19Switches();

// Attaches the chosen group's run to the launch hook's "session19" row; once per process.
void installSession19();

} // namespace vellory
