#pragma once
// The Sounds check: a click on one of the three biggest sounds' cards, three times each,
// must leave the Sounds page within 150 ms of the button coming up, filtered to that sound,
// with one page left in the stack.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct SoundClick
{
    int sound = 0;      // 1-based
    int memos = 0;
    int round = 0;
    double heardMs = -1000;
    double shownAfter = 0, fadeSpan = 0; // seconds
    double goneSeconds = 0;              // infinity when the old page was never removed
    double stallMs = 0;
    int layers = 0;
    bool filtered = false;
    bool goneSeen = false;

    bool holds() const { return goneSeen && filtered && goneSeconds <= 0.15 && layers == 1; }
};
// "Sounds test: sound 1 (12 memos), round 2: click heard …. Holds: true".
QString soundClickLine(const SoundClick &click);

QCoro::Task<bool> session20SoundsTest(AppModel &model);

} // namespace vellory
