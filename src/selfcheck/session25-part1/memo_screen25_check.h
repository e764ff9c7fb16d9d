#pragma once
// The memo screen check of session 25: the back pill, a click on the title, the tabs and the
// chapters switch; note flags, a note dragged and undone, the Colour menus' dots and a
// stretch slid; the one-time hints, Space twice and the sliders' plain words. It drives the
// real screen with model calls and posted input at the marks, and writes "Memo screen 25
// test". Main thread.
#include <QPointF>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

QCoro::Task<bool> session25MemoScreenTest(AppModel &app);

// One left-button drag through the event queue between two mark points (top-left origin):
// down, 30 ms, `steps` moves 16 ms apart ending on `to`, up, 250 ms.
QCoro::Task<> dragInWindow(QWidget *window, int steps, QPointF from, QPointF to);

} // namespace vellory
