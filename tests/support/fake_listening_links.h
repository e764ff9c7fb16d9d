#pragma once
// The rest of the app as the listening area sees it: an in-memory listener, answers from
// fields, and, in order, what the area asked the app to do. The connections check takes
// 100 ms on the given clock.
#include "model/clock_sleep.h"
#include "model/listening/listening_model.h"
#include "support/fake_listener.h"

#include <qcoro/qcorotask.h>

namespace vellory::test {

struct FakeListeningLinks final : ListeningLinks
{
    explicit FakeListeningLinks(Clock &clock) : clock(clock) {}

    Clock &clock;
    FakeListener seam;
    std::optional<QString> recordings;
    QHash<QString, QUuid> offered; // memo id -> the song its row offers
    QHash<QString, QStringList> partsOf; // memo id -> its song parts
    PartOverrides overrides;
    mutable int partLooks = 0; // how often a memo's parts were asked for
    QStringList orders;
    std::optional<bool> ready;

    ListenerSeam &listener() override { return seam; }
    std::optional<QString> folder() const override { return recordings; }
    QCoro::Task<void> checkConnections() override
    {
        orders << "check";
        const ClockSleep pause{clock, 100, nullptr};
        co_await pause;
    }
    void markConnectionsSettled() override { orders << "settled"; }
    QCoro::Task<void> logConnectionSpread() override
    {
        orders << "spread";
        co_return;
    }
    void setConnectionsReady(bool on) override
    {
        orders << "ready";
        ready = on;
    }
    void refreshGoodBitsJunkReasons() override { orders << "junk"; }
    void nameWaitingMemos() override { orders << "names"; }
    void reportMessyNames() override { orders << "messy names"; }
    void settleArrivals() override { orders << "arrivals"; }
    void firstListenFinished() override { orders << "first listen"; }
    void checkMilestones() override { orders << "milestones"; }
    void logLibrarySummary() override { orders << "summary"; }
    std::optional<QUuid> offeredSong(const QString &memoID) override
    {
        const auto found = offered.constFind(memoID);
        return found == offered.cend() ? std::nullopt : std::optional<QUuid>(*found);
    }
    QStringList parts(const Memo &memo) const override
    {
        ++partLooks;
        return partsOf.value(memo.id);
    }
    const PartOverrides &partOverrides() const override { return overrides; }
    void startEvalRun() override { orders << "eval"; }
    void goInside(const QString &why) override { orders << "inside: " + why; }
};

} // namespace vellory::test
