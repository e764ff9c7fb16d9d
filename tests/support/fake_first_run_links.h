/*
 * Stands in for everything around the first-run model, so a test can drive it with no real app. A
 * test sets the plain fields, hands the object over as FirstRunLinks, then reads back the
 * counters, lists and flags the calls left behind. Setters such as setScreen write the same field
 * their getter reads, so the model sees its own changes. Queries with no field behind them give
 * fixed answers, such as no songs loading and no finishing holds.
 */
#pragma once
// The rest of the app as the first run sees it, with an in-memory listener and player, and
// what it was asked to do.
#include "model/firstrun/first_run_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QList>
#include <QStringList>
#include <cstdlib>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory::test {

struct FakeFirstRunLinks final : FirstRunLinks
{
    // An in-memory listener that says whether it is idle.
    struct Listener final : FakeListener
    {
        // Hides the base's fixed answer of true, so a test can hold the listener busy by clearing
        // this.
        bool idle = true;
        bool isIdle() const override { return idle; }
    };

    Listener heard;
    FakePlayer playing;
    Screen shown = Screen::starting;
    bool sortWaiting = true;
    std::optional<QString> batchToast;

    bool homeShown = false;
    int whatHappened = 0;
    QStringList toasts;
    int pickToFinishOwed = 0;
    QList<CornerCard> cards;
    int generations = 0;
    int stylesForgotten = 0;
    int sortedForgotten = 0;
    int startsOver = 0;

    ListenerSeam &listener() override { return heard; }
    PlayerSeam &player() override { return playing; }
    Screen screen() const override { return shown; }
    void setScreen(Screen screen) override { shown = screen; }
    void setSortWaiting(bool waiting) override { sortWaiting = waiting; }
    void showHomeTab() override { homeShown = true; }
    void showWhatHappened() override { ++whatHappened; }
    bool isLoadingSongs() const override { return false; }
    int finishingHolds() const override { return 0; }
    // Hands the toast over once: the exchange empties batchToast, so a second call gets nullopt
    // until a test sets it again.
    std::optional<QString> takePendingBatchToast() override { return std::exchange(batchToast, std::nullopt); }
    void showToast(const QString &text, double) override { toasts << text; }
    void owePickToFinish() override { ++pickToFinishOwed; }
    void showCornerCard(const CornerCard &card) override { cards << card; }
    std::optional<AnalysisResult> analysis(const Memo &) override { return std::nullopt; }
    QStringList labels(const Memo &) const override { return {}; }
    bool stemsAvailable() const override { return true; }
    QList<Memo> heavyListenOrder(const QList<Memo> &memos) const override { return memos; }
    SongColour songColour(const QUuid &) override { return SongColour{}; }
    int bestTakePicksOfSong(const QUuid &) override { return 0; }
    void raiseBuildGeneration() override { ++generations; }
    void forgetStylesAndChapters() override { ++stylesForgotten; }
    void forgetSortedState() override { ++sortedForgotten; }
    // A QCoro task runs at the call up to its first suspension, so the count has risen before the
    // caller awaits.
    QCoro::Task<void> startOver() override
    {
        ++startsOver;
        co_return;
    }
    void clearForBuildingScreen() override {}
    // Returns a reference and has no model to refer to, so reaching this ends the test run.
    ImportModel &importModel() override { std::abort(); }
    void watchSources() override {}
    void forgetArrivals(const QSet<QString> &) override {}
    QCoro::Task<QStringList> refreshLibrary() override { co_return QStringList(); }
    void startListening() override {}
    void refreshJunkReasons() override {}
};

} // namespace vellory::test
