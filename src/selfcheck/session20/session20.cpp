/*
 * Describes this session's checks as two tables and hooks them to the app's launch.
 * installSession20 registers startSession20, which picks one table and hands it to the session
 * runner. Each row ties a switch to a claim and to the coroutine that tests it, so adding a check
 * means adding a row.
 */
#include "selfcheck/session20/session20.h"

#include "app/launch_starters.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/session20/frames_check.h"
#include "selfcheck/session20/guard_check.h"
#include "selfcheck/session20/import_truth.h"
#include "selfcheck/session20/lists_check.h"
#include "selfcheck/session20/order_check.h"
#include "selfcheck/session20/rescue_check.h"
#include "selfcheck/session20/settings_place.h"
#include "selfcheck/session20/sounds_check.h"
#include "selfcheck/session22/window_drag.h"

namespace vellory {
namespace {

QString session20Claim(const char *text) { return QString::fromLatin1(text); }

QStringList flowSwitches()
{
    QStringList keys;
    // The switches are read from the table itself, so a new row's switch reaches the launch hook
    // without a second list to keep in step. The loop's range is a member of the returned table,
    // which keeps that temporary alive until the loop ends.
    for (const SessionRow &row : session20FlowsTable().rows)
        keys += row.switches;
    return keys;
}

// Shared by both tables, so a started Sounds run also blocks the flows for the rest of the
// process.
bool g_session20Started = false;

void startSession20(AppModel *model)
{
    // A null model leaves the flag alone, so a later call with a model can still start the run.
    if (!model || g_session20Started)
        return;
    const SessionTable sounds = session20SoundsTable();
    const SessionTable flows = session20FlowsTable();
    // Sounds is asked about first and wins when switches of both tables are on. The flag takes the
    // runner's answer, so a start that was refused doesn't count as one.
    if (sessionWanted(sounds))
        g_session20Started = startSessionOnce(*model, sounds);
    else
        g_session20Started = startSessionOnce(*model, flows);
}

} // namespace

SessionTable session20SoundsTable()
{
    SessionTable table;
    table.name = QStringLiteral("session20.sounds");
    table.quit = QuitKind::afterASecond;
    table.rows = {{{QStringLiteral("devSoundsTest")}, session20Claim(kSoundsClaim), {},
                   [](AppModel &app) { return session20SoundsTest(app); }}};
    return table;
}

SessionTable session20FlowsTable()
{
    SessionTable table;
    table.name = QStringLiteral("session20");
    table.listenTimeoutSeconds = 1500;
    table.timeoutNote = QStringLiteral("Session 20 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 20 flows done");
    table.quit = QuitKind::afterASecond;
    // The lambdas capture nothing and get the model from the runner, so the table can be built
    // before any model exists, as flowSwitches does during installation.
    table.rows = {
        {{QStringLiteral("devFrames20")}, session20Claim(kFrames20Claim), {}, [](AppModel &app) { return session20FramesTest(app); }},
        // Writes its own line: a skip, since nothing here can see the dims.
        {{QStringLiteral("devDimTest")}, session20Claim(kDimClaim), {}, [](AppModel &app) { return session20DimTest(app); },
         0, true},
        {{QStringLiteral("devDragTest")}, session20Claim(kDragClaim), {}, [](AppModel &app) { return windowDragTest(app); }},
        {{QStringLiteral("devListsTest")}, session20Claim(kListsClaim), {}, [](AppModel &app) { return session20ListsTest(app); }},
        // Writes its own verdict, or its skip where the app cannot place windows.
        {{QStringLiteral("devSettingsPlace")}, session20Claim(kSettingsPlaceClaim), {},
         [](AppModel &app) { return session20SettingsPlaceTest(app); }, 0, true},
        {{QStringLiteral("devOrderTest")}, session20Claim(kOrderClaim), {}, [](AppModel &app) { return session20OrderTest(app); }},
        {{QStringLiteral("devImportTruth")}, session20Claim(kImportTruthClaim), {},
         [](AppModel &app) { return session20ImportTruthTest(app); }},
        {{QStringLiteral("devRescueTest")}, session20Claim(kRescueClaim), {}, [](AppModel &app) { return session20RescueTest(app); }},
        {{QStringLiteral("devGuardTest")}, session20Claim(kGuardClaim), {}, [](AppModel &app) { return session20GuardTest(app); }},
    };
    return table;
}

void installSession20()
{
    attachLaunchRun(QStringLiteral("session20"), startSession20, flowSwitches());
}

} // namespace vellory
