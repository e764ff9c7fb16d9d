/*
 * Presses a live window in many places and decides whether a drag can begin from the bar's empty
 * space and from nowhere else. measureDragRegion walks the controls, the tab gaps, the empty bar
 * places, the page and the border in that order, adding every outcome to one DragTally, which the
 * functions above it turn into a verdict and a report line. The window must be movable before the
 * first press, so the walk waits for that. Other events run during each wait and may delete the
 * window, so the guarded pointer is tested again before it is used.
 */
#include "app/running_app.h"
#include "selfcheck/session22/drag_measure.h"

#include "app/top_bar/top_bar.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session22/bar_census.h"
#include "selfcheck/session22/window_place.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString dragWhole(double value) { return QString::number(qint64(std::trunc(value))); }

QString atText(QPointF point) { return QStringLiteral(" at (") + dragWhole(point.x()) + QStringLiteral(", ") + dragWhole(point.y()) + QLatin1Char(')'); }

bool movableNow(const QWidget *window) { return window && !window->isFullScreen(); }

// A press on the bar's own background: the top bar itself, not one of its controls.
bool onBarSpace(QWidget *window, QPointF point)
{
    // childAt gives the deepest visible child at the point, in window coordinates. A label or
    // button lying on the bar is therefore returned in place of the bar, and the cast below turns
    // it into null, as it does for a point with no child at all.
    QWidget *hit = window ? window->childAt(point.toPoint()) : nullptr;
    return qobject_cast<TopBar *>(hit) != nullptr;
}

// The nine places of a control's frame inset by 1: centre, edge middles, corners.
QList<QPointF> ninePlaces(const QRectF &frame)
{
    // The inset keeps the edge places off the outline, where a neighbour could take the press. A
    // frame at (10, 10) sized 40 by 20 becomes 11 to 49 across and 11 to 29 down, its centre still
    // at (30, 20).
    const QRectF r = frame.adjusted(1, 1, -1, -1);
    const double cx = r.center().x(), cy = r.center().y();
    return {{cx, cy},          {cx, r.top()},           {cx, r.bottom()},       {r.left(), cy},          {r.right(), cy},
            {r.left(), r.top()}, {r.right(), r.top()}, {r.left(), r.bottom()}, {r.right(), r.bottom()}};
}

void bookPress(DragTally &tally, const PressOutcome &outcome, const QString &entry)
{
    tally.fates[outcome.fate] += 1;
    if (outcome.dragStarted)
        ++tally.pressDragStarts;
    // Either sign is enough to fail the state, yet a press showing both adds a single entry, so
    // the list's length is the number of offending presses.
    if (outcome.fate == PressFate::movable || outcome.dragStarted)
        tally.movablePresses << entry;
}

} // namespace

QString dragRegionNotHere()
{
    return QStringLiteral("no drag region is handed to a window server on this system");
}

bool barSpaceHolds(const DragTally &tally)
{
    // What barPlacesOnTarget means depends on the mode: with presses it counts places on the bar's
    // background where a drag began, without them places that merely hit that background. Five
    // places with five on target pass; five with four, or four with four, fail.
    if (tally.barPlaces <= 4 || tally.barPlacesOnTarget != tally.barPlaces)
        return false;
    return !tally.press || (tally.barPressesMoving == tally.barPlacesOnTarget && tally.barDragStarts >= 1);
}

bool dragVerdict(const DragTally &tally)
{
    if (tally.controlEntries.size() < tally.minControls || !barSpaceHolds(tally))
        return false;
    if (!tally.press)
        return true;
    // Frame changes after the border slides are tolerated, since a press on the border may resize
    // the window; a change after a control, bar or page press fails the state. The entry's opening
    // words decide which it is, so they have to stay in step with the stage names passed to
    // noteFrameChange.
    for (const QString &line : tally.frameChanges)
        if (!line.startsWith(QLatin1String("after border press")))
            return false;
    return tally.movablePresses.isEmpty() && tally.pressDragStarts == 0 && tally.pageDrags == 0 && tally.borderDrags == 0;
}

QString dragUnmovableLine(const QString &label)
{
    return QStringLiteral("Drag region, ") + label +
           QStringLiteral(": the window was still held unmovable 2 seconds after the last press. Holds: false");
}

QString dragReportLine(const DragTally &t, bool verdict)
{
    QString line = QStringLiteral("Drag region, ") + t.label;
    if (!t.movableAtStart)
        line += QStringLiteral(" (read ") + QString::number(t.waitedMs) +
                QStringLiteral(" ms on: the app was still holding the window after the last press)");
    line += QStringLiteral(". Would a press here move the window? Controls (") + QString::number(t.controlEntries.size()) +
            QStringLiteral(", 9 places each): ") + t.controlEntries.join(QStringLiteral(", ")) + QStringLiteral(". ");
    line += QStringLiteral("Between the tabs: ") + QString::number(t.gapPlaces) +
            QStringLiteral(" places. Empty bar space: ") + t.barEntries.join(QStringLiteral(", ")) + QStringLiteral(". ");
    if (!t.frameChanges.isEmpty())
        line += QStringLiteral("The window's frame changed during the presses (it was ") + rectText(t.startFrame) +
                QStringLiteral("): ") + t.frameChanges.join(QStringLiteral("; ")) + QStringLiteral(". ");
    line += QStringLiteral("The region tests are skipped: ") + dragRegionNotHere() + QStringLiteral(". ");
    // Without presses the fates and the page and border counts are never filled, so the whole
    // block is left out instead of printing zeros that look like results.
    if (t.press) {
        line += QStringLiteral("A press at each control place, dragged 24 points: ") +
                QString::number(t.fates.value(PressFate::control)) + QStringLiteral(" taken by the control, ") +
                QString::number(t.fates.value(PressFate::block)) + QStringLiteral(" stopped by its block, ") +
                QString::number(t.fates.value(PressFate::window)) +
                QStringLiteral(" reached the window but found it not movable, ") +
                QString::number(t.fates.value(PressFate::movable)) + QStringLiteral(" reached it while it was movable");
        if (!t.movablePresses.isEmpty())
            line += QStringLiteral(" (") + t.movablePresses.mid(0, 8).join(QStringLiteral("; ")) + QLatin1Char(')');
        line += QStringLiteral(". The window was asked to move from ") + QString::number(t.pressDragStarts) +
                QStringLiteral(" of them. ");
        line += QStringLiteral("On the page below: ") + t.pageEntries.join(QStringLiteral(", ")) +
                QStringLiteral("; a drag could start from ") + QString::number(t.pageDrags) + QStringLiteral(". ");
        line += QStringLiteral("On the window's own border, slid along the edge: a drag could start from ") +
                QString::number(t.borderDrags) + QStringLiteral(" of 4. ");
        line += QStringLiteral("On empty bar space: ") + QString::number(t.barPressesMoving) + QStringLiteral(" of ") +
                QString::number(t.barPlaces) +
                QStringLiteral(" reached the window while it was movable, and the window was asked to move from ") +
                QString::number(t.barDragStarts) + QStringLiteral(" at the press. ");
    }
    return line + QStringLiteral("Holds: ") + (verdict ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<bool> measureDragRegion(QWidget *window, QString label, int minControls, bool press)
{
    QPointer<QWidget> target = window;
    DragTally t;
    t.label = label;
    t.press = press;
    t.minControls = minControls;
    t.movableAtStart = movableNow(target);
    if (!t.movableAtStart) {
        // Up to 40 polls of 50 ms. The poll that breaks out is not added in the loop; the 250
        // below covers it together with the 200 ms rest. Movable at the first poll gives 0 + 250 =
        // 250 ms, and never movable gives 1950 + 250 = 2200 ms.
        for (int poll = 0; poll < 40; ++poll) {
            co_await pause(50);
            if (movableNow(target) || t.waitedMs >= 1950)
                break;
            t.waitedMs += 50;
        }
        co_await pause(200);
        t.waitedMs += 250;
    }
    // Asked again after the rest, since the window may have been held anew or closed. Presses on a
    // held window would show no drags for the wrong reason, so nothing is measured; a closed
    // window ends here with the same line.
    if (!movableNow(target)) {
        harnessNote(dragUnmovableLine(label));
        co_return false;
    }
    reportSkipped(QStringLiteral("the drag region ") + label + QStringLiteral(" matches the presses"), dragRegionNotHere());
    t.startFrame = target->frameGeometry();
    const QList<BarControl> controls = barControls(barCensusInput(target, runningAppModel()));
    const QPointF right(1, 0), down(0, 1);
    for (const BarControl &control : controls) {
        t.controlEntries << control.name;
        // The control is listed before this test, so one whose name ends in "button" gets no
        // presses but still counts toward minControls.
        if (!press || control.name.endsWith(QLatin1String("button")))
            continue;
        for (const QPointF &place : ninePlaces(control.frame)) {
            if (!target)
                co_return false;
            const PressOutcome outcome = co_await probePress(target, place, right, false);
            bookPress(t, outcome, control.name + atText(place));
        }
    }
    QList<QRectF> tabs;
    for (const char *name : {"tab:Songs", "tab:Connections", "tab:Sounds", "tab:All"})
        if (const std::optional<QRectF> frame = FrameMarks::shared().frame(QString::fromLatin1(name)))
            tabs << *frame;
    // Four tabs give three gaps of three heights, 9 places; one tab or none gives no gaps. With
    // one tab ending at 200 and the next starting at 208, x is 204. The 3-point offset keeps the
    // upper and lower places inside the tab's height.
    for (qsizetype i = 0; i + 1 < tabs.size(); ++i) {
        const double x = (tabs[i].right() + tabs[i + 1].left()) / 2;
        const double heights[] = {tabs[i].top() + 3, tabs[i].center().y(), tabs[i].bottom() - 3};
        for (const double y : heights) {
            ++t.gapPlaces;
            if (!press || !target)
                continue;
            const PressOutcome outcome = co_await probePress(target, QPointF(x, y), right, false);
            bookPress(t, outcome, QStringLiteral("between the tabs") + atText(QPointF(x, y)));
        }
    }
    if (!target)
        co_return false;
    const QList<BarPlace> places = barPlaces(barCensusInput(target, runningAppModel()));
    t.barPlaces = int(places.size());
    for (const BarPlace &place : places) {
        const QPointF point(place.x, place.y);
        const bool onBar = onBarSpace(target, point);
        QString entry = place.name + QStringLiteral(" (") + dragWhole(place.x) + QStringLiteral(", ") + dragWhole(place.y) +
                        QLatin1Char(')');
        if (!onBar)
            entry += QStringLiteral(", not on the bar's empty space");
        if (!press) {
            if (onBar)
                ++t.barPlacesOnTarget;
        } else if (target) {
            const PressOutcome outcome = co_await probePress(target, point, right, false);
            entry += outcome.dragStarted ? QStringLiteral(" (a drag starts at the press)") : QStringLiteral(" (no drag at the press)");
            // A press that reached a movable window without starting a drag counts here but not in
            // the two counters below. The place then stays off target and barSpaceHolds fails.
            if (outcome.fate == PressFate::movable || outcome.dragStarted)
                ++t.barPressesMoving;
            if (outcome.dragStarted)
                ++t.barDragStarts;
            if (onBar && outcome.dragStarted)
                ++t.barPlacesOnTarget;
        }
        t.barEntries << entry;
    }
    if (!target)
        co_return false;
    noteFrameChange(QStringLiteral("the control and bar presses"), target->frameGeometry(), t.startFrame, t.frameChanges);
    if (press) {
        // Read once, so the page and border places keep to this size even if a press resizes the
        // window. At 1280 by 820 the middle is (640, 410) and the right-edge place is (1268, 410).
        const double w = target->frameGeometry().width(), h = target->frameGeometry().height();
        const struct
        {
            const char *name;
            QPointF at;
            QPointF toward;
        } page[] = {{"the middle", {w / 2, h / 2}, right},         {"just under the bar", {w / 2, 60}, right},
                    {"by the left edge", {12, h / 2}, down},        {"by the right edge", {w - 12, h / 2}, down},
                    {"by the bottom edge", {w / 2, h - 12}, right}, {"the corner under the bar", {w - 12, 62}, down}};
        for (const auto &p : page) {
            if (!target)
                co_return false;
            const PressOutcome outcome = co_await probePress(target, p.at, p.toward, false);
            QString entry = QString::fromLatin1(p.name) + QLatin1Char(' ') + pressFateText(outcome.fate);
            if (outcome.dragStarted)
                entry += QStringLiteral(" AND THE WINDOW WAS ASKED TO MOVE");
            t.pageEntries << entry;
            if (outcome.fate == PressFate::movable || outcome.dragStarted)
                ++t.pageDrags;
            if (target)
                noteFrameChange(QStringLiteral("the page press ") + QString::fromLatin1(p.name), target->frameGeometry(),
                                t.startFrame, t.frameChanges);
        }
        // The places lie 1 point inside the edge and the slide runs parallel to it, down on the
        // sides and right on the bottom, so that the pointer stays on the border for the whole
        // slide.
        const QPointF border[][2] = {{{1, h / 2}, down}, {{w - 1, h / 2}, down}, {{w / 2, h - 1}, right}, {{w - 1, 60}, down}};
        for (int i = 0; i < 4; ++i) {
            if (!target)
                co_return false;
            const PressOutcome outcome = co_await probePress(target, border[i][0], border[i][1], true);
            if (outcome.fate == PressFate::movable || outcome.dragStarted)
                ++t.borderDrags;
            if (target)
                noteFrameChange(QStringLiteral("border press ") + QString::number(i + 1), target->frameGeometry(),
                                t.startFrame, t.frameChanges);
        }
        // Puts back what the presses may have changed, so the next state starts from the same
        // frame. Entries already in frameChanges stay and are still judged. The wait lets the
        // window settle before the caller goes on.
        if (target && QRectF(target->frameGeometry()) != t.startFrame) {
            target->move(t.startFrame.topLeft().toPoint());
            target->resize(t.startFrame.size().toSize());
            co_await pause(600);
        }
    }
    const bool verdict = dragVerdict(t);
    harnessNote(dragReportLine(t, verdict));
    co_return verdict;
}

} // namespace vellory
