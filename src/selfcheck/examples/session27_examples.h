#pragma once
// Session 27's examples: nineteen rules of other parts of the app checked on built-in
// samples, each written as one verdict line. Run in every build under exportSelfTest,
// after Session 26's list. Main thread.
#include "analysis/listening/listen_progress.h"
#include "ui/design/art/logo_image.h"
#include "ui/tour/tour_geometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

struct Session27Example
{
    QString claim;
    // None: the rule's examples are not in this build; the line is a skip.
    std::function<bool()> check;
};
// The nineteen, in order.
QList<Session27Example> session27Examples();
// One line each: "Self test. " + claim + " hold: " + the answer, or the skip line.
void runSession27Examples();

// The samples of the three rules this list states itself, each judged by the rule given
// (the app's own when none): a split's give-way wait for a window's seconds; a page's side
// margin for its width and the scale; the smallest window for a scale and usable area.
// The chip's count on a heavy pass of six memos whose quick pass is done: 0 before any
// split moves, more than 0 with a split and a half done, 6 once all six are heard.
bool chipCountExample();
// The chip's showing on built-in states (by the rule given, the pill's own when none): not
// while idle or held back, while quick or heavy work goes on, and after a finished run.
bool chipVisibilityExamplesHold(const std::function<bool(const ListenProgress &, bool paused)> &shows = {});
// The tour glow's numbers: a 2 point edge at 60%, a 14 point blur, 55% to 100% and back over
// 2.4 s, 80% when still.
bool tourGlowLookHolds(const TourGlowLook &look);
// The import sheet's running count reads "Found 7 so far" for 7 (by the rule given, the
// sheet's own when none), and then the sheet's other texts hold.
// The top bar logo's and the large logo's drawn boxes in every accent against blue (by the
// spread given, the logos' own when none): within 1 pixel, more than two copies of the top
// bar logo and one at least of the large. Writes one harness note of the spreads.
bool logoBoxExamplesHold(const std::function<std::optional<LogoBoxSpread>(const QString &name)> &spread = {});
bool importWordsExamplesHold(const std::function<QString(int count)> &foundSoFar = {});
// The tour card's place at the current scale (by the placement given, the tour's own when
// none): the last card in the middle of a 980 by 608 window, a card below or beside a spot at
// least one margin inside the window's edges; then the ring's clip examples.
using TourCardPlacement =
    std::function<QPointF(const std::optional<QRectF> &spot, bool last, QSizeF window, double cardHeight, double s)>;
bool tourCardExamplesHold(const TourCardPlacement &centre = {});
bool giveWayWaitExamplesHold(const std::function<double(double windowSeconds)> &waitBudget = {});
bool pageColumnExamplesHold(const std::function<double(double pageWidth, double scale)> &sideMargin = {});
bool smallestWindowExamplesHold(
    const std::function<QSize(double scale, const std::optional<QRect> &usable)> &smallest = {});

} // namespace vellory
