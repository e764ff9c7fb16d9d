#pragma once
// The frame checks: page changes driven and signalled to the outside frame recorder in light
// and dark (Frames 20), and the dims behind a sheet and the Connections popup (dim check).
#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// "; build began 12, then built 48ms after the click, page built and showing …ms after it,
// faded over …ms, old page gone …ms after the click", from the page stack's record (seconds).
QString pageChangeClause(const QList<double> &buildStarts, double shownAfter, double fadeSpan, double oldGoneAfter);
// "Frames 20: <name>: window on screen <a> then <b>, app in front <c>" and, for a name with
// "tab" or "song" in it, the page-change clause.
QString signalledMoveNote(const QString &name, bool shownBefore, bool shownAfter, bool appActive,
                          const QString &clause);

// Signals `name` with `ms`, 45 ms, runs the action, counts it, waits ms + 500 and notes it.
QCoro::Task<> signalledMove(QString name, int ms, QWidget *window, int &count, std::function<void()> action);

// Gives whether all 16 moves were driven.
QCoro::Task<bool> session20FramesTest(AppModel &model);
// The dim check's skip: the frames it signals are judged by the outside recorder, and here a
// sheet is a window of its own with no dim drawn behind it.
inline constexpr char kDimNothingMeasured[] =
    "the recorder outside the app judges the frames, and a sheet here is its own window with no dim drawn behind "
    "it: nothing is measured for it";
// Drives both passes for the recorder, then writes its own line: false without a main
// window, else the skip.
QCoro::Task<bool> session20DimTest(AppModel &model);

} // namespace vellory
