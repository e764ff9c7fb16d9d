#pragma once
// The scale check: the one interface scale follows Auto as the main window is resized step by
// step and once after a live drag, the "interfaceSize" setting at once, and clicks still land
// at 1.3; the smallest window grows with the scale. It puts the frame and the setting back.
// Main thread.
#include "selfcheck/session27/build_flow_probes.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// A scale as the lines write it: the shortest decimal that reads back, with a fraction.
QString scaleText(double scale);

// One width step as measured.
struct ScaleStep
{
    double width = 0;
    double expected = 0;
    double before = 0;
    double at100 = 0;
    double now = 0;
    double settleSeconds = 0;
    qsizetype added = 0;
};
bool scaleStepHolds(const ScaleStep &step);
// "2560: 1.3 after 150 ms", with " WRONG" when it failed.
QString scaleStepItem(const ScaleStep &step);
FlowNote scaleStepNote(const ScaleStep &step);

// The drag's end: the scale then, at 100 ms, before the drag; the settle after the end and
// how many changes the log gained.
FlowNote scaleDragNote(double now, double at100, double before, double settleSeconds, qsizetype added);
FlowNote scaleTabNote(const QString &name, bool markFound, bool shows);
FlowNote scaleSettingNote(const QString &name, double expected, double now, double seenSeconds, bool savedIsChoice);
FlowNote scaleLargeNote(double minWidth, double minHeight, double visibleWidth, double visibleHeight);
FlowNote scaleRestoreNote(double now, double width);

QCoro::Task<bool> session27ScaleTest(AppModel &app);

} // namespace vellory
