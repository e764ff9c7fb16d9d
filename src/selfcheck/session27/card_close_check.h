#pragma once
// The card close check: the main window through a grid of widths, light and dark, a memo
// playing or not and the listening pill busy or not; in each setting the two intro popups
// and the tour card are closed by real clicks and keys and timed against 100 ms. Everything
// it took over is put back, and one "Card close test" report is written. Main thread.
#include "selfcheck/session27/card_close_acts.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

struct CardCloseGrid
{
    QList<double> widths;
    QList<bool> dark;
    QList<bool> playing;
    QList<bool> listening;
    qint64 floor = 300; // more closes than this are needed
};
// Quick: 2560, dark, playing, listening. Else a width above 0 alone or the three, one
// appearance when a theme is set ("dark" exactly is dark), both playing and listening values.
CardCloseGrid cardCloseGrid(bool quick, double width, const std::optional<QString> &theme);
// 945 for 1512, 1080 for 1920, else 1440.
double cardCloseHeight(double width);
// "2560 wide, dark, playing, listening".
QString cardCloseLabel(double width, bool dark, bool playing, bool listening);
// Of the memos (newest first), the longest of at least 20 s, the earlier on a tie.
std::optional<Memo> cardCloseMemo(const QList<Memo> &memos);
// "N closes by real clicks and keys, the slowest acted on in S ms; not within 100 ms: [...]"
// with at most 40 entries listed and " and K more".
QString cardCloseNote(const CloseTallies &tallies);
bool cardCloseHolds(const CloseTallies &tallies, qint64 floor);
// "windows [\"1512 by 945\", …]".
QString cardCloseWindowsNote(const QStringList &sizes);

// The check: false at once (nothing changed, no report) without a main window or a memo of
// 20 s or more; else the report's verdict.
QCoro::Task<bool> cardCloseCheck(AppModel &app);

} // namespace vellory
