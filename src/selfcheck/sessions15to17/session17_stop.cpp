/*
 * Two halves of one check made across two launches: stopTest closes the first build part way and
 * stores where it stood, and resumeTest, in a later launch, looks for the line that welcomes the
 * user back. Both take their figures from a ListenProgress snapshot through the same small
 * functions, so their notes can be compared. Only resumeTest reports a verdict; stopTest leaves a
 * note and the stored pair.
 */
#include "selfcheck/sessions15to17/session17_stop.h"

#include "model/app_model.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

bool underWay(const ListenProgress &p)
{
    return p.phase == ListenProgress::Phase::Quick || p.phase == ListenProgress::Phase::Heavy;
}

QString placeName(bool onBuildingScreen)
{
    return onBuildingScreen ? QStringLiteral("building screen") : QStringLiteral("Home");
}

} // namespace

int heardCount(const ListenProgress &p)
{
    // Without a library size there is no upper bound, so the plain done count is given. The check
    // also keeps std::clamp's upper limit from falling below 0, which it doesn't allow.
    if (p.library < 1)
        return p.done;
    return std::clamp(heardOfLibrary(p), 0, p.library);
}

std::optional<double> stopFraction(const ListenProgress &p)
{
    if (!underWay(p))
        return std::nullopt;
    // The cap makes a fraction slightly over 1 count as 1; outside the two working phases there is
    // no fraction, so the stop test can't trigger.
    return std::min(overallFraction(p), 1.0);
}

int shownPercent(const ListenProgress &p) { return int(std::round(overallFraction(p) * 100)); }

// Rounded down, unlike the shown figure: 0.626 is shown as 63 and stored as 62.
int storedPercent(const ListenProgress &p) { return int(std::floor(overallFraction(p) * 100)); }

QString stopNote(const ListenProgress &p, bool onBuildingScreen, double secondsSinceLaunch)
{
    return QStringLiteral("Stop test: closing for now at %1%, %2 of %3 heard, on the %4 %5 s after launch")
        .arg(shownPercent(p))
        .arg(heardCount(p))
        .arg(p.library)
        .arg(placeName(onBuildingScreen), QString::asprintf("%.1f", secondsSinceLaunch));
}

QString resumeNote(const ListenProgress &p, bool onBuildingScreen, const QString &line)
{
    return QStringLiteral("Resume test: came back to the %1, line \"%2\", ring at %3%, %4 of %5 heard, %6 still to hear")
        .arg(placeName(onBuildingScreen), line)
        .arg(shownPercent(p))
        .arg(heardCount(p))
        .arg(p.library)
        .arg(p.heavyTotal);
}

QCoro::Task<> stopTest(AppModel &app, double stopAt)
{
    for (;;) {
        if (app.screen() == Screen::greeting)
            co_await app.recentlyDeleted().askAboutRecentlyDeleted();
        // One snapshot serves the test, the note and the stored pair, so their figures agree.
        const ListenProgress progress = app.listener().progress();
        const std::optional<double> fraction = stopFraction(progress);
        if (fraction && *fraction >= stopAt) {
            harnessNote(stopNote(progress, app.screen() == Screen::sorting, secondsSinceEvalClockStart()));
            // The pair is stored before closing, percent first and heard count second.
            Defaults::shared().setValue(QLatin1String(kClosedStateKey),
                                        QVariantList{storedPercent(progress), heardCount(progress)});
            app.firstRun().closeForNow();
            co_return;
        }
        co_await pause(250);
    }
}

QCoro::Task<> resumeTest(AppModel &app)
{
    for (int look = 0; look < 120; ++look) {
        // A finished build also ends the looking, since its phase may no longer be a working one.
        // After 120 looks, about 30 s, the test goes on regardless.
        if (underWay(app.listener().progress()) || app.firstRun().buildDone())
            break;
        co_await pause(250);
    }
    co_await pause(400);
    const std::optional<QString> shown = app.firstRun().welcomeBackLine();
    // With no line shown, "none" goes into the note and fails the prefix test below.
    const QString line = shown.value_or(QStringLiteral("none"));
    const ListenProgress progress = app.listener().progress();
    harnessNote(resumeNote(progress, app.screen() == Screen::sorting, line));
    co_await pause(4000);
    // Both halves are needed: the line captured earlier must have the right opening, and by now, 4
    // s later, it must be gone.
    const bool holds = line.startsWith(QLatin1String("Welcome back. Carrying on from")) &&
                       !app.firstRun().welcomeBackLine().has_value();
    reportSelfTest(QLatin1String(kWelcomeBackClaim), holds);
}

} // namespace vellory
