#pragma once

// A listening edge for the road that holds its run until the test lets it end, so what comes
// with a listen (the building screen, the top bar's pill, new labels, the done card) stays up
// while the user looks on.

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "support/fake_listener.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

namespace vellory::testing {

class HeldListener : public test::FakeListener
{
public:
    QPointer<AppModel> host;
    bool running = false;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        test::FakeListener::start(memos, folder, newCount);
        running = true;
    }
    bool isIdle() const override { return !running; }
    void stop() override
    {
        test::FakeListener::stop();
        running = false;
    }
    // Into the heavy pass, told to the host as the listener tells it.
    void heavyProgress(const ListenProgress &progress)
    {
        shownProgress = rawProgress = progress;
        if (host)
            host->listening().onHeavyProgress();
    }
    void finish()
    {
        running = false;
        shownProgress.phase = rawProgress.phase = ListenProgress::Phase::Done;
        if (!host)
            return;
        host->listening().listenerQuickFinished();
        host->listening().listenerFinished();
    }
    // The run ends after heavy work, every memo heard, `found` the labels heard in each.
    void finishHeavy(const QMap<QString, QStringList> &found)
    {
        heavyWorkFound = true;
        for (auto label = found.cbegin(); label != found.cend(); ++label)
            keptLabels().insert(label.key(), label.value());
        shownProgress.fraction = rawProgress.fraction = 1;
        finish();
    }
    // "All in" stood a moment; back to resting.
    void rest() { heavyProgress(ListenProgress{}); }
};

} // namespace vellory::testing
