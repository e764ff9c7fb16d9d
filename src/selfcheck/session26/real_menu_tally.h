#pragma once
// The real menu check's record and its words: what every phase adds up, how a click is
// judged and written, and the report's five notes. Pure; the check itself is in
// real_menu_test.h.
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

struct RealMenuTallies
{
    QStringList lines;
    QMap<QString, int> menusOpened; // by kind
    int arrivals = 0;
    int arrivalMisses = 0;
    int settleMisses = 0;
    QStringList firstArrivalMisses;
    int steps = 0;
    int stepMisses = 0;
    QStringList firstStepMisses;
    int clicks = 0;
    int sideClicks = 0;
    QStringList notRun;
    double slowestAct = 0; // ms
    QStringList over50;
    double slowestGone = 0; // ms
    QStringList over100;
};

// 980 by 620, 1240 by 780, and the usable area capped at 1500 by 900.
QList<QSizeF> realMenuSizes(QSizeF usable);
// "980x620": each side cut to a whole number.
QString sizeName(QSizeF size);
// The size, the page and the kind: "980x620 Home song menu".
QString menuLabel(const QString &sizeName, const QString &page, const QString &kind);

// Milliseconds in a note (nearest, halves away from zero) and in a list entry (cut).
QString nearestMs(double ms);
QString cutMs(double ms);

// How far into a row the pointer arrives: 18 + (37 × index) mod max(cut width − 40, 1).
double arrivalOffset(int rowIndex, double rowWidth);

// What one real click came to, as the wait after its button-up saw it.
struct ClickSeen
{
    QStringList ran;        // the titles the picks recorded, in order
    double actMs = 0;       // from the button-up to the first pick
    bool stillUp = true;    // a panel was still showing when the wait gave up
    double goneMs = 0;      // from the button-up to the look that found the panels gone
    QString pointerPlace;   // root clicks: "no row", "root 3", "sub 2"
    bool closed = false;    // root clicks: the menu had closed
};
// Judges one click of `title` (subject: how lists name it) into the tallies and gives the
// note it adds to its row's line. A side click's note is bracketed and names its row.
QString judgeClick(RealMenuTallies &tallies, const QString &label, const QString &subject, const QString &title,
                   bool side, const ClickSeen &seen);

// The report's five notes and whether each holds, in order.
QList<std::pair<QString, bool>> realMenuReportNotes(const RealMenuTallies &tallies);

} // namespace vellory
