#pragma once
// The stop test closes a launch part way through the first build (at the fraction devStopAt
// gives) and stores where the build stood; the resume test, in the launch after, notes where
// the app came back to and checks the welcome-back line shows, then goes.
#include "analysis/listening/listen_progress.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The memos heard, kept within 0 and the library: the library less what the heavy pass
// still has to hear; the run's `done` while the library isn't counted.
int heardCount(const ListenProgress &progress);
// The whole first listen's share when the listen is under way (quick or heavy); none else.
std::optional<double> stopFraction(const ListenProgress &progress);
// The overall fraction in percent, halves away from zero, for the notes.
int shownPercent(const ListenProgress &progress);
// The same, rounded down, as stored.
int storedPercent(const ListenProgress &progress);

// "Stop test: closing for now at 55%, 127 of 254 heard, on the building screen 12.3 s after launch"
QString stopNote(const ListenProgress &progress, bool onBuildingScreen, double secondsSinceLaunch);
// "Resume test: came back to the building screen, line \"…\", ring at 55%, 127 of 254 heard, 127 still to hear"
QString resumeNote(const ListenProgress &progress, bool onBuildingScreen, const QString &line);

inline constexpr char kClosedStateKey[] = "s19ClosedState";
inline constexpr char kWelcomeBackClaim[] = "welcome back line shows for 3 seconds then goes";

// Polls every 0.25 s, answering the greeting, until the listen reaches `stopAt`; then notes,
// stores [percent rounded down, heard] under s19ClosedState and closes for now.
QCoro::Task<> stopTest(AppModel &app, double stopAt);
// Waits (30 s at most) for the listen to be under way, notes what came back, and 4 s later
// reports whether the welcome-back line showed and has gone.
QCoro::Task<> resumeTest(AppModel &app);

} // namespace vellory
