/*
 * Joins the listener seam to a Listener that is built in two steps. The constructor only stores
 * the services; attach() adds the host, fills in absent stages and creates the Listener. Calls
 * that read or steer the Listener therefore need attach() first, while the styles live here and do
 * not. Those calls mostly pass straight through, but wall() may work out its answer itself.
 */
#include "model/owned_listener.h"

#include "analysis/listening/listener_host.h"
#include "model/listening/listening_stages.h"

namespace vellory {

OwnedListener::OwnedListener(Listener::Services services) : m_services(std::move(services)) {}

OwnedListener::~OwnedListener() = default;

std::unique_ptr<OwnedListener> OwnedListener::forApp(Clock &clock)
{
    // The stages keep into the Listener made at attach(); it lives as long as they do.
    auto made = std::make_shared<OwnedListener *>(nullptr);
    Listener::Services services;
    services.clock = &clock;
    // The stages are made before the object they reach, so the lambda holds a shared slot that is
    // filled below and looks in it only when called. Calling it before attach() would find no
    // Listener.
    services.stages = appListeningStages([made]() -> Listener * { return &(*made)->real(); });
    auto owned = std::make_unique<OwnedListener>(std::move(services));
    *made = owned.get();
    return owned;
}

void OwnedListener::attach(ListenerHost &host)
{
    // The stored services are moved out below, so a second call would have none left to build
    // from.
    Q_ASSERT(!m_listener);
    Listener::Services services = std::move(m_services);
    services.host = &host;
    // The two stages are checked separately, so a caller may supply one and still get the default
    // for the other.
    if (!services.stages.stemsHeard)
        services.stages.stemsHeard = m_takeStages.stemsHeard;
    if (!services.stages.take)
        services.stages.take = m_takeStages.take;
    m_listener = std::make_unique<Listener>(std::move(services));
    // Comes last because it needs the finished Listener. m_takeStages is declared before
    // m_listener, so it is destroyed after it.
    m_takeStages.attach(m_listener.get());
}

void OwnedListener::start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount)
{
    m_listener->start(memos, folder, newCount);
}

// A run that is pending but not yet running also counts as busy.
bool OwnedListener::isIdle() const { return !m_listener->running() && !m_listener->pending(); }

void OwnedListener::setActivity(const ListenerActivity &shown)
{
    // Through the Listener's throttle the line may show a moment later.
    m_listener->setActivity(shown);
}

std::optional<bool> OwnedListener::foundHeavyWork() const { return m_listener->foundHeavyWork(); }

void OwnedListener::keepMemo(const QString &memoID) { m_listener->keepMemo(memoID); }

void OwnedListener::rejectHook(const QString &hook, const QString &songName)
{
    m_listener->rejectHook(hook, songName);
}

void OwnedListener::dismissGoodBit(double start, const QString &memoID)
{
    m_listener->dismissGoodBit(start, memoID);
}

void OwnedListener::setDismissedGoodBits(const QString &memoID, const std::vector<double> &times)
{
    m_listener->setDismissedGoodBits(memoID, times);
}

void OwnedListener::fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh)
{
    m_listener->fillGoodBitReasons(memoID, fresh);
}

// This is the progress as the Listener shows it; raw() below gives its progress() unaltered.
ListenProgress OwnedListener::progress() const { return m_listener->shownProgress(); }
ListenProgress OwnedListener::raw() const { return m_listener->progress(); }
bool OwnedListener::quickFinished() const { return m_listener->quickFinished(); }
bool OwnedListener::paused() const { return m_listener->paused(); }

ListenerSeam::Wall OwnedListener::wall() const
{
    // When the Listener holds a shown wall, it is returned as it stands and the sets below are not
    // worked out.
    if (const std::optional<Listener::ShownWall> &shown = m_listener->shownWall())
        return {shown->hearing, shown->heard};
    Wall wall;
    const QList<QString> inHand = m_listener->inHand();
    wall.hearing = QSet<QString>(inHand.cbegin(), inHand.cend());
    wall.heard = m_listener->heardShown();
    // A memo in hand may already have results, and the two sets must not overlap: with A in hand
    // and A and B heard, hearing is A and heard is B.
    wall.heard.subtract(wall.hearing);
    return wall;
}

std::optional<std::pair<QString, QString>> OwnedListener::skippableMemo() const { return m_listener->skippableMemo(); }
bool OwnedListener::skip(const QString &memoID) { return m_listener->askToSkip(memoID); }

void OwnedListener::stop()
{
    m_listener->stopRun();
}

void OwnedListener::forgetAll()
{
    m_listener->forgetAll();
}

void OwnedListener::saveAllNow() { m_listener->saveAllNow(); }

} // namespace vellory
