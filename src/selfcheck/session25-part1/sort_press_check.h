#pragma once
// Session 25's sort press: on a first run the greeting's Sort button is clicked with posted
// input; the sorting screen's stamp is timed against the click (100 ms or less holds), the
// launch's phases after the click are listed, and a gap meter on the main thread gives its
// longest pause while the library is read and sorted (under 100 ms holds). Main thread.
#include "platform/sort_press_timeline.h"
#include "selfcheck/examples/checks.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What one press measured, every moment in seconds of uptime.
struct SortPressReading
{
    double click = 0;
    std::optional<double> screenShownAt; // none: the sorting screen never came up
    bool stillReading = false;           // the library was still being read in then
    QList<SortPressMoment> timeline;
    double longest = 0;
    double longestAt = 0;
    int ticks = 0;
    int memos = 0;
    int songs = 0;
    double done = 0;
};

// The check's three notes over a reading.
Session24Tests::Checks sortPressNotes(const SortPressReading &reading);

QCoro::Task<bool> session25SortPressTest(AppModel &app);

} // namespace vellory
