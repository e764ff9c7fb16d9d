#include "model/owned_listener.h"

#include "analysis/listening/listener_host.h"

namespace vellory {

OwnedListener::OwnedListener(ListenerHost &host, Listener::Services services)
{
    services.host = &host;
    if (!services.stages.stemsHeard)
        services.stages.stemsHeard = m_takeStages.stemsHeard;
    if (!services.stages.take)
        services.stages.take = m_takeStages.take;
    m_listener = std::make_unique<Listener>(std::move(services));
    m_takeStages.attach(m_listener.get());
    QObject::connect(m_listener.get(), &Listener::keptChanged, m_listener.get(), [this] { mirror(); });
    // What the Listener says it is doing is what the building screen and the pill read.
    QObject::connect(m_listener.get(), &Listener::activityChanged, m_listener.get(),
                     [this] { activity = m_listener->activity(); });
}

OwnedListener::~OwnedListener() = default;

void OwnedListener::mirror()
{
    // The maps are shared, not copied, until one side changes.
    keptLabels = m_listener->keptLabels();
    keptChapters = m_listener->keptChapters();
    keptAnalysis = m_listener->keptAnalysis();
    analysisRevision = m_listener->analysisRevision();
    keptStems = m_listener->keptStems().memos;
    junk = m_listener->keptJunk();
    goodBits = m_listener->keptGoodBits();
    chords = m_listener->keptChords().memos;
    lyrics = m_listener->keptLyrics().memos;
    notThat = m_listener->keptLyrics().notThat;
}

void OwnedListener::start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount)
{
    m_listener->start(memos, folder, newCount);
}

bool OwnedListener::isIdle() const { return !m_listener->running() && !m_listener->pending(); }

void OwnedListener::setActivity(const ListenerActivity &shown)
{
    m_listener->setActivity(shown);
    // Through the Listener's throttle the line may show a moment later; the seam follows it.
    activity = m_listener->activity();
}

std::optional<bool> OwnedListener::foundHeavyWork() const { return m_listener->foundHeavyWork(); }

void OwnedListener::keepMemo(const QString &memoID) { m_listener->keepMemo(memoID); }

// The chip follows at once, also during a run, whose redraws come once a second.
void OwnedListener::rejectHook(const QString &hook, const QString &songName)
{
    m_listener->rejectHook(hook, songName);
    notThat = m_listener->keptLyrics().notThat;
}

// The user's removals show at once, not with the next redraw of a run.
void OwnedListener::dismissGoodBit(double start, const QString &memoID)
{
    m_listener->dismissGoodBit(start, memoID);
    goodBits = m_listener->keptGoodBits();
}

void OwnedListener::setDismissedGoodBits(const QString &memoID, const std::vector<double> &times)
{
    m_listener->setDismissedGoodBits(memoID, times);
    goodBits = m_listener->keptGoodBits();
}

void OwnedListener::fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh)
{
    m_listener->fillGoodBitReasons(memoID, fresh);
    goodBits = m_listener->keptGoodBits();
}

ListenProgress OwnedListener::progress() const { return m_listener->shownProgress(); }
ListenProgress OwnedListener::raw() const { return m_listener->progress(); }
bool OwnedListener::quickFinished() const { return m_listener->quickFinished(); }

ListenerSeam::Wall OwnedListener::wall() const
{
    Wall wall;
    const QList<QString> inHand = m_listener->inHand();
    wall.hearing = QSet<QString>(inHand.cbegin(), inHand.cend());
    const ListenProgress::Phase phase = m_listener->progress().phase;
    if (phase == ListenProgress::Phase::Quick)
        return wall;
    if (phase == ListenProgress::Phase::Heavy) {
        for (auto it = m_listener->keptFeatures().memos.cbegin(); it != m_listener->keptFeatures().memos.cend(); ++it)
            wall.heard.insert(it.key());
        for (auto it = m_listener->keptStems().memos.cbegin(); it != m_listener->keptStems().memos.cend(); ++it)
            wall.heard.insert(it.key());
    } else {
        for (auto it = m_listener->keptLabels().cbegin(); it != m_listener->keptLabels().cend(); ++it)
            wall.heard.insert(it.key());
        for (auto it = m_listener->keptAnalysis().cbegin(); it != m_listener->keptAnalysis().cend(); ++it)
            wall.heard.insert(it.key());
    }
    wall.heard.subtract(wall.hearing);
    return wall;
}

std::optional<std::pair<QString, QString>> OwnedListener::skippableMemo() const { return m_listener->skippableMemo(); }
bool OwnedListener::skip(const QString &memoID) { return m_listener->askToSkip(memoID); }

void OwnedListener::stop()
{
    m_listener->stopRun();
    activity = ListenerActivity{};
}

void OwnedListener::forgetAll()
{
    m_listener->forgetAll();
    mirror();
}

void OwnedListener::saveAllNow() { m_listener->saveAllNow(); }

} // namespace vellory
