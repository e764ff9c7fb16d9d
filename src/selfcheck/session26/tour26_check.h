#pragma once
// The tour check: the guided tour over the real main window, its first card, the dimming
// around the ring, the ring on its card as the page scrolls, the fade between stops, the
// words of every stop, the keep-tidy switch on the last card, its end, and the Connections
// and Sounds popups the first time each is opened after it. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Within 1 point of 360.
bool tourCardWidthHolds(double width);
// Outside the ring the window goes to 70% of its brightness (within 0.03) from over 0.2, and
// inside it changes by less than 0.02.
bool tourDimmingHolds(std::optional<double> outsideBefore, std::optional<double> outsideDuring,
                      std::optional<double> insideBefore, std::optional<double> insideDuring);
// One Next: on the song stop, faded in, one move more; with Reduce Motion a fade-out of 0,
// without it faded out and 0.12 s out, 0.18 s in.
bool tourNextHolds(bool onSong, bool fadedIn, bool fadedOut, qsizetype movesAdded,
                   const std::optional<std::pair<double, double>> &lastMove, bool reduceMotion);
// "120 ms out, 180 ms in", whole milliseconds, cut.
QString fadeTimesText(const std::pair<double, double> &move);
QList<int> roundedPoints(const QList<double> &values);
bool hasWrongOrPopup(const QStringList &read);

QCoro::Task<bool> session26TourTest(AppModel &app);

} // namespace vellory
