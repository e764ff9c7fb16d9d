#pragma once
// Session 19's resume check: a first build left with "Close for now" comes back whole on the
// next launch's first frame. The recorder takes four readings of the building screen as it
// first comes on screen (0, 100, 300 and 600 ms, each also a picture "s19-resume-<ms>ms");
// the check compares the first with what the closing launch stored under s19ClosedState.
#include "analysis/listening/listen_progress.h"
#include "model/app_enums.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace Session19Tests {

struct ResumeFrame
{
    int ms = 0; // the scheduled point: 0, 100, 300 or 600
    QStringList lines;
    bool operator==(const ResumeFrame &) const = default;
};

// The readings so far, and the first one's lines (set once a process).
QList<ResumeFrame> &resumeFrames();
std::optional<QStringList> &resumeFirstLines();

// The finished building stages for the screen's figures: 5 once built; 3 in the heavy pass;
// 2 before the quick pass finished; else 3 with heavy memos left, 4 once a connection check
// ran or the listen is done, else 3.
int stagesTicked(bool buildDone, const ListenProgress &progress, bool quickFinished, int connectionChecks);
// The ten lines: ring, heard, songs, keys, tempos, connections, coloured squares, stages
// ticked, finish later, welcome.
QStringList buildingScreenLines(AppModel &app);

// "ring 37%" gives 37; 0 when not a whole number.
int ringPercent(const QStringList &lines);
// "heard 12 of 40" gives 12; 0 when not a whole number.
int heardCount(const QStringList &lines);
// The first word as a whole number; none without one.
std::optional<int> leadingNumber(const QString &text);

// Called as the building screen comes on screen: under devResumeFrames, the first time in
// the process, the four readings and pictures.
void recordResumeFrames(AppModel &app);

// The closed state (ring K, heard E) against the first frame (ring J, heard w, the welcome
// line's number): false unless the state is two numbers.
bool firstFrameIsWhatWasLeft(const QList<int> &closed, int ring, int heard, std::optional<int> welcomeNumber);
bool firstFrameWhole(const QStringList &lines);
// Neighbouring frames: ring up by 0 to 6, heard by 0 to 3, the same stages line.
bool onlyTheListenMovingOn(const QList<ResumeFrame> &frames);
// A songs screen before the first building screen, or anywhere without one.
bool songsFirst(const QList<Screen> &history);
// s19ClosedState as two whole numbers; empty when absent or anything else.
QList<int> closedState();

QCoro::Task<bool> resumeTest(AppModel &app);

} // namespace Session19Tests
} // namespace vellory
