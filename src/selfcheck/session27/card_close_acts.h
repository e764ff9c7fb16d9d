#pragma once
// The card close check's acts and tallies: a real click on a frame mark or a key press
// posted at the end of the event queue, timed from just before its last event to the stamp
// the app itself records when it acts (the tour's actedAt, the intro's introClosedAt), the
// tour brought back to a fresh start on Home, the wait for its card to come to rest, and the
// one recorder every close goes through. Times are systemUptime() seconds; every sleep is a
// pause on the shared clock. Main thread.
#include "selfcheck/kit/input.h"
#include "ui/connections/connections_intro.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class TourState;

// A key as the check posts it.
struct CardCloseKey
{
    quint16 code = 0;
    QString characters;
    Qt::KeyboardModifiers flags = Qt::NoModifier;
};
CardCloseKey returnCloseKey();     // 36, "\r"
CardCloseKey escCloseKey();        // 53, U+001B
CardCloseKey shiftReturnCloseKey(); // 36, "\r", Shift

// Closes tried; closes over 100 ms or never acted on (and the steps' own entries); the
// slowest close acted on, in ms.
struct CloseTallies
{
    qint64 count = 0;
    QStringList late;
    double slowest = 0;
};
void recordClose(const QString &text, double ms, bool timedOut, CloseTallies &tallies);

// How the acts reach the window: a mark's centre as a checks' window point (none when the
// mark is missing), and posting mouse and key events at the end of the queue.
struct CardCloseHands
{
    std::function<std::optional<QPointF>(const QString &mark)> markPoint;
    std::function<void(MouseAction action, QPointF point, int clickCount)> postMouse;
    std::function<void(const CardCloseKey &key)> postKey;
};
CardCloseHands windowHands(QWidget *window);

struct TimedAct
{
    double ms = 0; // never negative; 0 when timed out
    bool timedOut = false;
};
// With a mark: reads its centre every 30 ms and clicks at the fifth reading in a row that
// finds it unmoved, or at the sixtieth wherever it is (a mark missing then: no event, timed
// out). Else with a key: a key down and up. Then looks every 3 ms, for at most 1 s from the
// start, until `waitWhile` stops holding, and gives the time from the start to `stamp()`; the
// first look after the main thread was held past the second still reads the predicate.
QCoro::Task<TimedAct> timeActAgainst(std::optional<QString> mark, std::optional<CardCloseKey> key,
                                     CardCloseHands hands, std::function<bool()> waitWhile,
                                     std::function<double()> stamp);
// Against the tour's actedAt.
QCoro::Task<TimedAct> timeAct(std::optional<QString> mark, std::optional<CardCloseKey> key, CardCloseHands hands,
                              const TourState &tour, std::function<bool()> waitWhile);
// Against the intro's introClosedAt, waiting while the kind is up.
QCoro::Task<TimedAct> timeIntroAct(std::optional<QString> mark, std::optional<CardCloseKey> key,
                                   CardCloseHands hands, const IntroState &intro, IntroState::Kind kind);

// The tour runs, shows its card and has no card pending.
bool tourIsUp(const TourState &tour);
// Ends a running tour as skipped, closes the what-happened sheet and the memo screen, goes
// Home, pauses 450 ms, starts the tour and gives whether it is up within 3 s.
QCoro::Task<bool> restartTour(TourState &tour, AppModel &model);
// Waits up to 3 s for the tour to end or its card to be up, then 120 ms more.
QCoro::Task<> settleTourCard(const TourState &tour);

} // namespace vellory
