/*
 * Turns the launch switches into a chain of build checks and reports a verdict for those asked
 * for. runSession27BuildFlows decides whether there is anything to do, starts the chain and
 * returns without waiting for its result. The checks come in as callables, so a caller can put its
 * own in their place.
 */
#include "selfcheck/session27/build_flows_runner.h"

#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session27/cancel_check.h"
#include "selfcheck/session27/cancel_relaunch_check.h"
#include "selfcheck/session27/skip_check.h"

#include <QPointer>
#include <optional>

namespace vellory {
namespace {

// An empty value counts as not set, so a key without text starts no check.
std::optional<QString> buildFlowText(const char *key)
{
    const QVariant value = Defaults::shared().switchValue(QString::fromLatin1(key));
    if (!value.isValid() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// The checks, stage and after are taken by value because the coroutine outlives the call that
// starts it, and references to the caller's locals would dangle after the first suspension.
QCoro::Task<> runBuildFlows(AppModel &app, BuildFlowChecks checks, std::optional<QString> stage,
                            std::optional<QString> after)
{
    // The app may be destroyed while a check is awaited. The chain then ends at once, without a
    // verdict for that check and without the closing line.
    const QPointer<AppModel> alive(&app);
    if (selfCheckSwitchOn(QStringLiteral("devSkipTest"))) {
        // This switch picks the claim as well as the mode, so the verdict is reported under the
        // text that fits what was run.
        const bool leftBehindOnly = selfCheckSwitchOn(QStringLiteral("devSkipKept"));
        const QString claim = leftBehindOnly ? skipLeftBehindClaim() : skipFlowClaim();
        if (checks.skip) {
            const bool holds = co_await checks.skip(app, leftBehindOnly);
            if (!alive)
                co_return;
            reportSelfTest(claim, holds);
        } else {
            reportSkipped(claim, QString::fromLatin1(kNotBuiltHere));
        }
    }
    if (stage) {
        if (checks.cancel) {
            const bool holds = co_await checks.cancel(app, *stage);
            if (!alive)
                co_return;
            reportSelfTest(cancelFlowClaim(*stage), holds);
        } else {
            reportSkipped(cancelFlowClaim(*stage), QString::fromLatin1(kNotBuiltHere));
        }
    }
    if (after) {
        if (checks.cancelRelaunch) {
            // Only the exact text "build" asks for the extra build; another non-empty value runs
            // the check without it.
            const bool holds = co_await checks.cancelRelaunch(app, *after == QLatin1String("build"));
            if (!alive)
                co_return;
            reportSelfTest(cancelRelaunchFlowClaim(), holds);
        } else {
            reportSkipped(cancelRelaunchFlowClaim(), QString::fromLatin1(kNotBuiltHere));
        }
    }
    // Written whatever the verdicts were, and before the quit, so that the line is out by the time
    // the app closes.
    harnessNote(QStringLiteral("Session 27 build flows done"));
    if (selfCheckSwitchOn(QStringLiteral("devFlowQuit"))) {
        if (checks.quit)
            checks.quit(app);
        else
            quitAfterFlow(app);
    }
}

} // namespace

BuildFlowChecks session27BuildFlowChecks()
{
    BuildFlowChecks checks;
    checks.skip = [](AppModel &app, bool leftBehindOnly) { return session27SkipTest(app, leftBehindOnly); };
    // The stage is moved into the check's own parameter, which lives in that coroutine's frame and
    // stays valid while it is suspended.
    checks.cancel = [](AppModel &app, QString stage) { return session27CancelTest(app, std::move(stage)); };
    checks.cancelRelaunch = [](AppModel &app, bool alsoBuild) { return session27CancelRelaunchTest(app, alsoBuild); };
    return checks;
}

QString skipFlowClaim()
{
    return QStringLiteral("Skip this memo stops that memo within a second, three in a row, and the build goes on");
}

QString skipLeftBehindClaim()
{
    return QStringLiteral("Skip this memo leaves nothing behind: the skipped memos stay with what was heard, the one "
                          "skipped in its heavy listen keeps no stems, the recordings are untouched and the build "
                          "goes on");
}

QString cancelFlowClaim(const QString &stage)
{
    return QStringLiteral("Cancel at the ") + stage + QStringLiteral(" stage stops everything and goes back to the start");
}

QString cancelRelaunchFlowClaim() { return QStringLiteral("after a cancelled build the next launch starts at the greeting"); }

bool runSession27BuildFlows(AppModel &app, BuildFlowChecks checks)
{
    const std::optional<QString> stage = buildFlowText("devCancelStage");
    const std::optional<QString> after = buildFlowText("devCancelAfter");
    // devSkipKept and devFlowQuit start nothing by themselves; they are read only once one of
    // these three has started the chain.
    if (!selfCheckSwitchOn(QStringLiteral("devSkipTest")) && !stage && !after)
        return false;
    // The returned task is dropped and runs on by itself, so true means that the flows were
    // started, not that they held.
    runBuildFlows(app, std::move(checks), stage, after);
    return true;
}

} // namespace vellory
