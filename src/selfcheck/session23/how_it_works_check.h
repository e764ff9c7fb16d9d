#pragma once
// The tour's last card carries the new-recordings switch: it starts off where nothing was
// saved, a press switches on the Settings setting itself, another switches it off, and
// nothing in the window corner asks about it. One report line.
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class Defaults;

namespace Session23Tests {

inline constexpr char kHowItWorksClaim[] =
    "the new recordings switch is on the tour's last card (session 25: it was the How it works page), off, and is the "
    "Settings one";

// The three places along the row, in content points (top left origin), in the order they are
// pressed: 20 in from the right edge, 20 in from the left, the middle; all at the row's
// vertical middle.
QList<QPointF> keepTidyPressPlaces(const QRectF &row);

// Presses the "tour:keeptidy" row at up to three places, a second's wait after each, and
// gives whether keepNewMemosTidy changed after one of them. No window or no mark: false with
// no click.
QCoro::Task<bool> pressKeepTidySwitch(QWidget *window);

// The defaults keys the check saves at its start and puts back at its end, in order.
QStringList howItWorksKeptKeys();
struct KeptDefault
{
    QString key;
    std::optional<QVariant> value; // none: the key held nothing
};
QList<KeptDefault> keepDefaults(const Defaults &defaults, const QStringList &keys);
// Each key gets its value again; a key that held nothing is removed.
void putBackDefaults(Defaults &defaults, const QList<KeptDefault> &kept);

QCoro::Task<bool> session23HowItWorksTest(AppModel &model);

} // namespace Session23Tests
} // namespace vellory
