/*
 * Describes three checks as table rows and, from the launch hook, starts that table together with
 * up to three side coroutines. The switches for the side flows are read once, at the start, into a
 * plain struct that the installer acts on. The side flows drive the same AppModel as the table's
 * checks and run beside them, polling the current screen or progress between pauses.
 */
#include "selfcheck/sessions15to17/session17.h"

#include "app/launch_starters.h"
#include "devtools/diagnostics/response_test.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/sessions15to17/session17_digest.h"
#include "selfcheck/sessions15to17/session17_spoken.h"
#include "selfcheck/sessions15to17/session17_stop.h"

#include <cmath>

namespace vellory {
namespace {

std::function<QCoro::Task<bool>(AppModel &)> orReal(std::function<QCoro::Task<bool>(AppModel &)> given,
                                                     QCoro::Task<bool> (*real)(AppModel &))
{
    if (given)
        return given;
    // The lambda is no coroutine itself: it calls real and hands back the task, so the running
    // check doesn't depend on the lambda's capture.
    return [real](AppModel &app) { return real(app); };
}

QCoro::Task<bool> resumeEntry(AppModel &app)
{
    co_await resumeTest(app);
    co_return true; // unread: the test reports its own line
}

} // namespace

SessionTable session17Table(Session17Flows flows)
{
    SessionTable table;
    table.name = QStringLiteral("Session 17");
    SessionRow spoken{{QStringLiteral("devSpokenTest")}, QString::fromLatin1(kSpokenClaim), {},
                      orReal(flows.spoken, spokenTest)};
    SessionRow resume{{QStringLiteral("devResumeTest")}, QString(), {}, orReal(flows.resume, resumeEntry)};
    resume.ownLines = true;
    resume.leadsToDone = false;
    SessionRow digest{{QStringLiteral("devDigest")}, QString(), {}, orReal(flows.digest, digestFlow)};
    digest.ownLines = true;
    table.rows = {spoken, resume, digest};
    table.doneLine = QStringLiteral("Session 17 flows done");
    table.quit = QuitKind::afterASecond;
    return table;
}

Session17SideFlows session17SideFlows()
{
    Session17SideFlows out;
    // Outside a self-check build the defaults come back, with every side flow off and no switch
    // read.
    if (!isSelfCheckBuild())
        return out;
    Defaults &defaults = Defaults::shared();
    // Any value of devShots, even one meaning no: the screenshot run answers the greeting.
    out.sayYes = selfCheckSwitchOn(QStringLiteral("devSayYes")) && !defaults.contains(QStringLiteral("devShots"));
    out.letIn = selfCheckSwitchOn(QStringLiteral("devLetIn"));
    const double stopAt = defaults.doubleValue(QStringLiteral("devStopAt"));
    // NaN, infinity and negative numbers all become 0, which the installer takes as no stop test;
    // 0.4 passes unchanged.
    out.stopAt = std::isfinite(stopAt) && stopAt > 0 ? stopAt : 0;
    return out;
}

QCoro::Task<> sayYesAtGreeting(AppModel &app)
{
    for (int look = 0; look < 120; ++look) {
        if (app.screen() == Screen::greeting) {
            co_await app.recentlyDeleted().askAboutRecentlyDeleted();
            // Returning after the first answer keeps the question from being asked twice; without
            // a greeting the looks end after about a minute.
            co_return;
        }
        co_await pause(500);
    }
}

QCoro::Task<> letInFlow(AppModel &app)
{
    for (int step = 0; step < 600; ++step) {
        co_await goInsideForTests(app);
        // The screen is checked after the step, so a step that reaches the songs ends the flow
        // without another pause.
        if (app.screen() == Screen::songs)
            co_return;
        co_await pause(500);
    }
}

void installSession17()
{
    attachLaunchRun(QStringLiteral("session17"), [](AppModel *model) {
        // A null model returns before the flag below is set, so a later call with a real model can
        // still start the side flows.
        if (!model)
            return;
        startSessionOnce(*model, session17Table());
        static bool sideFlowsStarted = false;
        if (sideFlowsStarted)
            return;
        sideFlowsStarted = true;
        const Session17SideFlows side = session17SideFlows();
        // The tasks are not awaited: QCoro tasks start at once and go on after their handle is
        // dropped. Each flow holds a reference to the model, which must outlive it.
        if (side.sayYes)
            sayYesAtGreeting(*model);
        if (side.letIn)
            letInFlow(*model);
        if (side.stopAt > 0)
            stopTest(*model, side.stopAt);
    });
}

} // namespace vellory
