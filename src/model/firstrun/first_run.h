#pragma once
// The wording and defaults of the first run that views and the library load share: the
// building screen's time-left and all-in lines, whether the first full listen ended
// lately, and the first value of `doneMomentShown`.
#include <QString>

namespace vellory {

class Clock;
class Defaults;
struct DataFolderSetAside;

// The defaults keys the first run's stages and the building screen share.
namespace firstRunKeys {
inline const QString kStage = QStringLiteral("firstRunStage");
inline const QString kWentInside = QStringLiteral("firstRunWentInside");
inline const QString kFinished = QStringLiteral("firstListenFinished");
} // namespace firstRunKeys

// The building screen's time-left line for a finite estimate of the seconds still needed.
QString timeLeftWords(double seconds);

// "Your memo is in." for one memo, else "All <count> memos are in.".
QString allInLine(int count);

// The first screen's line after the data folder, a link into a folder the app only reads,
// was set aside: where the old library is, why a new one was started, and where its link went.
QString oldLibrarySetAsideLine(const DataFolderSetAside &aside);

// Whether the first full listen ended within the last 72 hours; a time in the future or none
// counts as not recent.
bool firstListenWasRecent(const Clock &clock, const Defaults &defaults);

// Gives `doneMomentShown` its first value when the key is absent: true for a finished
// first listen over more than 19 memos and at least one song, else false.
void seedDoneMomentShown(int memoCount, int songCount, Defaults &defaults);

// The self-check build's listen log: "<stage>\t<memo id>\n" appended to
// "eval/listens.txt" in the data folder, written in order on the ".listenlog" queue.
// The caller decides the build; this always writes.
void appendListenLog(const QString &memoID, const QString &stage);
// Returns once every line handed over before the call is written.
void waitForListenLog();

// The self-check routines over the examples of the time-left line and the 72 hours.
bool timeLeftExamplesHold();
bool recentFirstListenExamplesHold();

} // namespace vellory
