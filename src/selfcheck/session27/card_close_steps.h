#pragma once
// The card close check's two steps in one window setting: the Sounds and Connections intro
// popups closed by a click on "Got it", Return and Esc; and the guided tour taken through
// its cards by clicks and by keys (Back once on the third card), then left by "Skip tour"
// and by Esc at the cards the driver names. Every close goes into the driver's tallies.
// Main thread.
#include "model/app_enums.h"
#include "selfcheck/session27/card_close_acts.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class IntroState;
class TourState;

// What the popup step changes in the app.
struct IntroPopupParts
{
    CardCloseHands hands;
    // The intro state the popups report to; set before the step runs.
    const IntroState *intro = nullptr;
    std::function<void(AppTab tab)> showTab;
    std::function<void(const QString &seenKey, bool seen)> setSeen;
    std::function<bool()> tourRunning;
    std::function<void()> endTourSkipped;
};
IntroPopupParts realIntroPopupParts(AppModel &model, TourState &tour, QWidget *window);

// Each popup, each way: brought up from the other page, closed and timed, then checked gone
// a second later; both seen keys true at the end.
QCoro::Task<> checkIntroPopups(QString label, IntroPopupParts parts, CloseTallies &tallies, CardCloseKey returnKey,
                               CardCloseKey escKey);

// What the tour step changes in the app.
struct TourCardParts
{
    CardCloseHands hands;
    std::function<QCoro::Task<bool>()> restart;  // restartTour
    std::function<QCoro::Task<>()> settle;       // settleTourCard
    std::function<void()> next;
    std::function<void(bool done)> end;
    std::function<void()> closeWhatHappened;
};
TourCardParts realTourCardParts(AppModel &model, TourState &tour, QWidget *window);

// The stop's case name ("songs" … "sortSwitch"), "?" when the tour shows none.
QString tourStopName(const TourState &tour);

QCoro::Task<> checkTourCardCloses(QString label, int skipAt, int escAt, TourState &tour, TourCardParts parts,
                                  CloseTallies &tallies, CardCloseKey returnKey, CardCloseKey escKey);

} // namespace vellory
