#pragma once
// The select check of session 19: in a song's page, Loose ideas and All, clicks on the rows'
// tick circles tick, shift extends to a range, ctrl takes one out, and double clicks, a click
// on empty space and Esc end the ticking.
#include <QSet>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class AppModel;

// Rows B and C (1-based) of a list of n rows: min(n, 5) − 1 and min(n, 6).
std::pair<int, int> selectRowsFor(int n);
// The 0-based rows from 1 to `last` (1-based) without the ones in `without` (1-based).
QSet<int> rowsUpTo(int last, const QSet<int> &without = {});

// Writes one "Select test, …" line a place; no main window: false, no note.
QCoro::Task<bool> selectTest(AppModel &app);

} // namespace vellory
