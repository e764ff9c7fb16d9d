/*
 * Times how fast the app acts on a real click or key. An act waits for its mark to hold still,
 * posts its events through CardCloseHands, then polls a predicate; the time given is the app's own
 * stamp less the start, so the polling step adds nothing to it. The tour and intro variants both
 * feed this one loop with their own stamp. A tour card can only be timed once the tour is up and
 * at rest, which is what the restart and settle waits are for.
 */
#include "selfcheck/session27/card_close_acts.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/marks.h"
#include "model/tour/tour_state.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

constexpr qint64 kCardMarkLookMs = 30;
constexpr int kLastMarkReading = 58; // a reading after 58 others is the sixtieth of the loop
constexpr qint64 kActLookMs = 3;

// The click at a point: moved, 30 ms, down, 20 ms, then the start read before the up.
QCoro::Task<double> clickAtPoint(const CardCloseHands &hands, QPointF point)
{
    hands.postMouse(MouseAction::moved, point, 0);
    co_await pause(30);
    hands.postMouse(MouseAction::leftDown, point, 1);
    co_await pause(20);
    // Read after the 20 ms hold, so neither the move nor the press counts in the time.
    const double start = systemUptime();
    hands.postMouse(MouseAction::leftUp, point, 1);
    co_return start;
}

// Waits for the mark to hold still; none when it is missing at the last reading.
QCoro::Task<std::optional<QPointF>> stillMarkPoint(const CardCloseHands &hands, const QString &mark)
{
    // This first reading is not counted. A mark that stays put then compares equal five times,
    // with unchanged going from 0 to 4, and is returned after about 150 ms. One that keeps moving
    // is returned at n = 59, after about 1.8 s of pauses.
    std::optional<QPointF> previous = hands.markPoint(mark);
    int readings = 0;
    int unchanged = 0;
    for (;;) {
        co_await pause(kCardMarkLookMs);
        const std::optional<QPointF> now = hands.markPoint(mark);
        const int n = readings;
        if (!now) {
            if (n > kLastMarkReading)
                co_return std::nullopt;
            // A mark that vanishes starts the count over: when it returns, its first reading only
            // becomes the one to compare with.
            previous.reset();
            unchanged = 0;
        } else if (!previous || *previous != *now) {
            if (n > kLastMarkReading)
                co_return now;
            previous = now;
            unchanged = 0;
        } else {
            if (unchanged > 3 || n > kLastMarkReading)
                co_return now;
            ++unchanged;
        }
        ++readings;
    }
}

} // namespace

CardCloseKey returnCloseKey() { return {36, QStringLiteral("\r"), Qt::NoModifier}; }
CardCloseKey escCloseKey() { return {53, QString(QChar(0x1b)), Qt::NoModifier}; }
CardCloseKey shiftReturnCloseKey() { return {36, QStringLiteral("\r"), Qt::ShiftModifier}; }

void recordClose(const QString &text, double ms, bool timedOut, CloseTallies &tallies)
{
    tallies.count += 1;
    // A close never acted on counts as tried but leaves slowest alone, since its 0 ms is no
    // measurement.
    if (timedOut) {
        tallies.late << text + QStringLiteral(": never");
        return;
    }
    tallies.slowest = std::max(tallies.slowest, ms);
    // Exactly 100 ms is in time. 100.6 is late and is listed as 100 ms, since the fraction is cut
    // off.
    if (ms > 100.0)
        tallies.late << text + QStringLiteral(": ") + QString::number(qint64(std::trunc(ms))) + QStringLiteral(" ms");
}

CardCloseHands windowHands(QWidget *window)
{
    // The hands may outlive the window: once it is gone, marks have no point and the posts do
    // nothing.
    QPointer<QWidget> target(window);
    CardCloseHands hands;
    hands.markPoint = [target](const QString &mark) -> std::optional<QPointF> {
        const std::optional<QRectF> frame = markFrame(mark);
        if (!frame || !target)
            return std::nullopt;
        return framePoint(*frame, 0.5, 0.5, target);
    };
    hands.postMouse = [target](MouseAction action, QPointF point, int clickCount) {
        if (target)
            postMouseEvent(action, target, point, clickCount);
    };
    hands.postKey = [target](const CardCloseKey &key) {
        if (target)
            postKeyPress(key.code, key.characters, target, key.flags);
    };
    return hands;
}

QCoro::Task<TimedAct> timeActAgainst(std::optional<QString> mark, std::optional<CardCloseKey> key,
                                     CardCloseHands hands, std::function<bool()> waitWhile,
                                     std::function<double()> stamp)
{
    // This start serves a key; a click replaces it with the moment before its release, so the wait
    // for a still mark is not timed.
    double start = systemUptime();
    // A mark wins when both are given. A key whose characters are a null string posts nothing, and
    // the loop below then just waits on the predicate.
    if (mark) {
        const std::optional<QPointF> point = co_await stillMarkPoint(hands, *mark);
        if (!point)
            co_return TimedAct{0, true};
        start = co_await clickAtPoint(hands, *point);
    } else if (key && !key->characters.isNull()) {
        hands.postKey(*key);
    }
    // Each look reads the predicate before the time: what an act brings up (the last card's
    // recap) can hold the main thread past the second, and the look after it still finds the
    // app's own stamp of when it acted.
    for (;;) {
        // A start of 10.000 and a stamp of 10.042 give 42 ms, whichever look found it. A stamp
        // older than the start gives 0.
        if (!waitWhile())
            co_return TimedAct{std::max(0.0, (stamp() - start) * 1000.0), false};
        if (systemUptime() - start >= 1.0)
            co_return TimedAct{0, true};
        co_await pause(kActLookMs);
    }
}

QCoro::Task<TimedAct> timeAct(std::optional<QString> mark, std::optional<CardCloseKey> key, CardCloseHands hands,
                              const TourState &tour, std::function<bool()> waitWhile)
{
    // The stamp is read through this pointer when the wait ends, not now, so the tour has to
    // outlive the act.
    const TourState *stamped = &tour;
    std::function<double()> stamp = [stamped] { return stamped->actedAt; };
    co_return co_await timeActAgainst(std::move(mark), std::move(key), std::move(hands), std::move(waitWhile),
                                      std::move(stamp));
}

QCoro::Task<TimedAct> timeIntroAct(std::optional<QString> mark, std::optional<CardCloseKey> key,
                                   CardCloseHands hands, const IntroState &intro, IntroState::Kind kind)
{
    const IntroState *state = &intro;
    // Another kind coming up ends the wait just as a plain close does.
    std::function<bool()> up = [state, kind] { return state->kindUp == kind; };
    std::function<double()> stamp = [state] { return state->introClosedAt; };
    co_return co_await timeActAgainst(std::move(mark), std::move(key), std::move(hands), std::move(up),
                                      std::move(stamp));
}

bool tourIsUp(const TourState &tour) { return tour.running() && tour.shown() && !tour.pending; }

QCoro::Task<bool> restartTour(TourState &tour, AppModel &model)
{
    if (tour.running())
        tour.end(false);
    model.navigation().setShowingWhatHappened(false);
    if (model.showingBigPlayer()) {
        model.setShowingBigPlayer(false);
        model.study().closeMemoStudy();
    }
    model.navigation().showTab(AppTab::home);
    co_await pause(450);
    // The Recently Deleted warning comes up once the screen is clear between tours, and its
    // sheet would hold the keys the closes are timed by: put off as the user would, for a day.
    if (model.recentlyDeleted().showingDeletedWarning()) {
        model.recentlyDeleted().askAgainTomorrow();
        AppModel *warned = &model;
        const std::function<bool()> clear = [warned] { return !warned->windows().pageCovered(); };
        // The outcome is not looked at: if the page is still covered after 3 s, the tour is
        // started all the same and the last wait gives the answer.
        co_await waitUntil(3, clear);
        co_await pause(200);
    }
    tour.start(model);
    TourState *watched = &tour;
    std::function<bool()> up = [watched] { return tourIsUp(*watched); };
    co_return co_await waitUntil(3, up);
}

QCoro::Task<> settleTourCard(const TourState &tour)
{
    const TourState *watched = &tour;
    // A tour that has ended counts as at rest, so closing its last card does not cost the full 3
    // s.
    std::function<bool()> atRest = [watched] { return !watched->running() || tourIsUp(*watched); };
    co_await waitUntil(3, atRest);
    co_await pause(120);
}

} // namespace vellory
