/*
 * Takes readings of the first build in front and hidden, fills one BuildReadings with them step by
 * step, and hands it to buildNote for the line and buildHolds for the verdict. The order matters:
 * the app stays hidden from the second stretch until the build is done, and the attention asks and
 * the screen are read before the windows come back. Finishing the build comes last, since it is
 * what should lead inside.
 */
#include "selfcheck/sessions18and19/build_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/sessions18and19/dots_checks.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QString buildFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

double ringNow(const AppModel &app) { return overallFraction(app.listener().progress()); }

double secondsSince(const QDateTime &mark) { return double(mark.msecsTo(QDateTime::currentDateTime())) / 1000.0; }

// Gives 0 when no time went by, instead of dividing by zero.
double perSecond(double change, double seconds) { return seconds > 0 ? change / seconds : 0; }

// Searches the screen history, so a short visit inside that has already ended still counts.
bool anyoneInside(const AppModel &app) { return app.screenHistory().contains(Screen::songs); }

// One stretch of 5 s: how fast the ring fills and how much processor time goes by.
struct Stretch
{
    double ring = 0;
    double cpu = 0;
};

// Each change is divided by the time that really passed, since the pause can run over 5 s. A ring
// going from 0.40 to 0.46 in 5.0 s gives 0.012, noted as 1.20% a second.
QCoro::Task<Stretch> measureStretch(const AppModel &app)
{
    const double ringStart = ringNow(app);
    const double cpuStart = processCPUSeconds();
    const QDateTime mark = QDateTime::currentDateTime();
    co_await pause(5000);
    const double ringEnd = ringNow(app);
    const double ringSeconds = secondsSince(mark);
    const double cpuEnd = processCPUSeconds();
    const double cpuSeconds = secondsSince(mark);
    co_return Stretch{perSecond(ringEnd - ringStart, ringSeconds), perSecond(cpuEnd - cpuStart, cpuSeconds)};
}

} // namespace

// With 80% of a processor in front, the hidden stretch needs at least 56%.
bool buildHolds(const BuildReadings &r)
{
    // A hair of slack, so that exactly 0.7 of the processor in front passes in doubles.
    const bool fullSpeedHidden = r.cpuHidden >= 0.7 * r.cpuFront - 1e-9;
    return r.fullSpeed && fullSpeedHidden && r.stillListening && r.nobodyInBeforeDone && r.attentionAsks == 1 &&
           r.stillOnBuildingScreen && r.inAfterShowMe;
}

QString buildNote(const BuildReadings &r)
{
    return QString::asprintf("Build test: in front %.2f%% of the ring a second at %.0f%% of a processor; hidden %.2f%% a "
                             "second at %.0f%%; ",
                             r.ringFront * 100, r.cpuFront * 100, r.ringHidden * 100, r.cpuHidden * 100) +
           QStringLiteral("holding off idle sleep ") + buildFlag(r.fullSpeed) +
           QStringLiteral("; still listening at the end of both ") + buildFlag(r.stillListening) +
           QStringLiteral("; nobody in before done ") + buildFlag(r.nobodyInBeforeDone) +
           QStringLiteral("; done behind other windows: attention asks ") + QString::number(r.attentionAsks) +
           QStringLiteral(", still on the building screen ") + buildFlag(r.stillOnBuildingScreen) +
           QStringLiteral("; in after Show me ") + buildFlag(r.inAfterShowMe);
}

QCoro::Task<bool> buildTest(AppModel &model)
{
    QPointer<AppModel> app(&model);
    // Waits up to 240 times 250 ms, a minute, for the building screen, and stops early if the app
    // goes.
    for (int look = 0; look < 240 && app && app->screen() != Screen::sorting; ++look)
        co_await pause(250);
    if (!app || app->screen() != Screen::sorting) {
        harnessNote(QStringLiteral("Build test: the building screen never showed"));
        co_return false;
    }
    co_await pause(1000);

    BuildReadings r;
    co_await bringToFront(mainWindowForTests());
    if (!app)
        co_return false;
    const Stretch front = co_await measureStretch(*app);
    if (!app)
        co_return false;
    r.ringFront = front.ring;
    r.cpuFront = front.cpu;
    // Read while the app is still in front, before hideApp.
    r.fullSpeed = app->listener().fullSpeed();

    // Kept so that showAppAgain can bring back the same windows; the QPointers turn null for a
    // window destroyed in between.
    const QList<QPointer<QWidget>> hidden = hideApp();
    co_await pause(500);
    if (!app)
        co_return false;
    const Stretch behind = co_await measureStretch(*app);
    if (!app)
        co_return false;
    r.ringHidden = behind.ring;
    r.cpuHidden = behind.cpu;
    // Also false when the build finished during the stretches, since the hidden rate would then
    // cover time without listening.
    r.stillListening = !app->listener().isIdle() && !app->firstRun().buildDone();
    r.nobodyInBeforeDone = !anyoneInside(*app);

    // At most ten minutes. When that runs out the check still goes on and takes the remaining
    // readings.
    for (int look = 0; look < 2400 && app && !app->firstRun().buildDone(); ++look)
        co_await pause(250);
    co_await pause(500);
    if (!app)
        co_return false;
    r.attentionAsks = app->firstRun().dockBounces();
    // Both parts are needed: the screen now, and a history without a visit inside that has since
    // been left.
    r.stillOnBuildingScreen = app->screen() == Screen::sorting && !anyoneInside(*app);

    showAppAgain(hidden);
    co_await bringToFront(mainWindowForTests());
    co_await pause(800);
    if (!app)
        co_return false;
    app->firstRun().finishBuilding();
    co_await pause(500);
    if (!app)
        co_return false;
    r.inAfterShowMe = app->screen() == Screen::songs;

    harnessNote(buildNote(r));
    co_return buildHolds(r);
}

} // namespace vellory
