#pragma once
// Whether a press moves the main window from its top bar's empty space and from nowhere
// else, in one state of the window, judged by the presses the window takes. No drag region
// is handed to a window server here, so every test of one is skipped with that reason and
// the verdict rests on the presses.
#include "selfcheck/session22/press_probe.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

// Why the region tests are skipped here.
QString dragRegionNotHere();

// What one measurement counted, for its verdict and its line.
struct DragTally
{
    QString label;
    bool movableAtStart = true;
    int waitedMs = 0;
    bool press = true;
    int minControls = 0;
    QStringList controlEntries;
    QMap<PressFate, int> fates;
    QStringList movablePresses;
    int pressDragStarts = 0;
    int gapPlaces = 0;
    QStringList barEntries;
    int barPlaces = 0;
    int barPlacesOnTarget = 0;
    int barPressesMoving = 0;
    int barDragStarts = 0;
    QRectF startFrame;
    QStringList frameChanges;
    QStringList pageEntries;
    int pageDrags = 0;
    int borderDrags = 0;
};

// The empty-space rule: more than 4 places, every one on the bar's empty space moved the
// window, no other press on them did, and at least one move was asked for.
bool barSpaceHolds(const DragTally &tally);
bool dragVerdict(const DragTally &tally);
// "Drag region, <label>… Holds: true".
QString dragReportLine(const DragTally &tally, bool verdict);
// "Drag region, <label>: the window was still held unmovable 2 seconds after the last press.
// Holds: false"
QString dragUnmovableLine(const QString &label);

// The measurement on the main window: control places, the gaps between the tabs and the
// empty places pressed (with `press`), six page places and four border slides; one line.
QCoro::Task<bool> measureDragRegion(QWidget *window, QString label, int minControls, bool press);

} // namespace vellory
