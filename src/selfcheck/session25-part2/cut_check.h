#pragma once
// Session 25's cut check: 50 switches from the playing memo screen to a page (Songs,
// Connections, Sounds, All and Home, ten each) pictured every 12 ms for 0.4 s after the click;
// a clean switch shows only the old screen, then only the new page. The memo must play on in
// the mini player. Pictures of the first unclean switches go to the data folder. Main thread.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The share (0 to 1) of samples (every fourth row and column) whose red, green or blue
// differs by 25 or more; 1 for pictures of unequal size or with no sample. Alpha is not
// compared.
double pictureDifference(const QImage &a, const QImage &b);

enum class CutFrame { oldScreen, mixed, newPage };
struct CutLabel
{
    CutFrame frame = CutFrame::oldScreen;
    QString text; // "old", "new", or "mixed " + a + "%/" + b + "%"
};
// A frame against the pictures before and after: matching is a difference under 0.01.
CutLabel labelCutFrame(double fromBefore, double fromAfter);
// A clean switch: no mixed frame, never back from new to old, and some new frame.
bool cutIsClean(const QList<CutFrame> &frames);

QCoro::Task<bool> session25CutTest(AppModel &app);

} // namespace vellory
