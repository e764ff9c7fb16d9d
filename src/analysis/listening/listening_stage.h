#pragma once
#include <atomic>
#include <functional>
#include <memory>

namespace vellory {

struct ListenerJob;

// A heavy stage that another part of the app supplies ("stems heard", "take",
// "features", "good bits", "nothing check"). `run` works on one memo off the main
// thread, polling `stop` often enough that a skipped memo frees its slot at once, and
// gives the keep step to run on the main thread (or nothing to keep). The default
// stage does nothing.
class ListeningStage
{
public:
    using KeepStep = std::function<void()>;

    virtual ~ListeningStage() = default;
    virtual KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) { return {}; }
    // As `run`, for a stage whose result changes what the later stages of the same listen
    // read: it also updates `working` (the stems heard give new labels, key and tempo).
    virtual KeepStep runAndHandOn(ListenerJob &working, const std::atomic<bool> &stop) { return run(working, stop); }
};

// The supplied stages of the heavy pass. A stage nobody supplied does nothing, and
// planning counts its kind as kept so no run waits on it.
struct ListeningStages
{
    std::shared_ptr<ListeningStage> stemsHeard;
    std::shared_ptr<ListeningStage> take;
    std::shared_ptr<ListeningStage> features;
    std::shared_ptr<ListeningStage> goodBits;
    std::shared_ptr<ListeningStage> nothingCheck;
    // Whether the nothing check would hear the file at a path now (given up once the flag is
    // set); any thread. Unset, a recording whose bytes changed is always heard again.
    std::function<bool(const QString &path, const std::atomic<bool> &stop)> readsNow;
};

} // namespace vellory
