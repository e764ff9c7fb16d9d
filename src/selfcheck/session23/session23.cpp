/*
 * Describes the session's runs as tables and starts them at launch. installSession23 attaches a
 * callback to the launch; when that is called with a model, startSession23 builds the tables and
 * hands them to startSessionOnce in list order. A row ties a switch to a claim and to the
 * coroutine that does the checking, while the table around it sets time limits and when the app
 * ends. No state is kept here: each call of session23Tables builds the list anew.
 */
#include "selfcheck/session23/session23.h"

#include "app/launch_starters.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/session23/drop_box_check.h"
#include "selfcheck/session23/finish_check.h"
#include "selfcheck/session23/how_it_works_check.h"
#include "selfcheck/session23/names_break.h"
#include "selfcheck/session23/names_check.h"
#include "selfcheck/session23/names_repair_check.h"
#include "selfcheck/session23/sort_screen_check.h"

namespace vellory::Session23Tests {
namespace {

// The shared starting point: one row, and an app that quits after the flow even without the quit
// switch. Callers change single fields on the result afterwards, so a new default here reaches all
// the session's tables.
SessionTable s23Table(const QString &name, SessionRow row)
{
    SessionTable table;
    table.name = name;
    table.rows = {std::move(row)};
    table.quit = QuitKind::afterFlow;
    table.quitWithoutSwitch = true;
    return table;
}

} // namespace

// The unwired way wins when both flags are set: (true, true) gives kFinishUnwiredClaim, (false,
// true) gives kFinishWaitClaim.
QString finishClaimFor(bool oldFinishUnwired, bool oldFinishWait)
{
    if (oldFinishUnwired)
        return QString::fromLatin1(kFinishUnwiredClaim);
    if (oldFinishWait)
        return QString::fromLatin1(kFinishWaitClaim);
    return QString::fromLatin1(kFinishClaim);
}

QList<SessionTable> session23Tables()
{
    QList<SessionTable> tables;

    SessionTable names = s23Table(QStringLiteral("session23.names"),
                                  {{QStringLiteral("devNamesTest")}, QString::fromLatin1(kNamesClaim), {},
                                   [](AppModel &app) { return session23NamesTest(app); }});
    // 40 minutes, against 15 for the tour and the names break.
    names.listenTimeoutSeconds = 2400;
    names.timeoutNote = QStringLiteral("Names test: the listen didn't finish");
    // Undoes the default from s23Table; the session's other tables keep it.
    names.quitWithoutSwitch = false;
    tables << names;

    // Has a fixed claim and also a function that works one out. The function reads the switches
    // when it is called, not when the table is built.
    SessionRow finish{{QStringLiteral("devFinishHiddenTest")}, QString::fromLatin1(kFinishClaim),
                      [] {
                          return finishClaimFor(selfCheckSwitchOn(QStringLiteral("devOldFinishUnwired")),
                                                oldFinishWaitOn());
                      },
                      [](AppModel &app) { return session23FinishHiddenTest(app); }};
    tables << s23Table(QStringLiteral("session23.finish"), finish);

    tables << s23Table(QStringLiteral("session23.sortscreen"),
                       {{QStringLiteral("devSortScreenTest")}, QString::fromLatin1(kSortScreenClaim), {},
                        [](AppModel &app) { return session23SortScreenTest(app); }});

    SessionTable tour = s23Table(QStringLiteral("session23.tour"), {{QStringLiteral("devHowItWorksTest")},
                                                                    QString::fromLatin1(kHowItWorksClaim), {},
                                                                    [](AppModel &app) { return session23HowItWorksTest(app); }});
    // A second row in the same table, so the drop box check shares the tour's name, time limit and
    // quit rule.
    tour.rows << SessionRow{{QStringLiteral("devDropBoxTest")}, QString::fromLatin1(kDropBoxClaim), {},
                            [](AppModel &app) { return session23DropBoxTest(app); }};
    tour.listenTimeoutSeconds = 900;
    tables << tour;

    // The break has no claim: it writes its own note, and the app ends after it.
    SessionRow breakRow{{QStringLiteral("devNamesBreak")}, QString::fromLatin1(kNamesBreakName), {},
                        [](AppModel &app) -> QCoro::Task<bool> {
                            // Gives true once the break has finished, whatever it did. The lambda
                            // captures nothing, so the coroutine depends only on app staying alive
                            // while it is suspended.
                            co_await session23NamesBreak(app);
                            co_return true;
                        }};
    breakRow.ownLines = true;
    SessionTable breakRun = s23Table(QStringLiteral("session23.namesbreak"), breakRow);
    breakRun.listenTimeoutSeconds = 900;
    tables << breakRun;

    tables << s23Table(QStringLiteral("session23.namesrepair"),
                       {{QStringLiteral("devNamesRepairTest")}, QString::fromLatin1(kNamesRepairClaim), {},
                        [](AppModel &app) { return session23NamesRepairFlow(app); }});
    return tables;
}

void startSession23(AppModel &model, SessionRunParts parts)
{
    // In any other build no table is even built, whatever switches are set.
    if (!isSelfCheckBuild())
        return;
    for (const SessionTable &table : session23Tables())
        startSessionOnce(model, table, parts);
}

void installSession23()
{
    attachLaunchRun(QStringLiteral("session23"), [](AppModel *model) {
        // A launch without a model starts nothing. Here the run parts are left at their default.
        if (model)
            startSession23(*model);
    });
}

} // namespace vellory::Session23Tests
