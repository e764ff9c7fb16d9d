/*
 * Closes the intro popups and tour cards by click and key under a grid of window widths, looks,
 * playing and listening states, and judges all the closes together at the end. The grid and note
 * functions are plain calculations; the coroutine saves the window frame and settings, runs the
 * rounds into one shared tally, then puts things back before it reports. The changes are undone by
 * code at the end of the coroutine, not by guards, so a return added among the rounds would leave
 * them in place.
 */
#include "selfcheck/session27/card_close_check.h"

#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "devtools/film/film_run.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/card_close_steps.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/appearance.h"
#include "model/tour/tour_state.h"
#include "model/owned_listener.h"
#include "model/playing/playing_model.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString closeWholeNumber(double value) { return QString::number(qint64(std::trunc(value))); }

// None means the key was absent, which is not the same as a stored default: putValueBack then
// removes the key instead of writing one.
std::optional<QVariant> storedValue(Defaults &defaults, const QString &key)
{
    if (!defaults.contains(key))
        return std::nullopt;
    return defaults.value(key);
}

void putValueBack(Defaults &defaults, const QString &key, const std::optional<QVariant> &value)
{
    if (value)
        defaults.setValue(key, *value);
    else
        defaults.remove(key);
}

// The listening pill shown busy (a third of the heavy pass) or idle; a real listen keeps its own.
void showListening(AppModel &app, bool busy)
{
    ListenerSeam &listener = app.listener();
    if (!listener.isIdle())
        return;
    ListenProgress progress;
    if (busy) {
        progress.phase = ListenProgress::Phase::Heavy;
        progress.done = 2;
        progress.total = 6;
        progress.fraction = 0.33;
        progress.heavyDone = 2;
        progress.heavyTotal = 6;
    }
    // Only an OwnedListener has a real listener to hand the progress to; with another kind of seam
    // this step is passed over.
    if (auto *owned = dynamic_cast<OwnedListener *>(&listener))
        owned->real().setProgressForChecks(progress);
    listener.setActivity(ListenerActivity{});
    emit app.changed();
}

void setPlaying(AppModel &app, const Memo &memo, bool playing)
{
    PlayerSeam &player = app.player();
    if (playing) {
        // A memo that is already playing is left to run on; calling play again would take it back
        // to 0 in each round.
        const std::optional<Memo> held = app.playing().playingMemo();
        if (!(held && held->id == memo.id && player.playing()))
            app.playing().play(memo, 0);
    } else if (player.playing()) {
        player.unload();
    }
}

} // namespace

// The full grid is 3 widths by 2 looks by 2 playing by 2 listening, 24 rounds. A set width cuts
// that to 8, and a set theme as well to 4. The floor is the number of closes a run has to exceed.
CardCloseGrid cardCloseGrid(bool quick, double width, const std::optional<QString> &theme)
{
    CardCloseGrid grid;
    // The quick grid is one round and comes first, so it overrides a set width or theme.
    if (quick) {
        grid.widths = {2560};
        grid.dark = {true};
        grid.playing = {true};
        grid.listening = {true};
        grid.floor = 40;
        return grid;
    }
    grid.widths = width > 0 ? QList<double>{width} : QList<double>{1512, 1920, 2560};
    // A theme other than "dark", whatever its text, gives the light look.
    grid.dark = theme ? QList<bool>{*theme == QLatin1String("dark")} : QList<bool>{false, true};
    grid.playing = {false, true};
    grid.listening = {false, true};
    grid.floor = width > 0 ? 40 : 300;
    return grid;
}

double cardCloseHeight(double width)
{
    if (width == 1512)
        return 945;
    if (width == 1920)
        return 1080;
    // 2560 lands here, and so does a set width that matches neither value above: 1300 becomes 1300
    // by 1440.
    return 1440;
}

QString cardCloseLabel(double width, bool dark, bool playing, bool listening)
{
    return closeWholeNumber(width) + QStringLiteral(" wide, ") + (dark ? QStringLiteral("dark") : QStringLiteral("light")) +
           (playing ? QStringLiteral(", playing") : QString()) + (listening ? QStringLiteral(", listening") : QString());
}

std::optional<Memo> cardCloseMemo(const QList<Memo> &memos)
{
    // Memos without a duration or under 20 are passed over. The comparison is strict, so the first
    // of equals stays: 15, 40, 40, 30 gives the first 40.
    std::optional<Memo> chosen;
    for (const Memo &memo : memos)
        if (memo.duration && *memo.duration >= 20 && (!chosen || *memo.duration > *chosen->duration))
            chosen = memo;
    return chosen;
}

QString cardCloseNote(const CloseTallies &tallies)
{
    QString text = QString::number(tallies.count) + QStringLiteral(" closes by real clicks and keys, the slowest acted on in ") +
                   closeWholeNumber(tallies.slowest) + QStringLiteral(" ms; not within 100 ms: ") +
                   textListLiteral(tallies.late.mid(0, 40));
    // With 43 late entries the text lists 40 and ends in "and 3 more".
    if (tallies.late.size() > 40)
        text += QStringLiteral(" and ") + QString::number(tallies.late.size() - 40) + QStringLiteral(" more");
    return text;
}

// The floor keeps a run that hardly closed anything from passing on an empty late list. It has to
// be exceeded: 40 closes against a floor of 40 fail.
bool cardCloseHolds(const CloseTallies &tallies, qint64 floor) { return tallies.count > floor && tallies.late.isEmpty(); }

QString cardCloseWindowsNote(const QStringList &sizes) { return QStringLiteral("windows ") + textListLiteral(sizes); }

QCoro::Task<bool> cardCloseCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    // Both early returns come before anything is changed, so they have nothing to put back.
    const std::optional<Memo> memo = cardCloseMemo(app.songs().allMemos());
    if (!memo)
        co_return false;

    Defaults &defaults = app.defaults();
    const QRect savedFrame = window->geometry();
    const QString appearanceKey = QStringLiteral("appearance");
    const QString tidyKey = QStringLiteral("keepNewMemosTidy");
    const QStringList popupKeys{QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")};
    const std::optional<QVariant> savedAppearance = storedValue(defaults, appearanceKey);
    const bool savedTidy = defaults.boolValue(tidyKey);
    QList<std::optional<QVariant>> savedPopups;
    for (const QString &key : popupKeys)
        savedPopups << storedValue(defaults, key);

    // The flag is reached by reference and outlasts this coroutine, so each way out after this
    // line has to set it to false again.
    keysWithoutKeyWindow() = true;
    CloseTallies tallies;
    QStringList sizes;
    int combination = 0;

    const bool quick = selfCheckSwitchOn(QStringLiteral("devCardCloseQuick"));
    const double width = defaults.doubleValue(QStringLiteral("devCardCloseWidth"));
    const std::optional<QString> theme =
        defaults.contains(QStringLiteral("devCardCloseTheme"))
            ? std::optional<QString>(defaults.stringValue(QStringLiteral("devCardCloseTheme")))
            : std::nullopt;
    const CardCloseGrid grid = cardCloseGrid(quick, width, theme);
    TourState &tour = app.tour();

    for (const double w : grid.widths) {
        if (window)
            window->setGeometry(QRect(savedFrame.topLeft(), QSize(int(w), int(cardCloseHeight(w)))));
        co_await pause(700);
        // The size is read back from the window after the pause, as the window system may not
        // grant the size asked for.
        if (window)
            sizes << closeWholeNumber(window->width()) + QStringLiteral(" by ") + closeWholeNumber(window->height());
        for (const bool dark : grid.dark) {
            // The windows take the stored look, so each round runs in it.
            applyStoredAppearance(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            co_await pause(400);
            for (const bool playing : grid.playing) {
                for (const bool listening : grid.listening) {
                    setPlaying(app, *memo, playing);
                    showListening(app, listening);
                    co_await pause(300);
                    // With the window gone the remaining rounds do no acts, but the loops still
                    // run out so that the restoring below is reached.
                    if (!window)
                        continue;
                    const QString label = cardCloseLabel(w, dark, playing, listening);
                    co_await checkIntroPopups(label, realIntroPopupParts(app, tour, window), tallies, returnCloseKey(),
                                              escCloseKey());
                    // One round for each width goes through all the cards, 0 to 8. It needs the
                    // dark look, so a run set to the light theme never has it.
                    if (dark && playing && listening) {
                        for (int card = 0; card <= 8; ++card)
                            co_await checkTourCardCloses(label, card, card, tour, realTourCardParts(app, tour, window),
                                                         tallies, returnCloseKey(), escCloseKey());
                    } else {
                        // The other rounds take two card numbers that move on with each round: 1
                        // and 4 at combination 0, 6 and 1 at combination 5. The remainder by 8
                        // keeps them within 0 to 7, so card 8 comes up only in the full round.
                        co_await checkTourCardCloses(label, (combination + 1) % 8, (combination + 4) % 8, tour,
                                                     realTourCardParts(app, tour, window), tallies, returnCloseKey(),
                                                     escCloseKey());
                    }
                    ++combination;
                }
            }
        }
    }

    // What the rounds left running is stopped first, and the saved settings are written after
    // that, so that nothing still open can change them again.
    showListening(app, false);
    if (app.player().playing())
        app.player().unload();
    if (tour.running())
        tour.end(false);
    if (app.navigation().showingWhatHappened())
        app.navigation().setShowingWhatHappened(false);
    for (int i = 0; i < popupKeys.size(); ++i)
        putValueBack(defaults, popupKeys[i], savedPopups[i]);
    defaults.setValue(tidyKey, savedTidy);
    putValueBack(defaults, appearanceKey, savedAppearance);
    // Comes after the stored look is back in place, so the look applied is the user's own and not
    // that of the last round.
    applyAppAppearance();
    if (window)
        window->setGeometry(savedFrame);
    app.navigation().showTab(AppTab::home);

    // The sizes go into the report without a verdict; only the tallies decide the result.
    checks.add(cardCloseWindowsNote(sizes));
    checks.note(cardCloseNote(tallies), cardCloseHolds(tallies, grid.floor));
    const bool holds = checks.report(QStringLiteral("Card close test"));
    keysWithoutKeyWindow() = false;
    co_return holds;
}

} // namespace vellory
