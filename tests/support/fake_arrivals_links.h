/*
 * Answers the arrivals area from public fields that a test sets beforehand, and writes what the
 * area asks for into counters and lists that the test reads afterwards. The two sides are not
 * joined: markArrived fills arrived, for example, but leaves newArrivals and unseen as they were.
 * The exception is the TakesStore, held here and handed out by reference, so changes made through
 * it stay.
 */
#pragma once
// The rest of the app as the arrivals area sees it, answered from fields, with what the area
// asked of it. The tidy model, when a test needs one, is the test's own.
#include "model/app_services.h"
#include "model/arrivals/arrivals_model.h"
#include "model/takes/take_numbers.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory::test {

struct FakeArrivalsLinks final : ArrivalsLinks
{
    // A toast the area ordered, with its undo token and song.
    struct ToastOrder
    {
        QString text;
        std::optional<QUuid> token;
        std::optional<QUuid> songID;
    };

    // Must point at a live model before anything calls tidyModel(), which dereferences it
    // unchecked; it is not owned here.
    TidyModel *tidy = nullptr;
    TakesStore takes;
    // While false, runSettleSeam() answers false and counts nothing; while true, each call adds
    // one to seamRuns.
    bool seamSet = false;
    bool idle = true;
    QSet<QString> labelled;
    QSet<QString> damaged;
    QHash<QString, QString> junk;
    bool ready = false;
    QSet<QString> newArrivals;
    QSet<QString> unseen;

    bool screenIdle = true;
    std::optional<QString> folder;
    // Set by the test alone: a refresh neither fills nor clears it.
    QStringList unsettled;
    QList<WatchedSource> sources;
    // Whether an ordered refresh gets as far as a read (one that bails out does not).
    bool refreshReads = true;

    int seamRuns = 0;
    QList<ToastOrder> toasts;
    QList<QUuid> touched;
    int builds = 0;
    int backs = 0;
    // Follows refreshes that got as far as a read, so with refreshReads false, two refreshes leave
    // two entries in refreshes and reads at 0.
    int reads = 0;
    QList<bool> refreshes; // each refresh's waitForIdle
    QList<QDateTime> checked;
    QSet<QString> arrived;
    QStringList heldForFirstRun;
    QSet<QString> autoNames;
    QStringList plainToasts;

    bool runSettleSeam() override
    {
        if (seamSet)
            ++seamRuns;
        return seamSet;
    }
    bool listenerIdle() const override { return idle; }
    bool labelsKept(const QString &memoID) const override { return labelled.contains(memoID); }
    bool isDamaged(const QString &memoID) const override { return damaged.contains(memoID); }
    TidyModel &tidyModel() override { return *tidy; }
    TakesStore &takesStore() override { return takes; }
    const QHash<QString, QString> &junkReasons() const override { return junk; }
    void showActionToast(const QString &text, std::optional<QUuid> token, std::optional<QUuid> songID) override
    {
        toasts.append({text, token, songID});
    }
    bool connectionsReady() const override { return ready; }
    QList<Connection> connectionsOfMemo(const QString &) override { return {}; }
    void touchSong(const QUuid &songID) override { touched.append(songID); }
    bool isNewArrival(const QString &memoID) const override { return newArrivals.contains(memoID); }
    QSet<QString> unseenNewMemoIDs() const override { return unseen; }
    void startBuilding() override { ++builds; }
    void backFromSongPage() override { ++backs; }
    bool songsScreenIdle() const override { return screenIdle; }
    std::optional<QString> libraryFolder() const override { return folder; }
    // There is no co_await in the body and a QCoro task starts at once, so the refresh is already
    // recorded when the call returns. The list it gives is empty whatever the fields hold.
    QCoro::Task<QStringList> refreshLibrary(bool waitForIdle) override
    {
        refreshes.append(waitForIdle);
        if (refreshReads)
            ++reads;
        co_return QStringList{};
    }
    QStringList lastUnsettled() const override { return unsettled; }
    int libraryReads() const override { return reads; }
    QList<WatchedSource> watchedSources() override { return sources; }
    void setLastChecked(const QDateTime &when) override { checked.append(when); }
    // The time is dropped, and a memo marked twice is held once; heldForFirstRun, being a list,
    // keeps repeats and order.
    void markArrived(const QStringList &memoIDs, const QDateTime &) override { arrived |= QSet<QString>(memoIDs.begin(), memoIDs.end()); }
    void holdImportForFirstRun(const QStringList &memoIDs) override { heldForFirstRun += memoIDs; }
    void addPendingAutoNames(const QSet<QString> &memoIDs) override { autoNames |= memoIDs; }
    void showToast(const QString &text, double) override { plainToasts.append(text); }
};

} // namespace vellory::test
