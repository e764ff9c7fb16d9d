#pragma once
// The tour check: the guided tour walked stop by stop at 980 by 640 and at 1512 by 900, each
// card wholly in the window, each glow inside the page and clear of the card, the last card
// in the middle, and Drag it out with its sliding copy on the song's page. It puts the tour,
// "keepNewMemosTidy" and the window frame back. Main thread.
#include "selfcheck/session27/build_flow_probes.h"
#include "model/tour/tour_state.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// "songs", "song", … "sortSwitch".
QString tourStopCaseName(TourState::Stop stop);

// One stop as measured once its card settled; frames in window points, origin top left.
struct TourStopLook
{
    QRectF card;
    double width = 0; // the pass's content size
    double height = 0;
    double scale = 1;
    std::optional<TourState::Stop> stop;
    QStringList spotKeys;
    std::optional<QRectF> ring;
    // The drag stop's copy of the row and where it shows.
    bool copyRan = false;
    bool copySlid = false;
    bool reduceMotion = false;
    bool showingSongPage = false;
    bool showingBigPlayer = false;
};
// The stop's problems in rule order: the card inside the window by 16 × scale, the glow
// inside the page and not under the card, a card pointing at nothing in the middle, and at
// the drag stop its copy as Reduce Motion asks, on the song's page. Empty when all hold.
QStringList tourStopProblems(const TourStopLook &look);

// The note of one pass: every stop visited, more than 7 of them, Drag it out right after
// Keep the good bits, and no stop with problems.
FlowNote tourStopsNote(double width, double height, const QStringList &visited, const QStringList &failures,
                       const QList<TourState::Stop> &stops);
// The note of the card the pass ends on: the sort switch's card with its line and switch.
FlowNote tourLastCardNote(std::optional<TourState::Stop> current, const QString &line, bool switchShown);

// The check: reports "Tour 27 test" and gives whether every note held. No main window:
// false, with no note and nothing changed.
QCoro::Task<bool> tour27Check(AppModel &app);

} // namespace vellory
