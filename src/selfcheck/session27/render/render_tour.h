#pragma once
// Render mode's tour pictures: the real tour started from Home, each stop pictured once its
// card stands at its place, the last stop ended as skipped, and the window put back on Home.
// The first walk of a process goes through the tour once without pictures. Main thread.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace Session27Render {

// "tour-3-memo-light-1920.png"; the stop's name, or its number without one.
QString tourPictureName(int number, const QString &stop, const QString &theme, double width);
// Pictures the tour into `folder`; gives `count` plus the pictures written.
QCoro::Task<int> tourPictures(AppModel &app, QString theme, double width, QString folder, int count);

} // namespace Session27Render
} // namespace vellory
