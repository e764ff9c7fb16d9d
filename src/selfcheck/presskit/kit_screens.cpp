/*
 * Turns a screen name into a pair of coroutines that stage and unstage part of the app, and runs
 * them around a capture of the main window. shoot drives it: screenNamed hands it a Screen, built
 * from the coroutines written here or from a shot wrapped by screenFromShot, and shoot awaits the
 * set-up, waits, captures and awaits the tear-down. The state they share is the app model itself,
 * so what a set-up opens stays open until its tear-down, and screens have to be shot one after
 * another.
 */
#include "selfcheck/presskit/kit_screens.h"

#include "devtools/devmode/dev_shots.h"
#include "devtools/devmode/shot_setups.h"
#include "devtools/window_picture.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/finish/finish_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/presskit/kit_staging.h"
#include "songs/songs_model.h"
#include "study/marks_file.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/connections/connections_intro.h"

#include <cmath>

namespace vellory::Session27Kit {
namespace {

QCoro::Task<> showSong(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    // With no Porch Light song the songs tab is pictured as it stands.
    if (const std::optional<QUuid> song = porchLightSongID(app))
        app.openSong(*song, true);
    co_return;
}

QCoro::Task<> backFromSong(AppModel &app)
{
    app.backFromSongPage();
    co_return;
}

QCoro::Task<> showHelpFinish(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    const std::optional<QUuid> song = helpFinishSongID(app);
    if (!song)
        co_return;
    app.openSong(*song, true);
    // The song page gets 0.9 s before the panel opens for the same song; the screen's own settle
    // of 2.6 s starts after that.
    co_await pause(900);
    app.finish().openHelpFinish(*song);
}

QCoro::Task<> closeHelpFinish(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.backFromSongPage();
    co_return;
}

QCoro::Task<> showSounds(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::heard);
    co_return;
}

QCoro::Task<> showHome(AppModel &app)
{
    app.navigation().showTab(AppTab::home);
    co_return;
}

} // namespace

std::optional<Screen> screenFromShot(const QString &name)
{
    for (const DevShots::Shot &shot : DevShots::shots()) {
        if (shot.name != name)
            continue;
        Screen screen;
        screen.name = shot.name;
        // A shot that settles for 1.5 s is raised to 2.2, one with 3.0 keeps its 3.0.
        screen.settle = std::max(shot.settle, 2.2);
        // Wraps the shot's plain function in a coroutine so that shoot can await every screen the
        // same way. The captured function lives in the closure, not in the coroutine's frame, so
        // the Screen must outlive the task this returns.
        screen.setUp = [setUp = shot.setUp](AppModel &app) -> QCoro::Task<> {
            if (setUp)
                setUp(app);
            co_return;
        };
        screen.tearDown = [tearDown = shot.tearDown](AppModel &app) -> QCoro::Task<> {
            if (tearDown)
                tearDown(app);
            co_return;
        };
        return screen;
    }
    return std::nullopt;
}

Screen screenNamed(const QString &name)
{
    if (name == QLatin1String("song"))
        return {name, {}, 2.2, showSong, backFromSong};
    if (name == QLatin1String("helpfinish"))
        return {name, {}, 2.6, showHelpFinish, closeHelpFinish};
    if (name == QLatin1String("sounds"))
        return {name, {}, 2.2, showSounds, showHome};
    const QString shot = name == QLatin1String("memo")          ? QStringLiteral("bigPlayer")
                         : name == QLatin1String("connections") ? QStringLiteral("connectionsTab")
                                                                : name;
    if (std::optional<Screen> screen = screenFromShot(shot))
        return *screen;
    // The screenshot run always has "home".
    if (std::optional<Screen> home = screenFromShot(QStringLiteral("home")))
        return *home;
    return {QStringLiteral("home"), {}, 2.2, showHome, showHome};
}

QList<std::pair<double, double>> memoScreenSnippets(std::optional<double> seconds)
{
    const double d = seconds.value_or(20);
    // A 20 s memo gives 1.6 to 6 s and 11 to 16 s; as fractions of the length the two stretches
    // stay apart and inside a memo of any positive length.
    return {{0.08 * d, 0.3 * d}, {0.55 * d, 0.8 * d}};
}

void removeSnippets(MarksFile &file, const QList<QUuid> &ids)
{
    file.snippets.removeIf([&ids](const Snippet &snippet) { return ids.contains(snippet.id); });
}

QCoro::Task<std::optional<QImage>> shoot(AppModel &app, QString name)
{
    // Kept as a local until the end, because the wrapped set-up and tear-down read captures stored
    // inside it while they run.
    const Screen screen = screenNamed(name);
    if (screen.setUp)
        co_await screen.setUp(app);
    co_await pause(qint64(std::trunc(screen.settle * 1000)));
    // Done after the settle, so that a corner card or intro which came up during the wait is
    // cleared too.
    app.cornerCards().setCornerCard(std::nullopt);
    app.cornerCards().clearWaitingCornerCard();
    if (app.navigation().intro().kindUp && app.navigation().intro().close)
        app.navigation().intro().close();

    QList<QUuid> made;
    const bool memoScreen = name == QLatin1String("memo");
    if (memoScreen) {
        const std::optional<QString> id = app.player().currentID();
        // No current memo and an id missing from the library both end at cend(): no snippets are
        // made, and the note below reports 0.
        const auto memo = id ? app.songs().memos().constFind(*id) : app.songs().memos().cend();
        if (memo != app.songs().memos().cend()) {
            for (const auto &[start, end] : memoScreenSnippets(memo->duration))
                if (const std::optional<QUuid> snippet = app.study().makeSnippet(*memo, start, end, std::nullopt))
                    made.append(*snippet);
            app.study().study().setRenamingSnippet(std::nullopt);
        }
        if (made.size() != 2)
            harnessNote(QStringLiteral("Kit: the memo picture has ") + QString::number(made.size()) +
                        QStringLiteral(" snippets, not 2"));
    }
    co_await pause(450);
    const QImage picture = captureMainWindowImage();
    if (!made.isEmpty()) {
        // The marks are read again here, so changes made since the snippets were added are kept
        // and just the ids in made are taken out.
        MarksFile file = app.study().marks().file();
        removeSnippets(file, made);
        app.study().marks().save(file);
    }
    if (screen.tearDown)
        co_await screen.tearDown(app);
    co_await pause(500);
    // A failed capture is reported this late so that the snippets are already removed and the
    // screen torn down.
    if (picture.isNull())
        co_return std::nullopt;
    co_return picture;
}

} // namespace vellory::Session27Kit
