#pragma once
#include "analysis/stems/split_turns.h"

#include <QString>
#include <memory>
#include <optional>

class QObject;

namespace vellory {

// Pauses ordinary splits between windows while the user is active (input in the app, a main
// thread running late, or, where the machine can tell, input anywhere), and keeps the counters
// of the splits of the process.
class GiveWay
{
public:
    // Where time and the machine's own idleness come from; tests give their own.
    class Timing
    {
    public:
        virtual ~Timing() = default;
        virtual double uptime() const;                            // seconds, monotonic
        virtual void sleep(double seconds);                       // blocks the calling thread
        virtual std::optional<double> machineIdleSeconds() const; // nothing where unknown
    };

    static constexpr double kIdleEnough = 0.75; // seconds without activity before a split goes on
    static constexpr double kStep = 0.05;       // how often a pause looks again
    static constexpr double kLateBy = 0.05;     // a pulse later than this marks the main thread busy

    static GiveWay &shared();
    explicit GiveWay(std::shared_ptr<Timing> timing = std::make_shared<Timing>());
    ~GiveWay();

    GiveWay(const GiveWay &) = delete;
    GiveWay &operator=(const GiveWay &) = delete;

    // Each model loop calls these at its start and end; the pulse runs while any loop runs.
    void splitStarted();
    void splitEnded(double seconds);

    // After each window of an ordinary split: returns at once when the user is idle, else waits
    // up to three times the window's time (1.5 s to 10 s) for idleness or the stop flag.
    void afterWindow(const SplitTurn::Stop &stop, double seconds);
    // That wait's longest: three windows long, at least 1.5 s and at most 10 s.
    static double waitBudget(double windowSeconds);

    // The app's event monitor calls this for each watched event (main thread).
    void noteInput();
    double idleSeconds() const;

    // The pulse's two halves: on the pulse's own thread, and on the main thread.
    void pulse();
    void noteLate(double postedAt);

    void addModelSeconds(double seconds);

    // "3 windows, 4.2 s in the model of 9.8 s splitting, waited 2 times for 3.0 s".
    QString summaryLine() const;

    // Only the app's own input and lateness count (self-checks).
    void setAppOnlyForTest(bool on);

    struct Counters
    {
        int splits = 0;
        int windows = 0;
        int waits = 0;
        double waitedSeconds = 0;
        double modelSeconds = 0;
        double splitSeconds = 0;
        double lastInput = 0;
        double lastLate = 0;
        bool pulseRunning = false;
    };
    Counters counters() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vellory
