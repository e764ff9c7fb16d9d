#pragma once
// Session 17 of the self-checks: a runner over its table (the spoken test, the resume test,
// the digest) and, beside it, the side flows that get a test launch past the first screens
// (the greeting answer, the let-in flow) or close it part way through the first build (the
// stop test). Started in every self-check launch; each part only by its switch.
#include "selfcheck/core/session_runner.h"

#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The checks the table's rows run; unset ones are the real flows.
struct Session17Flows
{
    std::function<QCoro::Task<bool>(AppModel &)> spoken;
    std::function<QCoro::Task<bool>(AppModel &)> resume;
    std::function<QCoro::Task<bool>(AppModel &)> digest;
};

// Rows devSpokenTest (its claim), devResumeTest and devDigest (their own lines), then
// "Session 17 flows done" after the spoken test or the digest and, with devFlowQuit, the
// quit a second later. A run of the resume test alone writes no done line and never quits.
SessionTable session17Table(Session17Flows flows = {});

inline constexpr char kSpokenClaim[] = "plain talking lands in probably nothing through the app";

// What the installer starts beside the runner, read from the switches now: the greeting
// answer (devSayYes, unless devShots holds anything at all), the let-in flow (devLetIn) and
// the stop test (devStopAt above 0: its fraction; 0 for none).
struct Session17SideFlows
{
    bool sayYes = false;
    bool letIn = false;
    double stopAt = 0;
};
Session17SideFlows session17SideFlows();

// Says yes at the greeting once, looking every 0.5 s, at most 120 looks.
QCoro::Task<> sayYesAtGreeting(AppModel &app);
// Up to 600 let-in steps 0.5 s apart (the harness step past the first screens), until the
// songs screen shows.
QCoro::Task<> letInFlow(AppModel &app);

// Attaches the runner and the side flows to the launch hook's "session17" row; each starts
// once per process.
void installSession17();

} // namespace vellory
