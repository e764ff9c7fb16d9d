#pragma once
// The header check: double clicks on the main window's header (its empty places and the
// logo) under the app's double-click override, timed until the frame is the screen's usable
// area exactly and back; a left half and a filled window with nowhere to go back to; a tab;
// Do Nothing and Minimise. The frame, the override and the saved floating size are put
// back. Main thread.
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

struct HeaderPlace
{
    QString name;
    QPointF point; // a checks' window point (origin bottom left)
};

// The header's empty places, then "the logo" when its mark is there.
QList<HeaderPlace> headerPlaces(QWidget *window, const AppModel &app);

// "fills" or "DOESN'T FILL (<frame>)", " in ", the first time, ", ", "back" or "NOT BACK",
// " in ", the second; a time reads "<n> ms" or "never".
QString headerRow(const QString &place, bool filled, const QString &frameText, std::optional<int> fillMs, bool back,
                  std::optional<int> backMs);

// Writes "Header test: …" and gives whether every note holds.
QCoro::Task<bool> session26HeaderTest(AppModel &app);

} // namespace vellory
