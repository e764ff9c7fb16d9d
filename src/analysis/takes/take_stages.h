#pragma once
// The heavy pass's "stems heard" and "take" stages: their work runs in the memo's listening
// job, their keep steps hand the results to the Listener on the main thread.
#include "analysis/listening/listening_stage.h"

#include <QPointer>
#include <memory>

namespace vellory {

class Listener;

class StemsHeardStage : public ListeningStage
{
public:
    // The Listener that keeps the results; set on the main thread before a run.
    void attach(Listener *listener);
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override;
    // Also gives the later stages of the listen the labels, key and tempo the stems gave.
    KeepStep runAndHandOn(ListenerJob &working, const std::atomic<bool> &stop) override;

private:
    QPointer<Listener> m_listener;
};

class TakeStage : public ListeningStage
{
public:
    void attach(Listener *listener);
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override;

private:
    QPointer<Listener> m_listener;
};

// Both stages, attached to `listener`.
struct TakeStages
{
    std::shared_ptr<StemsHeardStage> stemsHeard = std::make_shared<StemsHeardStage>();
    std::shared_ptr<TakeStage> take = std::make_shared<TakeStage>();
    void attach(Listener *listener);
};

} // namespace vellory
