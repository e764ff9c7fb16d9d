/*
 * Answers the import model from fields and logs its requests, with library refreshes as the one
 * call a test can stretch over time. Counters and lists grow as the model calls in; import skips
 * and the pending auto names are kept, while memo notes and best-take stars are dropped on writing
 * and read back empty. The two coroutines log before they finish, so a test can check a request
 * whose task is still pending.
 */
#pragma once
// The rest of the app as the import area sees it, answered from fields, with what the area
// asked of it.
#include "model/app_services.h"
#include "model/import/import_model.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace vellory::test {

struct FakeImportLinks final : ImportLinks
{
    // One refresh of the library the area ordered.
    struct RefreshOrder
    {
        // All three flags are bool and refreshLibrary fills them by position, so this order must
        // match its parameters; a swap would still compile.
        bool waitForIdle;
        bool dropped;
        bool imported;
        bool operator==(const RefreshOrder &) const = default;
    };

    // An unset optional is passed on as nullopt, which stays distinct from a run that returned an
    // empty list.
    std::optional<QList<Memo>> importRun;
    std::optional<QList<WatchedSource>> sources;
    bool libraryFolder = true;
    bool songsScreen = true;
    ImportSkips skips;
    // While this future runs, every refresh the area orders waits for it: a test holds a
    // drop in its turn.
    std::optional<QFuture<void>> refreshHeld;

    QList<RefreshOrder> refreshes;
    int openedImportedOnly = 0;
    int sourceWatches = 0;
    QStringList toasts;
    QStringList actionToasts;
    QSet<QString> autoNames;
    QStringList forgotten;

    std::optional<QList<Memo>> importRunSeam(const QList<Memo> &, const QSet<QString> &) override { return importRun; }
    std::optional<QList<WatchedSource>> sourcesSeam() override { return sources; }
    QString memoNotes(const QString &) const override { return {}; }
    void setMemoNotes(const QString &, const QString &) override {}
    BestTakeStars bestTakeStars() override { return {}; }
    void setBestTakeStars(const BestTakeStars &) override {}
    ImportSkips importSkips() const override { return skips; }
    void setImportSkips(const ImportSkips &value) override { skips = value; }
    void showToast(const QString &text, double) override { toasts.append(text); }
    void showActionToast(const QString &text, const QUuid &) override { actionToasts.append(text); }
    int connectionsRound() const override { return 0; }
    bool listenerIdle() const override { return true; }
    QCoro::Task<QStringList> refreshLibrary(bool waitForIdle, bool dropped, bool imported) override
    {
        // Logged ahead of the wait, so the order is visible while the refresh is still held.
        refreshes.append({waitForIdle, dropped, imported});
        if (refreshHeld) {
            // The copy lives in the coroutine, so a test may reset or replace refreshHeld while
            // this refresh is suspended without disturbing its wait.
            const QFuture<void> held = *refreshHeld;
            co_await held;
        }
        co_return QStringList{};
    }
    QList<Connection> shownConnections() override { return {}; }
    void refreshStrays() override {}
    // A set union, so a repeated id appears once; forgotten, by contrast, is a list that keeps
    // repeats and their order.
    void addPendingAutoNames(const QSet<QString> &memoIDs) override { autoNames |= memoIDs; }
    void forgetGoodBits(const QStringList &memoIDs) override { forgotten += memoIDs; }
    void refreshJunkReasons() override {}
    void watchSources() override { ++sourceWatches; }
    bool hasLibraryFolder() const override { return libraryFolder; }
    QCoro::Task<void> openImportedOnly() override
    {
        ++openedImportedOnly;
        co_return;
    }
    bool onSongsScreen() const override { return songsScreen; }
};

} // namespace vellory::test
