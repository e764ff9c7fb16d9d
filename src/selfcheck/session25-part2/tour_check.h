#pragma once
// Session 25's tour check: the tour's stop rule and card lines tried on made-up facts, then
// the tour started from the what-happened sheet's Show me around and walked stop by stop
// with Return (Back once, going elsewhere once), watching that nothing is made and the intro
// popups stay away; taken again and ended with Escape on the song page. The popup keys and
// keepNewMemosTidy are put back on every path. Main thread.
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Words of a line: pieces between spaces, empty pieces dropped (other white space does not
// split).
int tourWordCount(const QString &text);

// The stop-rule note over the four made-up libraries and whether it holds.
struct TourRuleNote
{
    QString text;
    bool holds = false;
};
TourRuleNote tourStopRuleNote();

QCoro::Task<bool> session25TourTest(AppModel &app);

} // namespace vellory
