#pragma once
// The evaluation switch and clock: process-wide timings of a first launch (when the user
// got inside, and why) and the summed time of each listening stage. Kept in memory only;
// the evaluation report reads them. Main thread only.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

namespace vellory {

// Whether the evaluation tool is on: a self-check build launched with `evalReport`.
bool evalReportIsOn();
// The same rule over a bundle identifier and the switch's value.
bool evalReportIsOn(const QString &bundleIdentifier, bool evalReportSet);

// The clock's zero: the time of its first use, unless the app's start set it first.
QDateTime evalClockStart();
void setEvalClockStart(const QDateTime &start);
double secondsSinceEvalClockStart();

// Adds the seconds from `since` to now to the stage's total ("labels", "heavy", …).
void addEvalStageTime(const QString &stage, const QDateTime &since);
const QMap<QString, double> &evalStageTimes();

// The first entry from the first-build screen, with the keys and tempos shown then:
// recorded and logged ("Eval clock: in after …") once per process; later calls change
// nothing and give false.
bool evalClockIn(const QString &reason, const QMap<QString, QString> &keysAtEntry,
                 const QMap<QString, int> &temposAtEntry);
bool evalClockEntered();
std::optional<double> evalSecondsToEntry();
QString evalEntryReason();

// The moments the songs screen first showed a page with memos, and the first full listen
// ended (recorded by the evaluation run): each once per process, logged when recorded.
void evalClockSongsOnScreen();
void evalClockFullListenDone();
std::optional<double> evalSecondsToSongs();
std::optional<double> evalSecondsFullListen();
const QMap<QString, QString> &evalKeysAtEntry();
const QMap<QString, int> &evalTemposAtEntry();

// Whether the marking mode is on: a self-check build launched with `labelPairs`.
bool labelPairsIsOn();

// Tests: a fresh clock, as in a new process.
void resetEvalClockForTests();

} // namespace vellory
