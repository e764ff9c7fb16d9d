#pragma once
// The click-sound check: the memo player driven through a fixed script of starts, pauses,
// seeks, a loop and a stop on five memos, with the output silent and what comes out tapped
// before the output gain; the click finder measures every step against the sound around it.
// A control run with the fades off must find the clicks the fades prevent; a demo is played
// through the demo player the same way. Main thread.
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class Player;
class SeededGenerator;

// A time in [lo, hi] from one draw: lo + (hi - lo) × k × 2^-53, k from 0 through 2^53.
double drawClickTime(SeededGenerator &generator, double lo, double hi);

// The latest start or seek of a memo: its length less 3 s when that is at least 4, else 4;
// 9 with no length. The latest join place: less 3 s when at least 1, else 1; 9 with none.
double clickLatestTime(std::optional<double> duration);
double joinLatestTime(std::optional<double> duration);

// One step of the event script: the event it records (none for the plain start of the
// control), what it does to the player, the time it uses and the wait after it.
struct ClickStep
{
    enum class Action { play, togglePlay, seek, setLoop, clearLoop, stop };
    QString label;
    Action action = Action::play;
    double time = 0;
    int waitMs = 0;
};

// The script of one run: ten starts each with its pause, a start from 1 s, forty seeks
// (every fourth after the first hard after another), a loop set and cleared, a stop. Draws
// from `generator` in that order: 64 events.
QList<ClickStep> clickEventScript(SeededGenerator &generator, double latest);

// The shortest text that reads back as the same float; "0.0" for 0.
QString shortestFloatText(float value);

QCoro::Task<bool> session26ClickSoundTest(AppModel &app);

} // namespace vellory
