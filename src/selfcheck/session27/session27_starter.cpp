#include "selfcheck/session27/session27_starter.h"

#include "app/launch_starters.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/presskit/kit_run.h"
#include "selfcheck/session27/build_flows_runner.h"
#include "selfcheck/session27/flow_list.h"
#include "selfcheck/session27/render/render_mode.h"
#include "selfcheck/session27/split_probe.h"

namespace vellory {
namespace {

bool textSwitchSet(const char *key, bool emptyCounts)
{
    const QVariant value = Defaults::shared().switchValue(QString::fromLatin1(key));
    return value.isValid() && (emptyCounts || !value.toString().isEmpty());
}

} // namespace

QList<Session27Starter> session27Starters()
{
    return {
        {QStringLiteral("The split probe"), [] { return textSwitchSet("devSplitDuring", false); },
         [](AppModel &) { startSplitProbeIfAsked(); }},
        {QStringLiteral("The build flows"),
         [] {
             return selfCheckSwitchOn(QStringLiteral("devSkipTest")) || textSwitchSet("devCancelStage", false) ||
                    textSwitchSet("devCancelAfter", false);
         },
         [](AppModel &app) { runSession27BuildFlows(app); }},
        {QStringLiteral("Render mode"), [] { return textSwitchSet("devRender", true); },
         [](AppModel &app) { startRenderMode(app); }},
        {QStringLiteral("The press kit"), [] { return textSwitchSet("devKit", true); },
         [](AppModel &app) { Session27Kit::start(app); }},
    };
}

SessionTable session27Table()
{
    SessionTable table;
    table.name = QStringLiteral("Session 27");
    table.rows = session27Flows();
    table.listenTimeoutSeconds = 1500;
    table.settleMs = 800;
    table.timeoutNote = QStringLiteral("Session 27 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 27 flows done");
    table.quit = QuitKind::afterFlow;
    return table;
}

void installSession27(AppModel &app, Session27Parts parts)
{
    if (!isSelfCheckBuild())
        return;
    for (const Session27Starter &starter : std::as_const(parts.starters)) {
        if (starter.start)
            starter.start(app);
        else if (starter.asked && starter.asked())
            appLogger().notice("%{public}s is not built in this build", starter.name);
    }
    const SessionTable table = session27Table();
    if (!sessionWanted(table))
        return;
    if (parts.startFlows)
        parts.startFlows(app, table);
    else
        startSessionOnce(app, table);
}

void attachSession27Starter()
{
    attachLaunchRun(QStringLiteral("session27"), [](AppModel *model) {
        static bool started = false;
        if (!model || started)
            return;
        started = true;
        installSession27(*model);
    });
}

} // namespace vellory
