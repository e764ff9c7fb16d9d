/*
 * Gives splits their stem model and keeps one loaded copy for the process. A source names the
 * model a load would give now by a key, and the slot keeps the loaded model with its key, dropping
 * it once the key differs. Callers first look at the quick copy under fastLock. If that does not
 * match, a background thread loads under loadLock, while the main thread queues the load on the
 * work pool and gets nothing for now. Where both locks are needed, loadLock is taken first.
 */
#include "analysis/stems/stem_model.h"

#include "analysis/stems/stem_net_splitter.h"
#include "analysis/stems/voice_music_splitter.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/ml/hub_models.h"
#include "platform/stem_availability.h"
#include "platform/work_pool.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <mutex>
#include <optional>

namespace vellory {

namespace {

// The stem model's weight file where it is found; empty where it is not.
QString foundStemModelFile()
{
    const auto found = ml::findHubModel(QString::fromLatin1(kStemModelRepo));
    return found ? QDir(found->folder).filePath(QString::fromLatin1(kStemModelFile)) : QString();
}

} // namespace

StemModelSource StemModelSource::builtIn()
{
    StemModelSource source;
    source.present = [] { return true; };
    // A file put in place, changed or taken away is seen at the next split.
    source.key = [] {
        const QString path = foundStemModelFile();
        if (path.isEmpty())
            return QString();
        const QFileInfo info(path);
        return QStringLiteral("%1 %2 %3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    };
    // Both run on the processor whatever units are asked for. A file that fails to load is
    // logged and the stand-in splits instead.
    source.load = [](ComputeUnits) -> Result<std::shared_ptr<StemSplitter>> {
        if (const QString path = foundStemModelFile(); !path.isEmpty()) {
            auto net = ml::StemNet::load(path);
            if (net)
                return std::shared_ptr<StemSplitter>(std::make_shared<StemNetSplitter>(*net));
            appLogger().error("Stem model failed to load: %{public}s", net.failure().text());
        }
        return std::shared_ptr<StemSplitter>(std::make_shared<VoiceMusicSplitter>());
    };
    return source;
}

// Held by shared pointer, so a queued load can outlive the slot. The clock is not owned and must
// outlive both.
struct StemModelSlot::State
{
    StemModelSource source;
    Clock *clock = nullptr;

    // Guards fast and fastKey. Held just long enough to compare and copy, so the main thread may
    // take it.
    std::mutex fastLock;
    std::shared_ptr<StemSplitter> fast;
    QString fastKey;

    // Guards loaded, loadedKey and lastFailureMs, and stays held through a whole load; the main
    // thread must not block on it.
    std::mutex loadLock;
    std::shared_ptr<StemSplitter> loaded;
    QString loadedKey;
    std::optional<qint64> lastFailureMs;

    std::atomic<int> mainThreadLoads{0};

    // Needs loadLock. A failure at 10000 ms blocks loads up to 309999 ms; at 310000 ms the
    // difference is 300000, no longer below the limit, and a load is tried.
    bool failedRecently() const
    {
        return lastFailureMs && clock->elapsedMs() - *lastFailureMs < qint64(kRetryAfter * 1000);
    }

    QString currentKey() const { return source.key ? source.key() : QString(); }

    // Off the main thread only, with loadLock held.
    std::shared_ptr<StemSplitter> loadLocked()
    {
        // Read again under the lock: the caller may have waited out another thread's load, whose
        // result then serves it too.
        const QString key = currentKey();
        if (loaded && loadedKey == key)
            return loaded;
        if (loaded) {
            // Another model is in place: the next load gives it.
            loaded.reset();
            // The failure wait belonged to the model before, so it must not hold up the new one.
            lastFailureMs.reset();
            std::lock_guard fastGuard(fastLock);
            fast.reset();
        }
        if (failedRecently())
            return nullptr;
        if (isMainThread())
            ++mainThreadLoads;
        if (!source.present || !source.present()) {
            // Nothing is remembered and the availability flag is left alone: later calls look again.
            appLogger().error("Stem model missing from the app");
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
        loadedKey = key;
        {
            std::lock_guard fastGuard(fastLock);
            fast = loaded;
            fastKey = key;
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
    const QString key = s.currentKey();
    {
        std::lock_guard lock(s.fastLock);
        if (s.fast && s.fastKey == key)
            return s.fast;
    }
    if (isMainThread()) {
        std::unique_lock lock(s.loadLock, std::try_to_lock);
        if (!lock.owns_lock())
            return nullptr; // a load is under way
        if (s.failedRecently())
            return nullptr;
        // Released before queueing, as the pool's thread takes it for the load. If several loads
        // get queued, a later one finds the model loaded or the failure recent and returns early.
        lock.unlock();
        std::shared_ptr<State> state = m_state;
        workPool().start([state] {
            std::lock_guard guard(state->loadLock);
            state->loadLocked();
        });
        return nullptr;
    }
    std::lock_guard lock(s.loadLock);
    return s.loadLocked();
}

int StemModelSlot::mainThreadLoads() const { return m_state->mainThreadLoads.load(); }

QString StemModelSlot::currentModelID() const
{
    State &s = *m_state;
    const QString key = s.currentKey();
    {
        std::lock_guard lock(s.fastLock);
        if (s.fast && s.fastKey == key)
            return s.fast->modelID();
    }
    return QString::fromLatin1(key.isEmpty() ? kStemModelID : kNetStemModelID);
}

StemModelSlot &stemModelSlot()
{
    static StemModelSlot *slot = new StemModelSlot(StemModelSource::builtIn(), Clock::shared());
    return *slot;
}

QString currentStemModelID() { return stemModelSlot().currentModelID(); }

std::shared_ptr<StemSplitter> stemModel()
{
    if (StemAvailability::oldMachineForced())
        return nullptr;
    return stemModelSlot().model();
}

} // namespace vellory
