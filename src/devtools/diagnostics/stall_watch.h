#pragma once
// The stall watch: in the self-check build with devStallWatch, notes every second of a
// launch whose longest main-thread wait passed 50 ms, with what the app was doing, and
// sums up once a listen has been seen and all it set off is over.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;

// What one tick reads of the app.
struct StallWatchLook
{
    bool listening = false; // a listen runs or waits
    bool connectionsReady = false;
    int connectionChecks = 0;
    QString phase; // "idle", "quick", "heavy", "done"
    int done = 0;
    int total = 0;
    QString screen; // "starting" … "songs"
};

class StallWatch
{
public:
    explicit StallWatch(QDateTime started) : m_started(std::move(started)) {}

    // One second's tick: the second's longest wait, what the app looks like and the time
    // now. Writes the stall line when over 50 ms; gives the summary line when the listen is
    // over (the watch then ends), else nothing.
    std::optional<QString> tick(double longestMs, const StallWatchLook &look, const QDateTime &now);
    // The stall line of the last tick, if it had one.
    const std::optional<QString> &lastStallLine() const { return m_lastStall; }

private:
    QDateTime m_started;
    int m_stallSeconds = 0;
    double m_worst = 0;
    bool m_listenSeen = false;
    std::optional<QString> m_lastStall;
};

StallWatchLook lookAtForStallWatch(AppModel &model);

// The starter's part: in the self-check build with devStallWatch, starts the watch.
void startStallWatch(AppModel *model);

} // namespace vellory
