#pragma once
// Session 25's menu light check: the song and memo menus opened with a simulated pointer and
// glided over at seven speeds for 250 passes each; at every step and after each pass's timers
// the lit row must be the row under the pointer. Every row that can be picked must be lit at
// some sample. Random choices come from one generator seeded 25. Main thread.
#include "ui/menus/brand_menu_item.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

inline constexpr int kMenuLightSpeeds[] = {100, 200, 400, 800, 1600, 3200, 4000}; // points a second

// The rows of a menu the check aims at.
struct MenuLightRows
{
    QList<int> pickable; // enabled, not dividers
    QList<int> side;     // enabled side menus
    std::optional<int> red;
};
MenuLightRows menuLightRows(const BrandMenuItems &items);

// "<name> menu: every row that can be picked was lit at some sample (…)" and whether it holds:
// nothing unlit, a red row and a side row.
struct MenuLightNote
{
    QString text;
    bool holds = false;
};
MenuLightNote menuLightMenuNote(const QString &name, const BrandMenuItems &items, const QSet<QString> &litTitles);
// The totals' note: 500 passes, no wrong sample, more than 5000 samples.
MenuLightNote menuLightTotalsNote(int passes, int samples, const QMap<int, int> &perSpeed, const QStringList &wrong);

QCoro::Task<bool> session25MenuLightTest(AppModel &app);

} // namespace vellory
