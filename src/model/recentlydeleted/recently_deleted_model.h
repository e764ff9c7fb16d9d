#pragma once
// Memos in Voice Memos' Recently Deleted: whether they take part (the question before the
// first sort, the looks-empty sheet's answers, the rule on every library read, the settings
// switch), the copies that rescue them and the warning about the ones at risk. Main thread
// only; observed fields tell their signal only when the value really changed, and every one
// of them also tells changed().
#include "export/exporter.h"
#include "library/memo.h"
#include "library/recently_deleted.h"
#include "model/app_enums.h"
#include "model/model_records.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorofwd.h>

namespace vellory {

class Clock;
class Defaults;
class SongsModel;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class RecentlyDeletedLinks
{
public:
    virtual ~RecentlyDeletedLinks() = default;
    // The launch's scan: every memo found, Recently Deleted ones too.
    virtual int scanTotal() const = 0;
    // The memo count the app shows, and its store.
    virtual int memoCount() const = 0;
    virtual void setMemoCount(int count) = 0;
    virtual bool importOnly() const = 0;
    // The Voice Memos Recordings folder, when known.
    virtual std::optional<QString> folder() const = 0;
    virtual Screen screen() const = 0;
    // The first sort waits for a "Sort" press.
    virtual bool sortWaiting() const = 0;
    virtual QCoro::Task<void> loadLibraryAndSongs() = 0;
    // A refresh of the library that waits for the Listener to be idle.
    virtual QCoro::Task<QStringList> refreshLibrary() = 0;
    // Watches the Recordings folder and the app coming to the front, as after a load.
    virtual void watchLibrary(const QString &folder) = 0;
    // Closes the new-memos sheet when it shows, dropping its memos: they are not new arrivals.
    virtual void dropNewMemosSheet() = 0;
    // The app is the active one (as the first run's windows answer).
    virtual bool applicationActive() const = 0;
    // Something is up over the songs screen: a recap, a sheet, a menu, a load or the intro.
    virtual bool pagesCovered() const = 0;
    virtual void showToast(const QString &text, double seconds) = 0;
    // The export's two settings, its read folders wired into the exporter, and one copy's
    // item (named as a song export names the memo).
    virtual bool exportAsM4A() = 0;
    virtual bool exportEmbedsDetails() = 0;
    virtual void wireExporter() = 0;
    virtual ExportItem rescueItem(const Memo &memo, bool embed) = 0;
};

// What the windows answer for the warning's clear-screen test; without it no window counts.
class DeletedWarningWindows
{
public:
    virtual ~DeletedWarningWindows() = default;
    virtual bool settingsWindowIsKey() const = 0;
    // The guided tour holds back the app's own prompts while it runs.
    virtual bool tourRunning() const = 0;
};

class RecentlyDeletedModel : public QObject
{
    Q_OBJECT

public:
    // Reads rescued.json. Every argument must outlive the model.
    RecentlyDeletedModel(Clock &clock, Defaults &defaults, SongsModel &songs, Exporter &exporter,
                         RecentlyDeletedLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // What the last launch counted in Recently Deleted.
    VELLORY_OBSERVED(int, recentlyDeletedCount, setRecentlyDeletedCount, 0)
    // What the last library read kept of them, and whether memo cards show their badge.
    VELLORY_OBSERVED(int, includedDeletedCount, setIncludedDeletedCount, 0)
    VELLORY_OBSERVED(bool, everyMemoDeleted, setEveryMemoDeleted, false)
    VELLORY_OBSERVED(bool, deletedChipShows, setDeletedChipShows, false)
    // The question before the first sort, the looks-empty sheet and the warning sheet.
    VELLORY_OBSERVED(bool, showingRecentlyDeleted, setShowingRecentlyDeleted, false)
    VELLORY_OBSERVED(bool, showingLooksEmpty, setShowingLooksEmpty, false)
    VELLORY_OBSERVED(bool, showingDeletedWarning, setShowingDeletedWarning, false)
    // rescued.json: the memos backed up and where.
    VELLORY_OBSERVED(RescueFile, rescued, setRescued)

public:
    // The gate before the first sort: raises the question when some but not all memos are
    // in Recently Deleted and no choice was made, else loads.
    QCoro::Task<void> askAboutRecentlyDeleted();
    // The question's answer: stores the choice, closes the sheet, loads in a new task.
    void answerRecentlyDeleted(bool include);
    // The looks-empty sheet: "Dig for gold" takes the memos in and loads; "Not now" only
    // closes it (watching the library when a folder is known) and leaves the choice open.
    void digForGold();
    void closeLooksEmpty();
    // Run on every library read before the songs model sees `memos`: drops or keeps memos
    // in Recently Deleted and sets the counts above. `known`: ids the sort already holds.
    void applyRecentlyDeletedRule(QList<Memo> &memos, const QSet<QString> &known);
    // The settings switch, after it stored the new includeRecentlyDeleted: off records the
    // songs of the memos in Recently Deleted in deletedplaces.json; both ways then refresh
    // (afterRecentlyDeletedSwitch) in a new task. Nothing on the greeting or while the first
    // sort waits: the next read applies the setting.
    void setAsideRecentlyDeleted();
    // Refreshes the library; switched on, puts the memos back in their songs and closes the
    // new-memos sheet.
    QCoro::Task<void> afterRecentlyDeletedSwitch(bool include);
    // The memos in Recently Deleted that take part, oldest first, and which are backed up.
    RecentlyDeleted::Listing recentlyDeletedMemos() const;

    // ---- the rescue (recently_deleted_model_rescue.cpp) ----
    // Copies of every memo at risk into a folder the user picks; the warning shows the copy.
    void rescueRecentlyDeleted();
    // Copies of these memos through the exporter (the toast when it is busy); the ones being
    // copied are `rescuing` until the run ends.
    void rescueMemos(const QList<Memo> &memos);
    void rescueMemo(const Memo &memo) { rescueMemos({memo}); }
    // The end of a rescue run: only a clean copy of every memo counts them as backed up.
    void finishRescue(const ExportSummary &summary);
    const QStringList &rescuing() const { return m_rescuing; }

    // ---- the warning (recently_deleted_model_warning.cpp) ----
    // Starts the warning's 0.25 s tick once per process.
    void startDeletedWarningTimer();
    bool deletedWarningTimerStarted() const { return m_warningTimerStarted; }
    bool deletedWarningTimerEnded() const { return m_warningTimerEnded; }
    // Nothing else is on screen: the songs screen, no recap, sheet, menu, loading or intro,
    // and the Settings window is not the key one.
    bool canShowDeletedWarning() const;
    // "Done" (and the results' close) and "Remind me tomorrow".
    void closeDeletedWarning();
    void askAgainTomorrow();
    int deletedWarningWaits() const { return m_deletedWarningWaits; }
    // The windowed app puts its answers in place for its life; nullptr takes them away.
    void setWarningWindows(DeletedWarningWindows *windows) { m_warningWindows = windows; }

private:
    void deletedWarningTick();

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    Exporter &m_exporter;
    RecentlyDeletedLinks &m_links;
    QStringList m_rescuing;
    int m_deletedWarningWaits = 0;
    bool m_warningTimerStarted = false;
    bool m_warningTimerEnded = false;
    double m_warningCounted = 0;
    bool m_warningFlagRead = false;
    bool m_warningCountedBefore = false;
    DeletedWarningWindows *m_warningWindows = nullptr;
};

} // namespace vellory
