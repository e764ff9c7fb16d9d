#include "analysis/stems/stem_model.h"

#include "analysis/stems/voice_music_splitter.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/stem_availability.h"

#include <QThreadPool>
#include <mutex>
#include <optional>

namespace vellory {

StemModelSource StemModelSource::builtIn()
{
    StemModelSource source;
    source.present = [] { return true; };
    // The splitter runs on the processor whatever units are asked for.
    source.load = [](ComputeUnits) -> Result<std::shared_ptr<StemSplitter>> {
        return std::shared_ptr<StemSplitter>(std::make_shared<VoiceMusicSplitter>());
    };
    return source;
}

struct StemModelSlot::State
{
    StemModelSource source;
    Clock *clock = nullptr;

    std::mutex fastLock;
    std::shared_ptr<StemSplitter> fast;

    std::mutex loadLock;
    std::shared_ptr<StemSplitter> loaded;
    std::optional<qint64> lastFailureMs;

    std::atomic<int> mainThreadLoads{0};

    bool failedRecently() const
    {
        return lastFailureMs && clock->elapsedMs() - *lastFailureMs < qint64(kRetryAfter * 1000);
    }

    // Off the main thread only, with loadLock held.
    std::shared_ptr<StemSplitter> loadLocked()
    {
        if (loaded)
            return loaded;
        if (failedRecently())
            return nullptr;
        if (isMainThread())
            ++mainThreadLoads;
        if (!source.present || !source.present()) {
            appLogger().error("Stem model missing from the app");
            // Stems cannot be made without the model: say so, but keep looking on later calls.
            StemAvailability::report(true);
            return nullptr;
        }
        auto made = source.load(computeUnits(QStringLiteral("devStemUnits")));
        if (!made) {
            appLogger().error("Stem model failed to load: %{public}s", made.error());
            lastFailureMs = clock->elapsedMs();
            StemAvailability::report(true);
            return nullptr;
        }
        loaded = *made;
        {
            std::lock_guard fastGuard(fastLock);
            fast = loaded;
        }
        lastFailureMs.reset();
        StemAvailability::report(false);
        return loaded;
    }
};

StemModelSlot::StemModelSlot(StemModelSource source, Clock &clock) : m_state(std::make_shared<State>())
{
    m_state->source = std::move(source);
    m_state->clock = &clock;
}

StemModelSlot::~StemModelSlot() = default;

std::shared_ptr<StemSplitter> StemModelSlot::model()
{
    State &s = *m_state;
    {
        std::lock_guard lock(s.fastLock);
        if (s.fast)
            return s.fast;
    }
    if (isMainThread()) {
        std::unique_lock lock(s.loadLock, std::try_to_lock);
        if (!lock.owns_lock())
            return nullptr; // a load is under way
        if (s.failedRecently())
            return nullptr;
        lock.unlock();
        std::shared_ptr<State> state = m_state;
        QThreadPool::globalInstance()->start([state] {
            std::lock_guard guard(state->loadLock);
            state->loadLocked();
        });
        return nullptr;
    }
    std::lock_guard lock(s.loadLock);
    return s.loadLocked();
}

int StemModelSlot::mainThreadLoads() const { return m_state->mainThreadLoads.load(); }

StemModelSlot &stemModelSlot()
{
    static StemModelSlot *slot = new StemModelSlot(StemModelSource::builtIn(), Clock::shared());
    return *slot;
}

std::shared_ptr<StemSplitter> stemModel()
{
    if (StemAvailability::oldMachineForced())
        return nullptr;
    return stemModelSlot().model();
}

} // namespace vellory
