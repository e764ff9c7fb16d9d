/*
 * Chooses one group of session 19's checks from the switches and starts that group's table at
 * launch. session19Group reads the switches, session19GroupFor ranks them, and session19Table
 * turns the winner into rows. The build, warning and resume groups have a single row each and do
 * without the listen settings that the larger group of checks gets. Apart from that choice, the
 * starter arms the resume recorder, which has to be in place before the building screen appears.
 */
#include "selfcheck/sessions18and19/session19.h"

#include "app/launch_starters.h"
#include "ui/building/building_view.h"
#include "model/app_model.h"
#include "selfcheck/sessions18and19/build_check.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/sessions18and19/dots_checks.h"
#include "selfcheck/sessions18and19/frames_check.h"
#include "selfcheck/sessions18and19/pieces.h"
#include "selfcheck/sessions18and19/resume_check.h"
#include "selfcheck/sessions18and19/select_check.h"
#include "selfcheck/sessions18and19/settings_import_check.h"
#include "selfcheck/sessions18and19/shelf_check.h"
#include "selfcheck/sessions18and19/shelf_probe.h"
#include "selfcheck/sessions18and19/warning_check.h"

#include <algorithm>

namespace vellory {
namespace {

using Flow19 = std::function<QCoro::Task<bool>(AppModel &)>;

// The flow handed in wins over the real one. With neither, the result is an empty function, which
// can be told apart from a runnable one.
Flow19 orReal19(Flow19 given, QCoro::Task<bool> (*real)(AppModel &))
{
    if (given)
        return given;
    if (!real)
        return {};
    return [real](AppModel &app) { return real(app); };
}

SessionRow row19(const char *key, const char *claim, Flow19 entry)
{
    return SessionRow{{QString::fromLatin1(key)}, QString::fromLatin1(claim), {}, std::move(entry)};
}

// A check with no verdict of its own: its notes are its result. The name is only for the
// skip line of a build without it.
SessionRow probeRow19(const char *key, const char *name, Flow19 entry)
{
    SessionRow row = row19(key, name, std::move(entry));
    row.ownLines = true;
    return row;
}

// These lists are built during static initialisation, and session19Switches copies them on its
// first call, so it must not be called from another file's static initialiser.
const QStringList kWarningSwitches{QStringLiteral("devWarningTest"), QStringLiteral("devWarningQuitEarly"),
                                   QStringLiteral("devWarningAgain")};
// A check added to the table's rows needs its switch here as well; otherwise that switch alone
// would leave the group at none and nothing would start.
const QStringList kCheckSwitches{QStringLiteral("devShelfProbe"), QStringLiteral("devShelfTest"),
                                 QStringLiteral("devSelectTest"), QStringLiteral("devFrameTest"),
                                 QStringLiteral("devSettingsImportTest"), QStringLiteral("devDotsTest19"),
                                 QStringLiteral("devPieces")};

bool anySession19SwitchOn(const QStringList &keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return selfCheckSwitchOn(key); });
}

} // namespace

// The first true argument wins, so groups don't mix: with devBuildTest and devShelfTest both on,
// the build group runs and the shelf test doesn't.
Session19Group session19GroupFor(bool build, bool warning, bool resume, bool anyCheck)
{
    if (build)
        return Session19Group::build;
    if (warning)
        return Session19Group::warning;
    if (resume)
        return Session19Group::resume;
    return anyCheck ? Session19Group::checks : Session19Group::none;
}

Session19Group session19Group()
{
    return session19GroupFor(selfCheckSwitchOn(QStringLiteral("devBuildTest")), anySession19SwitchOn(kWarningSwitches),
                             selfCheckSwitchOn(QStringLiteral("devResumeFrames")), anySession19SwitchOn(kCheckSwitches));
}

const QStringList &session19Switches()
{
    static const QStringList keys = QStringList{QStringLiteral("devBuildTest")} + kWarningSwitches +
                                    QStringList{QStringLiteral("devResumeFrames")} + kCheckSwitches;
    return keys;
}

SessionTable session19Table(Session19Group group, Session19Flows flows)
{
    // The name and the way of quitting are shared by every group, so they are set before the
    // switch returns early.
    SessionTable table;
    table.name = QStringLiteral("Session 19");
    table.quit = QuitKind::afterASecond;
    switch (group) {
    case Session19Group::none:
        table.rows.clear();
        return table;
    case Session19Group::build:
        table.rows = {row19("devBuildTest", kBuildClaim, orReal19(flows.build, buildTest))};
        return table;
    case Session19Group::warning: {
        SessionRow warning = row19("devWarningTest", kWarningClaim, orReal19(flows.warning, warningTest));
        // row19 fills in one switch; the row needs all three because any of them selects this
        // group in session19Group.
        warning.switches = kWarningSwitches;
        table.rows = {warning};
        return table;
    }
    case Session19Group::resume:
        table.rows = {row19("devResumeFrames", kResumeFramesClaim, orReal19(flows.resume, Session19Tests::resumeTest))};
        return table;
    // The one case that goes on past the switch, to the listen timeout, the done line and the
    // seven rows below. Settings placed after the switch don't reach the other groups.
    case Session19Group::checks:
        break;
    }
    table.listenTimeoutSeconds = 1500;
    table.timeoutNote = QStringLiteral("Session 19 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 19 flows done");
    // The rows are in a different order from kCheckSwitches: here the frame test comes before the
    // select test.
    table.rows = {
        probeRow19("devShelfProbe", "the shelf probe", orReal19(flows.shelfProbe, shelfProbe)),
        row19("devShelfTest", kShelfClaim, orReal19(flows.shelfTest, shelfTest)),
        row19("devFrameTest", kFramesClaim, orReal19(flows.frames, frameTest)),
        row19("devSelectTest", kSelectClaim, orReal19(flows.select, selectTest)),
        row19("devSettingsImportTest", kSettingsImportClaim, orReal19(flows.settingsImport, settingsImportTest)),
        row19("devDotsTest19", kDots19Claim, orReal19(flows.dots, dotsTest19)),
        probeRow19("devPieces", "the pieces", orReal19(flows.pieces, Session19Tests::drawPieces)),
    };
    return table;
}

void installSession19()
{
    attachLaunchRun(
        QStringLiteral("session19"),
        [](AppModel *model) {
            // The recorder is armed whatever group runs: its own switch decides.
            if (selfCheckSwitchOn(QStringLiteral("devResumeFrames")))
                BuildingView::onAppear() = [](AppModel &app) { Session19Tests::recordResumeFrames(app); };
            const Session19Group group = session19Group();
            // With no model or no switch on, no session starts; the recorder set above stays in
            // place either way.
            if (model && group != Session19Group::none)
                startSessionOnce(*model, session19Table(group));
        },
        session19Switches());
}

} // namespace vellory
