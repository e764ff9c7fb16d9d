/*
 * Judges the launch that follows a cancelled first build. The note functions turn readings into a
 * text with a verdict, and the coroutine at the end takes the readings and hands each note to one
 * Checks. The greeting and the leftovers are read before anything answers the greeting, since a
 * build would change both. The app is watched through a QPointer across the waits; if it goes
 * away, the run ends false with no report.
 */
#include "selfcheck/session27/cancel_relaunch_check.h"

#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session27/build_drivers.h"
#include "selfcheck/session27/skip_check.h"
#include "songs/songs_model.h"

#include <QFileInfo>
#include <QPointer>

namespace vellory {

FlowNote relaunchGreetingNote(bool onGreeting, Screen now, const QList<Screen> &history)
{
    QStringList names;
    for (Screen screen : history)
        names << noteText(screen);
    return {QStringLiteral("the launch after a cancel opens on the greeting (") + noteText(now) +
                QStringLiteral("), not on a build to carry on (screens so far [") + names.join(QStringLiteral(", ")) +
                QStringLiteral("])"),
            onGreeting && now == Screen::greeting && !history.contains(Screen::sorting) &&
                !history.contains(Screen::songs)};
}

FlowNote relaunchLeftoversNote(const QStringList &names)
{
    return {QStringLiteral("nothing is left of the cancelled build (") + quotedList(names) + QLatin1Char(')'),
            names.isEmpty()};
}

FlowNote relaunchBuildNote(const RelaunchBuild &build)
{
    // At least one memo is asked for, because 0 heard against 0 memos would otherwise hold. With
    // 12 memos, 12 heard holds and 11 does not; the song count is shown but not judged.
    return {QStringLiteral("and \"Yes\" builds the whole library as if for the first time (") +
                QString::number(build.memos) + QStringLiteral(" memos, ") + QString::number(build.songs) +
                QStringLiteral(" songs, ") + QString::number(build.heard) + QStringLiteral(" heard)"),
            build.started && build.built && build.memos >= 1 && build.heard >= build.memos && build.sortFileExists};
}

QCoro::Task<bool> session27CancelRelaunchTest(AppModel &app, bool alsoBuild)
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Cancel relaunch test");
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    const QPointer<AppModel> alive(&app);
    const bool onGreeting = co_await waitUntil(40, [&] { return alive && app.screen() == Screen::greeting; });
    // The screen is read again after this pause, so a greeting that gives way to another screen
    // within 1.5 s still fails the first note.
    co_await pause(1500);
    if (!alive)
        co_return false;
    note(relaunchGreetingNote(onGreeting, app.screen(), app.screenHistory()));
    note(relaunchLeftoversNote(dataFolderNames()));
    if (!alsoBuild)
        co_return checks.report(title);

    RelaunchBuild build;
    // A start that fails still goes through the wait and the counts, so the note shows how far
    // things came.
    build.started = co_await bringToFirstBuild(app);
    if (!alive)
        co_return false;
    build.built = co_await waitUntil(300, [&] { return alive && app.firstRun().buildDone(); });
    if (!alive)
        co_return false;
    build.memos = app.songs().allMemosCount();
    build.songs = app.songs().state().songs.size();
    build.heard = app.listener().keptLabels().size();
    build.sortFileExists = QFileInfo::exists(SongsModel::sortFileURL());
    note(relaunchBuildNote(build));
    co_return checks.report(title);
}

} // namespace vellory
