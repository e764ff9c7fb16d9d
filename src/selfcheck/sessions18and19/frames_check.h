#pragma once
// The frames check of session 19: how soon each page change shows, and whether changing the
// accent or the appearance crossfades the windows without moving a list or the page; the
// Connections page counts up on its first visit only.
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Numbers as a list with a decimal point each ("[0.0, 140.0]").
QString placesList(const QList<double> &places);

// Writes its "Frames: …" lines; no main window: false, no note. True when every crossfade
// step faded a window and moved nothing.
QCoro::Task<bool> frameTest(AppModel &app);

} // namespace vellory
