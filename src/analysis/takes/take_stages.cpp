/*
 * Runs the two stages in the listening job and returns closures that give the results to the
 * Listener. The closures copy what they keep, so they do not depend on the job still existing.
 * Each looks at m_listener only when it runs, and does nothing if the Listener is gone or was
 * never attached.
 */
#include "analysis/takes/take_stages.h"

#include "analysis/listening/listener.h"
#include "analysis/listening/listener_job.h"
#include "analysis/takes/stem_heard.h"
#include "analysis/takes/take_measure.h"

namespace vellory {

// The keep steps run on the main thread only while the Listener exists and holds the memo,
// so reading the pointer there is safe.
namespace {

std::optional<Listener::StemsHeard> hearStems(const ListenerJob &job, const std::atomic<bool> &stop)
{
    const std::optional<StemHeard::Result> result = StemHeard::hear(job.memo.id, job.start, &stop, job.memo.url);
    if (!result)
        return std::nullopt;
    return Listener::StemsHeard{result->labels, result->shown, result->voice,
                                result->analysis.heard.value_or(StemHeard::emptyEstimate())};
}

} // namespace

ListeningStage::KeepStep StemsHeardStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    // The hand-on writes into its job, and this one is const; the changes to the copy are dropped
    // on return.
    ListenerJob working = job;
    return runAndHandOn(working, stop);
}

ListeningStage::KeepStep StemsHeardStage::runAndHandOn(ListenerJob &working, const std::atomic<bool> &stop)
{
    const std::optional<Listener::StemsHeard> heard = hearStems(working, stop);
    // Checked before the hand-on, so a result from an interrupted hearing reaches neither the
    // later stages nor the Listener.
    if (stop.load())
        return {};
    // An empty `heard` is passed on as well, here and in the keep step, so both receivers have to
    // accept a failed hearing.
    Listener::handOnStemsHeard(heard, working);
    return [this, heard, id = working.memo.id] {
        if (m_listener)
            m_listener->keepStemsHeard(heard, id);
    };
}

ListeningStage::KeepStep TakeStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    // Without a usable key name, tuning is measured against the nearest semitone.
    const std::optional<MusicalKey> key = job.key ? MusicalKey::fromName(*job.key) : std::nullopt;
    const std::optional<TakeMeasure> measure = makeTakeMeasure(job.notes.value_or(std::vector<PitchNote>()), key,
                                                               job.bpm, job.stems, job.memo.url, &stop);
    if (!measure || stop.load())
        return {};
    return [this, measure = *measure, id = job.memo.id] {
        if (m_listener)
            m_listener->keepTake(measure, id);
    };
}

void StemsHeardStage::attach(Listener *listener) { m_listener = listener; }
void TakeStage::attach(Listener *listener) { m_listener = listener; }

void TakeStages::attach(Listener *listener)
{
    stemsHeard->attach(listener);
    take->attach(listener);
}

} // namespace vellory
