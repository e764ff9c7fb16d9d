/*
 * Turns the launch switches into one task and starts it. installSession22 hands startSession22 to
 * the launch hook; that asks session22TaskFor which task wins, then starts a single check through
 * reportThenQuit, the settings hold, or the table of flows. The single checks and the hold are
 * QCoro coroutines whose tasks are dropped, so they run on after startSession22 returns and must
 * guard the model across their waits.
 */
#include "selfcheck/session22/session22.h"

#include "app/launch_starters.h"
#include "app/main_window.h"
#include "app/settings_window.h"
#include "devtools/film/film_run.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/session_runner.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/drag_ask.h"
#include "selfcheck/session22/first_screen.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session22/upgrade_check.h"
#include "selfcheck/session22/window_place.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

const QString kSettingsPageKey = QStringLiteral("settingsPage");

// A check that ends the app: its verdict (or its skip), then a second, then the quit.
QCoro::Task<> reportThenQuit(AppModel &model, QString claim, QCoro::Task<bool> check)
{
    // The check can outlast the model: the verdict is reported either way, but the quit steps are
    // built only while the model is alive.
    QPointer<AppModel> app = &model;
    const bool holds = co_await std::move(check);
    reportSelfTest(claim, holds);
    if (!app)
        co_return;
    QuitSteps steps = appQuitSteps(*app);
    co_await quitAfterASecond(std::move(steps));
}

// The texts are taken by value because the coroutine outlives the caller's temporaries. The model
// needs no QPointer here: a QCoro task starts running at once, and this body last names the model
// before its wait.
QCoro::Task<> skipThenQuit(AppModel &model, QString claim, QString reason)
{
    reportSkipped(claim, reason);
    QuitSteps steps = appQuitSteps(model);
    co_await quitAfterASecond(std::move(steps));
}

// Each row ties a switch to its claim and to the check that gives the verdict. The switch names
// are repeated in installSession22, so the two lists must change together.
SessionTable flowsTable()
{
    SessionTable table;
    table.name = QStringLiteral("session22");
    table.listenTimeoutSeconds = 1500;
    table.timeoutNote = QStringLiteral("Session 22 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 22 flows done");
    table.quit = QuitKind::afterASecond;
    table.rows = {
        {{QStringLiteral("devDragAsk")}, QString::fromLatin1(kDragAskClaim), {},
         [](AppModel &app) { return session22DragAskTest(app); }},
        {{QStringLiteral("devPopupsTest")}, QString::fromLatin1(kPopupsClaim), {},
         [](AppModel &app) { return checkPopups(app); }},
        {{QStringLiteral("devUpgradeTest")}, QString::fromLatin1(kUpgradeClaim), {},
         [](AppModel &app) { return checkUpgrade(app); }},
    };
    return table;
}

// Set only once a task is chosen, so a call that finds no switch on leaves a later call free to
// start one.
bool g_session22Started = false;

void startSession22(AppModel *model)
{
    if (!model || g_session22Started)
        return;
    const QString hold = Defaults::shared().switchValue(QStringLiteral("devSettingsHold")).toString();
    const SessionTable flows = flowsTable();
    const Session22Task task = session22TaskFor(selfCheckSwitchOn(QStringLiteral("devWindowPlace")),
                                                selfCheckSwitchOn(QStringLiteral("devDragFirstRun")), hold,
                                                sessionWanted(flows));
    if (task == Session22Task::none)
        return;
    g_session22Started = true;
    switch (task) {
    // Already handled by the return above; the case keeps the switch complete over the enum.
    case Session22Task::none:
        return;
    case Session22Task::windowPlace: {
        // Read now, before the window's first placement can save over it.
        const std::optional<QRect> saved = savedMainWindowFrame();
        if (!windowPlaceJudgedHere())
            skipThenQuit(*model, QString::fromLatin1(kWindowPlaceClaim), windowPlaceNotHere());
        else
            reportThenQuit(*model, QString::fromLatin1(kWindowPlaceClaim), session22WindowPlaceTest(saved));
        return;
    }
    case Session22Task::firstScreenDrag:
        reportThenQuit(*model, QString::fromLatin1(kFirstScreenDragClaim), session22FirstScreenDragTest(*model));
        return;
    case Session22Task::settingsHold:
        holdSettings(*model, hold);
        return;
    case Session22Task::flows:
        startSessionOnce(*model, flows);
        return;
    }
}

} // namespace

// "resort" falls through to "general", so that is the page holdSettings looks for its button on.
QString settingsHoldPage(const QString &holdText)
{
    if (holdText == QLatin1String("about"))
        return QStringLiteral("about");
    if (holdText == QLatin1String("rename"))
        return QStringLiteral("names");
    return QStringLiteral("general");
}

QString settingsHoldEcho(const QString &holdText)
{
    QString out;
    out.reserve(holdText.size());
    for (const QChar c : holdText) {
        // The line and paragraph separators are not in the control category, so they are tested by
        // name. Two hex digits is a minimum width: a newline becomes \x0a, U+2028 becomes \x2028.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString settingsHoldReadyLine(const QString &holdText, quint64 windowNumber)
{
    return QStringLiteral("Settings hold ready: ") + settingsHoldEcho(holdText) + QStringLiteral(", window ") +
           QString::number(windowNumber);
}

// The order of the tests is the precedence: with windowPlace and a flow both on, the flow is not
// started in this launch.
Session22Task session22TaskFor(bool windowPlace, bool firstScreenDrag, const QString &settingsHold, bool anyFlow)
{
    if (windowPlace)
        return Session22Task::windowPlace;
    if (firstScreenDrag)
        return Session22Task::firstScreenDrag;
    if (!settingsHold.isEmpty())
        return Session22Task::settingsHold;
    return anyFlow ? Session22Task::flows : Session22Task::none;
}

QCoro::Task<> holdSettings(AppModel &model, QString holdText)
{
    QPointer<AppModel> app = &model;
    // If the wait fails or the model goes meanwhile, neither the appearance nor the page has been
    // touched yet, so there is nothing to put back.
    const bool listened = co_await waitForFirstListen(model, 600);
    if (!listened || !app)
        co_return;
    changeAppearance(selfCheckSwitchOn(QStringLiteral("devHoldDark")) ? AppearanceChoice::dark : AppearanceChoice::light);
    Defaults::shared().setValue(kSettingsPageKey, settingsHoldPage(holdText));
    showSettingsWindow();
    co_await pause(1500);
    // The window can close during the click or the pause after it, hence the second test before
    // the ready note takes its number.
    QPointer<QWidget> settings = settingsWindow();
    if (settings) {
        settings->raise();
        settings->activateWindow();
        if (holdText == QLatin1String("resort") || holdText == QLatin1String("rename")) {
            // The mark is named after the hold, "settings:resort" or "settings:rename". With no
            // mark found the press is skipped and the ready note still goes out.
            if (const std::optional<QPointF> point = markPoint(QStringLiteral("settings:") + holdText, settings)) {
                co_await click(windowPointFromWidgetPoint(settings, *point), settings);
                co_await pause(1200);
            }
        }
        if (settings)
            harnessNote(settingsHoldReadyLine(holdText, quint64(settings->winId())));
    }
    co_await pause(7000);
    // Done even when the window or the model is gone, so the hold's page does not stay behind in
    // the settings.
    Defaults::shared().setValue(kSettingsPageKey, QStringLiteral("general"));
    if (app)
        appQuitSteps(*app).terminate();
}

void installSession22()
{
    attachLaunchRun(QStringLiteral("session22"), startSession22,
                    {QStringLiteral("devDragAsk"), QStringLiteral("devPopupsTest"), QStringLiteral("devUpgradeTest")});
}

} // namespace vellory
