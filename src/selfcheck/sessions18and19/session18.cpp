/*
 * Builds the list of session 18's checks and hooks it to the launch. installSession18 registers a
 * starter with the session's switches; when that starter runs with a model, it starts the table
 * once and then sets the tick circles' display flag. session18Table joins each switch and claim
 * with a flow, either one handed in or the real check, and marks the rows that report for
 * themselves.
 */
#include "selfcheck/sessions18and19/session18.h"

#include "app/launch_starters.h"
#include "model/app_model.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/examples/verdict_lines.h"
#include "ui/memos/tick_box.h"
#include "selfcheck/sessions18and19/arrival_check.h"
#include "selfcheck/sessions18and19/connections_checks.h"
#include "selfcheck/sessions18and19/dots_checks.h"
#include "selfcheck/sessions18and19/style_dump.h"
#include "selfcheck/sessions18and19/style_search_check.h"
#include "selfcheck/sessions18and19/tick_check.h"
#include "selfcheck/sessions18and19/wrapped_check.h"

namespace vellory {
namespace {

using Flow = std::function<QCoro::Task<bool>(AppModel &)>;

// A null function has to become an empty Flow. Wrapped in the lambda it would look like a usable
// flow and crash when called.
Flow orReal18(Flow given, QCoro::Task<bool> (*real)(AppModel &))
{
    if (given)
        return given;
    if (!real)
        return {};
    return [real](AppModel &app) { return real(app); };
}

// The arrival check writes its own line: its verdict, or its skip off a fixture library.
QCoro::Task<bool> arrivalEntry(AppModel &app)
{
    // No value means the check was skipped, so no verdict is reported; a value, true or false, is
    // reported here because the row has ownLines set.
    const std::optional<bool> holds = co_await arrivalTest(app);
    if (holds)
        reportSelfTest(QString::fromLatin1(kArrivalClaim), *holds);
    co_return true; // unread: the row writes its own line
}

// The claim is the text a row is reported under, and the empty braces leave the row's third member
// at its default.
SessionRow row18(const char *key, const char *claim, Flow entry)
{
    return SessionRow{{QString::fromLatin1(key)}, QString::fromLatin1(claim), {}, std::move(entry)};
}

} // namespace

const QStringList &session18Switches()
{
    static const QStringList keys{QStringLiteral("devTickTest"),   QStringLiteral("devConnectionsTest"),
                                  QStringLiteral("devArrivalTest"), QStringLiteral("devWrappedTest"),
                                  QStringLiteral("devStyleDump"),   QStringLiteral("devStyleTest"),
                                  QStringLiteral("devDotsTest")};
    return keys;
}

SessionTable session18Table(Session18Flows flows)
{
    SessionTable table;
    table.name = QStringLiteral("Session 18");
    table.listenTimeoutSeconds = 1500;
    table.timeoutNote = QStringLiteral("Session 18 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 18 flows done");
    table.quit = QuitKind::afterASecond;
    // Rows without a flow in this build are skipped as not built by the runner.
    SessionRow dump{{QStringLiteral("devStyleDump")}, QStringLiteral("the style dump"), {},
                    orReal18(flows.styleDump, styleDump)};
    dump.ownLines = true;
    // The wrapper is the default here, not arrivalTest itself, whose optional result doesn't fit a
    // Flow. A flow handed in replaces the wrapper too, including its reporting.
    SessionRow arrival = row18("devArrivalTest", kArrivalClaim, orReal18(flows.arrival, arrivalEntry));
    arrival.ownLines = true;
    table.rows = {
        row18("devTickTest", kTickClaim, orReal18(flows.tick, tickTest)),
        row18("devConnectionsTest", kConnectionsCardsClaim, orReal18(flows.connectionsCards, connectionsCardsTest)),
        row18("devConnectionsTest", kConnectionsPopupClaim, orReal18(flows.connectionsPopup, connectionsPopupTest)),
        arrival,
        row18("devWrappedTest", kWrappedClaim, orReal18(flows.wrapped, wrappedTest)),
        dump,
        row18("devStyleTest", kStyleSearchClaim, orReal18(flows.styleSearch, styleSearchTest)),
        row18("devDotsTest", kDots18Claim, orReal18(flows.dots, dotsTest18)),
    };
    return table;
}

void installSession18()
{
    // The flag is touched only when this call really started the session, and it follows
    // devTickTest, so the other checks run with it off.
    attachLaunchRun(
        QStringLiteral("session18"),
        [](AppModel *model) {
            // Every tick circle shows and keeps its frame for the tick check, from the start.
            if (model && startSessionOnce(*model, session18Table()))
                TickSlot::tickBoxesAlwaysShown() = selfCheckSwitchOn(QStringLiteral("devTickTest"));
        },
        session18Switches());
}

} // namespace vellory
