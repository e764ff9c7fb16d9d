#pragma once

#include <QString>

namespace vellory {

// How far a listening run has come, before it is published.
struct ListenProgress
{
    enum class Phase { Idle, Quick, Heavy, Done };

    Phase phase = Phase::Idle;
    int done = 0;
    int total = 0;
    int soundsDone = 0;
    int soundsTotal = 0;
    int keysDone = 0;
    int keysTotal = 0;
    int heavyDone = 0;
    int heavyTotal = 0;
    int library = 0;
    double fraction = 0;
    double quickFraction = 0;
    double heavyPartial = 0; // memos' worth of work done inside splits under way

    // Recomputes the fractions and `done`; neither `fraction` nor `done` ever goes back.
    void update();
};

// The phase as the logs and checks write it: "idle", "quick", "heavy" or "done".
QString listenPhaseText(ListenProgress::Phase phase);

// The progress arithmetic on fixed numbers.
bool listenProgressSelfCheck();

} // namespace vellory
