#pragma once
// What the timeline check's stretches share: the window, the memo and its length, the
// chapters it was given, the timeline's frame and the interface scale read at set-up.
// Main thread.
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "selfcheck/examples/checks.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

struct TimelineRun
{
    AppModel &app;
    QPointer<QWidget> window;
    QRect savedFrame;
    Memo memo;
    bool ownCopy = false;
    Session24Tests::Checks checks;
    double length = 1;
    QList<Chapter> chapters;
    QRectF timeline; // the "timeline" mark, content coordinates
    double scale = 1;
    double waveY = 0; // the waveform's line, content coordinates
};

// The window point of a time on the waveform's line, in the view as it is now.
QPointF timelineWavePoint(const TimelineRun &run, double time);

// Markers on the time axis, chapter names, the hover label and the stretch picking, up to
// "Split here" picked from the menu of a right click with nothing picked out.
struct TimelineSplitPick
{
    QList<Chapter> before; // the memo's chapters before the pick
    bool picked = false;
};
QCoro::Task<TimelineSplitPick> timelineSelectionSteps(TimelineRun &run);
// "Split here" and its undo, a split at both ends of a stretch, and time notes: added at a
// moment and on a stretch, cut to 500 characters, flagged, listed, searched, jumped to,
// deleted with undo, taken away when left empty, and kept in the app's own marks file.
QCoro::Task<> timelineNoteSteps(TimelineRun &run, TimelineSplitPick pick);

} // namespace vellory
