#pragma once
// The marking screen's own keyboard check (`labelSelfCheck`): it posts real key presses to
// the application, checks after each that the session and the player did what the key
// promises, writes "eval/label-selfcheck.txt", logs one line and ends the process. The
// developer's marks in both copies of the answer-key files are put back as they were
// before the first key. Main thread.
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class LabelSession;

struct LabelSelfCheckEnding
{
    std::function<void()> end; // unset: flush the log, then end at once with status 0
};

// Returns at once without the switch, or with fewer than 4 pairs or 3 lyric checks.
QCoro::Task<void> runLabelSelfCheck(AppModel &model, LabelSession &session, LabelSelfCheckEnding ending = {});

} // namespace vellory
