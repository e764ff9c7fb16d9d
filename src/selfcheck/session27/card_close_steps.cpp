/*
 * Closes two intro popups and a tour card in one window setting and adds each timed press to the
 * caller's tallies. The two real… builders bind the app to small sets of callbacks, and the two
 * coroutines reach the app through those, reading the intro and tour state directly to see what a
 * press did. Each round first forces a known start, then presses, records the time, and clears up
 * whatever the press left behind, so one failure doesn't spoil the next round. The states, the
 * tallies and all that the callbacks refer to must outlive the coroutines.
 */
#include "selfcheck/session27/card_close_steps.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "model/tour/tour_state.h"

#include <algorithm>

namespace vellory {
namespace {

// One popup to test: kind picks its state and its seen key, name goes into the report, and page is
// where it comes up.
struct PopupRow
{
    const char *name;
    IntroState::Kind kind;
    AppTab page;
    // The step goes here first, so that showing page is a real change of tab.
    AppTab from;
};

const PopupRow kPopups[] = {
    {"Sounds", IntroState::Kind::sounds, AppTab::heard, AppTab::connections},
    {"Connections", IntroState::Kind::connections, AppTab::connections, AppTab::heard},
};

// Both keys are set together so that neither popup can come up uninvited; the step then clears
// only the key of the popup under test.
QStringList popupSeenKeys() { return {QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")}; }

// Drawn and showing are separate facts: drawn holds the kinds on screen, kindUp the one kind that
// is up. The clean-up after a press tests both.
bool introDrawn(const IntroState &intro, IntroState::Kind kind) { return intro.drawn.count(kind) > 0; }
bool introShowing(const IntroState &intro, IntroState::Kind kind) { return intro.kindUp == kind; }

// The switch has no default, so a compiler can warn when a new stop lacks a name. The "?" after it
// covers a value outside the listed cases.
const char *stopCaseName(TourState::Stop stop)
{
    switch (stop) {
    case TourState::Stop::songs: return "songs";
    case TourState::Stop::song: return "song";
    case TourState::Stop::memo: return "memo";
    case TourState::Stop::keep: return "keep";
    case TourState::Stop::drag: return "drag";
    case TourState::Stop::connections: return "connections";
    case TourState::Stop::sounds: return "sounds";
    case TourState::Stop::all: return "all";
    case TourState::Stop::sortSwitch: return "sortSwitch";
    }
    return "?";
}

// A click on the mark, or the key.
QCoro::Task<TimedAct> pressOn(bool byClick, QString mark, CardCloseKey key, CardCloseHands hands, const TourState &tour,
                              std::function<bool()> waitWhile)
{
    // Exactly one of mark and key reaches timeAct, the other goes as nullopt, so callers can pass
    // both and let byClick choose.
    if (byClick)
        co_return co_await timeAct(mark, std::nullopt, std::move(hands), tour, std::move(waitWhile));
    co_return co_await timeAct(std::nullopt, key, std::move(hands), tour, std::move(waitWhile));
}

} // namespace

// The callbacks hold references to model and tour and a pointer to the intro state, so the parts
// must not outlive either object.
IntroPopupParts realIntroPopupParts(AppModel &model, TourState &tour, QWidget *window)
{
    IntroPopupParts parts;
    parts.hands = windowHands(window);
    parts.intro = &model.navigation().intro();
    parts.showTab = [&model](AppTab tab) { model.navigation().showTab(tab); };
    parts.setSeen = [&model](const QString &key, bool seen) { model.defaults().setValue(key, seen); };
    parts.tourRunning = [&tour] { return tour.running(); };
    parts.endTourSkipped = [&tour] { tour.end(false); };
    return parts;
}

// label and parts are taken by value, so they live in the coroutine's own frame across every wait;
// tallies is a reference and must stay alive until the task ends.
QCoro::Task<> checkIntroPopups(QString label, IntroPopupParts parts, CloseTallies &tallies, CardCloseKey returnKey,
                               CardCloseKey escKey)
{
    // The words serve as report text and as the choice of input. Anything that is neither click
    // nor Return is pressed as Esc, so a new way needs its own branch below.
    const QStringList ways{QStringLiteral("click"), QStringLiteral("Return"), QStringLiteral("Esc")};
    const IntroState *intro = parts.intro;
    for (const PopupRow &popup : kPopups) {
        const QString name = QString::fromLatin1(popup.name);
        const QString seenKey = ConnectionsIntro::seenKey(popup.kind);
        const IntroState::Kind kind = popup.kind;
        for (const QString &way : ways) {
            // A tour left running is ended as skipped before the popup is asked for.
            if (parts.tourRunning())
                parts.endTourSkipped();
            // Order matters here: both popups are marked seen, the other tab is shown and given
            // 450 ms, and only then is this one key cleared and its page opened.
            for (const QString &key : popupSeenKeys())
                parts.setSeen(key, true);
            parts.showTab(popup.from);
            co_await pause(450);
            parts.setSeen(seenKey, false);
            parts.showTab(popup.page);
            // Captures the pointer and the kind by value, so the function doesn't depend on the
            // loop's variables.
            std::function<bool()> drawn = [intro, kind] { return introDrawn(*intro, kind); };
            const bool cameUp = co_await waitUntil(3, drawn);
            // Time for the popup to settle after it is first drawn; this wait comes before the
            // press and is not part of the timed act.
            co_await pause(650);
            if (!cameUp) {
                // A popup that never came up still counts as one close, and a late one, so a
                // missing popup can't shrink the total unnoticed.
                tallies.count += 1;
                tallies.late << label + QStringLiteral(", the ") + name + QStringLiteral(" popup: never came up");
                continue;
            }
            const QString text = label + QStringLiteral(", the ") + name + QStringLiteral(" popup, ") + way;
            const bool byClick = way == QLatin1String("click");
            const std::optional<QString> mark = byClick ? std::optional<QString>(QStringLiteral("intro:gotit")) : std::nullopt;
            const std::optional<CardCloseKey> key =
                byClick ? std::nullopt : std::optional<CardCloseKey>(way == QLatin1String("Return") ? returnKey : escKey);
            const TimedAct act = co_await timeIntroAct(mark, key, parts.hands, *intro, kind);
            recordClose(text, act.ms, act.timedOut, tallies);
            // The recorded time is one measure and being gone from the screen another: a press can
            // be timed well and still be listed as late here.
            std::function<bool()> gone = [intro, kind] { return !introDrawn(*intro, kind); };
            if (!co_await waitUntil(1, gone))
                tallies.late << text + QStringLiteral(": still drawn a second later");
            // Leaving for the home tab takes a popup that stayed up off its page before the next
            // way begins.
            if (introDrawn(*intro, kind) || introShowing(*intro, kind)) {
                parts.showTab(AppTab::home);
                co_await pause(500);
            }
        }
    }
    // Leaves both popups marked as seen, whatever the last round did.
    for (const QString &key : popupSeenKeys())
        parts.setSeen(key, true);
}

// The restart and settle callbacks are plain lambdas that return the task of a named coroutine, so
// no capture has to live on inside a suspended lambda.
TourCardParts realTourCardParts(AppModel &model, TourState &tour, QWidget *window)
{
    TourCardParts parts;
    parts.hands = windowHands(window);
    parts.restart = [&model, &tour] { return restartTour(tour, model); };
    parts.settle = [&tour] { return settleTourCard(tour); };
    parts.next = [&tour] { tour.next(); };
    parts.end = [&tour](bool done) { tour.end(done); };
    parts.closeWhatHappened = [&model] { model.navigation().setShowingWhatHappened(false); };
    return parts;
}

QString tourStopName(const TourState &tour)
{
    const std::optional<TourState::Stop> stop = tour.currentStop();
    return QString::fromLatin1(stop ? stopCaseName(*stop) : "?");
}

// Goes through the whole tour once by clicks and once by Return, then leaves it twice. With nine
// stops and no failure one way records 11 presses: Next on cards 0 and 1, Back on 2, Next on 1,
// then seven from card 2 to card 8. Two ways and two exits make 24.
QCoro::Task<> checkTourCardCloses(QString label, int skipAt, int escAt, TourState &tour, TourCardParts parts,
                                  CloseTallies &tallies, CardCloseKey returnKey, CardCloseKey escKey)
{
    const TourState *watched = &tour;
    const QString neverStarted = label + QStringLiteral(": the tour never started");
    const QStringList tourWays{QStringLiteral("click"), QStringLiteral("Return")};
    for (const QString &way : tourWays) {
        const bool byClick = way == QLatin1String("click");
        if (!co_await parts.restart()) {
            tallies.count += 1;
            tallies.late << neverStarted;
            continue;
        }
        int turn = 0;
        bool backDone = false;
        while (tour.running()) {
            const int index = tour.index();
            // The value of moving before the press is the baseline: the wait condition holds until
            // the tour reports another value.
            const int movingBefore = tour.moving;
            const QString stop = tourStopName(tour);
            const QString pressText = label + QStringLiteral(", tour card ") + stop + QStringLiteral(", ");
            std::function<bool()> moves = [watched, movingBefore] { return watched->moving == movingBefore; };
            // Index 2 is the third card. backDone lets this branch run once in each way; on the
            // next pass the same card goes to the other branch and is left by Next.
            if (index == 2 && !backDone) {
                const TimedAct back =
                    co_await pressOn(byClick, QStringLiteral("tour:back"), shiftReturnCloseKey(), parts.hands, tour, moves);
                recordClose(pressText + (byClick ? QStringLiteral("Back") : QStringLiteral("Shift Return")), back.ms,
                            back.timedOut, tallies);
                co_await parts.settle();
                // The forward press is made only if Back really landed on the second card;
                // otherwise the loop carries on from wherever the tour stands.
                if (tour.index() == 1) {
                    const int movingNow = tour.moving;
                    std::function<bool()> movesNow = [watched, movingNow] { return watched->moving == movingNow; };
                    const TimedAct again =
                        co_await pressOn(byClick, QStringLiteral("tour:next"), returnKey, parts.hands, tour, movesNow);
                    recordClose(label + QStringLiteral(", tour card before ") + stop + QStringLiteral(", ") +
                                    (byClick ? QStringLiteral("Next") : QStringLiteral("Return")),
                                again.ms, again.timedOut, tallies);
                    co_await parts.settle();
                }
                backDone = true;
            } else {
                // Also gives up waiting when the tour stops running, since Done on the last card
                // has no further card to move to.
                std::function<bool()> movesOrEnds = [watched, movingBefore] {
                    return watched->moving == movingBefore && watched->running();
                };
                // Read before the press, because afterwards the index may have changed or the tour
                // may be over.
                const bool last = index == int(tour.stops().size()) - 1;
                const TimedAct next =
                    co_await pressOn(byClick, QStringLiteral("tour:next"), returnKey, parts.hands, tour, movesOrEnds);
                const QString pressName =
                    byClick ? (last ? QStringLiteral("Done") : QStringLiteral("Next")) : QStringLiteral("Return");
                recordClose(pressText + pressName, next.ms, next.timedOut, tallies);
                // A press that timed out is recorded first, then the tour is moved on by hand so
                // the remaining cards still get their turn.
                if (next.timedOut)
                    parts.next();
                co_await parts.settle();
            }
            // A bound against a tour that never ends: turn runs from 0 to 13, so at most 14
            // passes. Nine stops need 10, the Back pass included.
            if (turn >= 13)
                break;
            ++turn;
        }
        if (tour.running()) {
            tallies.late << label + QStringLiteral(": the tour by ") + way + QStringLiteral(" never ended");
            parts.end(false);
        }
        co_await pause(500);
        parts.closeWhatHappened();
        co_await pause(500);
    }

    const std::pair<QString, int> ends[] = {{QStringLiteral("Skip tour"), skipAt}, {QStringLiteral("Esc"), escAt}};
    for (const auto &[endName, position] : ends) {
        if (!co_await parts.restart()) {
            tallies.count += 1;
            tallies.late << neverStarted;
            continue;
        }
        // The target is clamped to the last card: with nine stops a position of 20 becomes min(8,
        // 20) = 8. These moves are not timed, and 12 of them is the limit if the index fails to
        // advance.
        for (int moves = 0; moves < 12 && tour.running() &&
                            tour.index() < std::min(int(tour.stops().size()) - 1, position);
             ++moves) {
            parts.next();
            co_await parts.settle();
        }
        const QString stop = tourStopName(tour);
        std::function<bool()> stillRunning = [watched] { return watched->running(); };
        const bool byEsc = endName == QLatin1String("Esc");
        const TimedAct act =
            co_await pressOn(!byEsc, QStringLiteral("tour:skip"), escKey, parts.hands, tour, stillRunning);
        recordClose(label + QStringLiteral(", tour card ") + stop + QStringLiteral(", ") + endName, act.ms, act.timedOut,
                    tallies);
        // Ends a tour that the press left running, so the next restart doesn't begin on top of it.
        if (tour.running())
            parts.end(false);
        co_await pause(300);
    }
}

} // namespace vellory
