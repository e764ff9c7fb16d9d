#pragma once
// How long the main thread takes to answer: a thread of its own pings the main thread
// every 8 ms with a queued call and times the wait. The longest wait is the worst stall;
// a freeze counts while it lasts, before its ping is answered.
#include <memory>
#include <thread>

namespace vellory {

class StallMonitor
{
public:
    struct Reading
    {
        int over100 = 0;      // answers that waited over 0.1 s
        int pings = 0;        // answered pings
        double longestMs = 0; // the longest wait since the last start
    };

    StallMonitor();
    ~StallMonitor();
    StallMonitor(const StallMonitor &) = delete;
    StallMonitor &operator=(const StallMonitor &) = delete;

    // Clears the counters and starts pinging (the first ping at once).
    void start();
    // Stops pinging and reads the counters, which stay until the next start.
    Reading stop();
    // The longest wait so far, read while running.
    double longestMs() const;
    // The processor time its pinging thread has used so far, in seconds (the benchmark's
    // measure of what the monitor costs); 0 while stopped.
    double threadCpuSeconds() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vellory
