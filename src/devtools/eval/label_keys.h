#pragma once
// The marking screen's keys: one key per answer, F and J to hear the two memos of a pair
// from where they match, Space to pause, the arrows to step. Worked out from what a key
// press carries, so one app-wide filter can hand every press here before any shortcut.
// Main thread.
#include <QString>
#include <optional>

namespace vellory {

class AppModel;
class LabelSession;

enum class LabelArrow { none, left, right };

struct LabelKeyPress
{
    LabelArrow arrow = LabelArrow::none;
    QString text;              // the characters, modifiers ignored, lower case
    bool commandHeld = false;  // Ctrl, Alt or Meta
    bool autoRepeat = false;
};

// Acts on the press; true when it is taken (the window never sees it).
bool labelKeyDown(const LabelKeyPress &press, LabelSession &session, AppModel &model);

// Plays the memo from half a second before a moment of at least 2 s (else from 0), or
// pauses and resumes it when it is the player's memo already.
void playFromSpot(const QString &memoID, std::optional<double> moment, AppModel &model);
// The time `playFromSpot` starts from.
double labelSpot(std::optional<double> moment);
// Where a press that ends at `x` in a memo card's bar `width` wide plays from: its share of
// the memo, never within the last half second; none when there is nothing to play.
std::optional<double> labelBarTime(double x, double width, double duration);

} // namespace vellory
