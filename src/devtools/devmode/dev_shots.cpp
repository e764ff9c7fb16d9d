/*
 * Runs the screenshot round as one coroutine: it waits until the app has reached the Songs screen,
 * gives the connections time to get ready, then stages, pauses and pictures each chosen shot. The
 * shot list is put together afresh on each call, from fixed blocks and from functions that other
 * code has added. Shots are staged on the live model, so what one changes stays for the next
 * unless its tear-down takes it back.
 */
#include "devtools/devmode/dev_shots.h"

#include "devtools/devmode/shot_setups.h"
#include "devtools/devmode/shot_staging.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/clock_sleep.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/takes/goodbits_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QCoreApplication>
#include <cmath>

namespace vellory {
namespace {

QCoro::Task<> shotPause(double seconds)
{
    co_await ClockSleep{Clock::shared(), qint64(std::llround(seconds * 1000)), nullptr};
}

void closeShotDetail(AppModel &app) { app.setDetail(std::nullopt); }

// Holds functions, not shots, so a block is built when shots() runs. Being a local static, the
// list exists by the first addShots call, however early that comes.
QList<std::function<QList<DevShots::Shot>()>> &moreShots()
{
    static QList<std::function<QList<DevShots::Shot>()>> more;
    return more;
}

} // namespace

namespace DevShots {

QString pictureName(const QString &shot, const QString &look, int width)
{
    return shot + QLatin1Char('-') + look + QLatin1Char('-') + QString::number(width);
}

const QStringList &shotAppearances()
{
    static const QStringList looks{QStringLiteral("light"), QStringLiteral("dark")};
    return looks;
}

const QList<QSize> &shotWindowSizes()
{
    static const QList<QSize> sizes{QSize(1280, 820), QSize(980, 640)};
    return sizes;
}

QSet<QString> names(const QString &text)
{
    // A set, so a name given twice still runs once. "player, home" gives " home" with its space,
    // which doesn't match "home".
    QSet<QString> out;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(piece);
    return out;
}

QList<Shot> shots()
{
    QList<Shot> list{
        {QStringLiteral("player"), 1.5, playRichestMemo, {}},
        {QStringLiteral("memoDetail"), 1.5, showMemoDetail, closeShotDetail},
    };
    list += firstPageShots();
    list += findingsShots();
    list += sheetShots();
    list += cardShots();
    for (const auto &more : moreShots())
        list += more();
    return list;
}

void addShots(std::function<QList<Shot>()> more) { moreShots().append(std::move(more)); }

} // namespace DevShots

void playRichestMemo(AppModel &app)
{
    const std::optional<Memo> memo = richestMemo(app);
    if (!memo)
        return;
    showMemoInSong(*memo, app);
    app.setDetail(std::nullopt);
    // Already the player's memo, as it can be on a later pass of the set-up, so it isn't started
    // again.
    if (app.player().currentID() == memo->id)
        return;
    app.goodBitsModel().playGoodBit(*memo);
    pausePlayerSoon(app);
}

QCoro::Task<void> runDevShots(AppModel &app, QSet<QString> names, DevShots::Picture picture)
{
    Defaults &defaults = Defaults::shared();
    while (app.screen() != Screen::songs) {
        if (app.screen() == Screen::greeting && defaults.boolValue(QStringLiteral("devSayYes")))
            co_await app.recentlyDeleted().askAboutRecentlyDeleted();
        if (app.screen() == Screen::sorting && app.firstRun().buildDone())
            app.firstRun().goInside(QStringLiteral("dev shots"));
        co_await shotPause(0.5);
    }
    // At most 1200 × 0.5 s, ten minutes; after that the shots are taken even if the connections
    // aren't ready.
    for (int look = 0; look < 1200 && !app.relations().connectionsReady(); ++look)
        co_await shotPause(0.5);
    co_await shotPause(3);

    // Read before the loop applies its own looks, so the user's choice can be put back; light when
    // none is stored.
    const QString kept = defaults.contains(QStringLiteral("appearance")) ? defaults.stringValue(QStringLiteral("appearance"))
                                                                         : QStringLiteral("light");
    const bool all = names.contains(QStringLiteral("all"));
    for (const DevShots::Shot &shot : DevShots::shots()) {
        if (!all && !names.contains(shot.name))
            continue;
        for (const QString &look : DevShots::shotAppearances()) {
            applyAppearanceNow(look);
            for (const QSize &size : DevShots::shotWindowSizes()) {
                resizeMainWindow(size.width(), size.height());
                // The set-up runs anew for each of the four pictures and the tear-down once after
                // them, so a set-up must stand being run over its own result.
                if (shot.setUp)
                    shot.setUp(app);
                co_await shotPause(shot.settle);
                const QString name = DevShots::pictureName(shot.name, look, size.width());
                if (picture)
                    picture(name);
                else
                    saveSnapshot(name, false);
            }
        }
        if (shot.tearDown)
            shot.tearDown(app);
        co_await shotPause(0.5);
    }
    applyAppearanceNow(kept);
    resizeMainWindow(1280, 820);
    appLogger().log("Dev shots done");
    if (isSelfCheckBuild() && defaults.boolValue(QStringLiteral("devShotsQuit"))) {
        harnessNote(QStringLiteral("Dev shots done"));
        co_await shotPause(1);
        QCoreApplication::quit();
    }
}

void startDevShots(AppModel *app)
{
    static bool started = false;
    Defaults &defaults = Defaults::shared();
    if (!app || started || !defaults.boolValue(QStringLiteral("devTools")) || !defaults.contains(QStringLiteral("devShots")))
        return;
    // Set only once all checks pass, so a call that came too early doesn't use up the one run.
    started = true;
    // The lambda captures nothing: parameters are copied into the coroutine's frame, while
    // captures would go with the lambda object at the end of this statement. The dropped task runs
    // on by itself.
    [](AppModel *model, QSet<QString> chosen) -> QCoro::Task<void> {
        co_await runDevShots(*model, chosen);
    }(app, DevShots::names(defaults.stringValue(QStringLiteral("devShots"))));
}

} // namespace vellory
