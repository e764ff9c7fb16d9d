#pragma once
// The first run: the building screen put up and left, the first full listen marked as
// finished, a first run carried on at a later launch, stopping a build (a first build
// thrown away, or an import in hand taken back), and the figures the building screen counts.
// Main thread only; observed fields tell their signal only when the value really changed,
// and every one of them also tells changed().
#include "analysis/features/analysis_result.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/import/import_in_hand.h"
#include "platform/observable.h"
#include "songs/song_colour.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <qcoro/qcorofwd.h>
#include <utility>

namespace vellory {

class Clock;
class Defaults;
class GiveWay;
class ImportModel;
class ListenerSeam;
class PlayerSeam;
class SongsModel;

// What the first run reads of the rest of the app and asks it to do; the app model answers.
class FirstRunLinks
{
public:
    virtual ~FirstRunLinks() = default;
    // The listener and player in use now (the app puts the real ones in after the start).
    virtual ListenerSeam &listener() = 0;
    virtual PlayerSeam &player() = 0;
    virtual Screen screen() const = 0;
    virtual void setScreen(Screen screen) = 0;
    virtual void setSortWaiting(bool waiting) = 0;
    // Home on the songs screen: the Home tab, no song page.
    virtual void showHomeTab() = 0;
    virtual void showWhatHappened() = 0;
    virtual bool isLoadingSongs() const = 0;
    // Finish holds of the listen under way.
    virtual int finishingHolds() const = 0;
    // The batch toast held for going inside, taken (none is left).
    virtual std::optional<QString> takePendingBatchToast() = 0;
    virtual void showToast(const QString &text, double seconds) = 0;
    // The pick-to-finish prompt becomes owed, once.
    virtual void owePickToFinish() = 0;
    virtual void showCornerCard(const CornerCard &card) = 0;
    // What listening shows of a memo, its labels, the heavy pass's order, a song's colour and
    // its best-take picks.
    virtual std::optional<AnalysisResult> analysis(const Memo &memo) = 0;
    virtual QStringList labels(const Memo &memo) const = 0;
    // Whether stems can be made here; without them no memo shows what was sung.
    virtual bool stemsAvailable() const = 0;
    virtual QList<Memo> heavyListenOrder(const QList<Memo> &memos) const = 0;
    virtual SongColour songColour(const QUuid &songID) = 0;
    virtual int bestTakePicksOfSong(const QUuid &songID) = 0;
    // A stop: work under way ends with the old generation; the style and chapter stores and
    // the sorted state (connections, arrivals, auto names, the batch toast) are forgotten;
    // then the app starts over.
    virtual void raiseBuildGeneration() = 0;
    virtual void forgetStylesAndChapters() = 0;
    virtual void forgetSortedState() = 0;
    virtual QCoro::Task<void> startOver() = 0;
    // Watching a build again: the big player, the detail panel and the ticks go.
    virtual void clearForBuildingScreen() = 0;
    // Taking an import back: the import sources, their watching, the arrivals and auto names
    // of its memos, a refresh, listening again and the "Probably nothing" reasons.
    virtual ImportModel &importModel() = 0;
    virtual void watchSources() = 0;
    virtual void forgetArrivals(const QSet<QString> &memoIDs) = 0;
    virtual QCoro::Task<QStringList> refreshLibrary() = 0;
    virtual void startListening() = 0;
    virtual void refreshJunkReasons() = 0;
};

// What the windowed app answers and does for the first run; without it the app counts as
// active and nothing is requested.
class FirstRunWindows
{
public:
    virtual ~FirstRunWindows() = default;
    virtual bool applicationActive() const = 0; // the app is the active one
    virtual void requestAttention() = 0;        // the main window asks for attention once
    virtual void closeWindows() = 0;            // closes every visible window ("Close for now")
};

// The building screen of a window: whether, asked for now, it comes on screen (its window
// shows). Without one a first load does not wait for it.
class BuildingScreen
{
public:
    virtual ~BuildingScreen() = default;
    virtual bool willShow() const = 0;
};

class FirstRunModel : public QObject
{
    Q_OBJECT

public:
    // Starts nothing. Every argument must outlive the model. `giveWay` keeps the splits'
    // counters the self-check build's note of a finished build ends with.
    FirstRunModel(Clock &clock, Defaults &defaults, SongsModel &songs, FirstRunLinks &links, GiveWay &giveWay,
                  QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    // When the building screen came up (or the app started).
    VELLORY_OBSERVED(QDateTime, sortingStarted, setSortingStarted)
    VELLORY_OBSERVED(bool, buildDone, setBuildDone, false)
    VELLORY_OBSERVED(bool, askingStopBuild, setAskingStopBuild, false)
    VELLORY_OBSERVED(bool, stoppingBuild, setStoppingBuild, false)
    VELLORY_OBSERVED(bool, leavingBuild, setLeavingBuild, false)
    VELLORY_OBSERVED(std::optional<QString>, welcomeBackLine, setWelcomeBackLine)
    // The library load of a first build is under way (the building screen shows placeholders).
    VELLORY_OBSERVED(bool, firstRunLoading, setFirstRunLoading, false)

public:
    // ---- first run stages (first_run_model.cpp) ----
    // Puts up the building screen of a first build and records the stage "building"; starts
    // no listening (the library load does).
    void startBuilding();
    // Leaves the building screen for Home; nothing away from it. A preview records nothing;
    // while listening goes on the stage becomes "inside".
    void goInside(const QString &reason);
    // The done building screen's "Show me": inside, and with enough for it the recap 0.25 s later.
    void finishBuilding();
    // The end of a listening run, acting only once no run goes on or waits: the first
    // listen is recorded as finished, and the building screen turns done or the done card
    // is offered.
    void firstListenFinished();
    // The stage is "building" and the first listen has not finished.
    bool shouldResumeBuilding() const;
    // After the launch's library read: true when a first run is carried on (the building
    // screen back for "building", only the first-listen mark for "inside").
    bool resumeFirstRun();
    // At least 20 memos and a song: a build is followed by the what-happened recap.
    bool enoughForWhatHappened() const;
    bool sortingPreview() const { return m_sortingPreview; }
    void setSortingPreview(bool on) { m_sortingPreview = on; }
    bool firstListen() const { return m_firstListen; }
    bool sawWaitScreen() const { return m_sawWaitScreen; }
    // Set by the building screen once it is on screen (plain: no change notice).
    bool sortingScreenShown() const { return m_sortingScreenShown; }
    void setSortingScreenShown(bool on) { m_sortingScreenShown = on; }
    bool watchingBuild() const { return m_watchingBuild; }
    void setWatchingBuild(bool on) { m_watchingBuild = on; }
    const std::optional<ImportInHand> &importInHand() const { return m_importInHand; }
    void setImportInHand(const std::optional<ImportInHand> &held) { m_importInHand = held; }
    bool finishHeldAtDone() const { return m_finishHeldAtDone; }
    int dockBounces() const { return m_dockBounces; }
    // What the windows answer and do for the first run, put in place by the windowed app for
    // its life; nullptr takes them away.
    void setWindows(FirstRunWindows *windows) { m_windows = windows; }
    // The app is the active one (with no windows in place, it is).
    bool applicationActive() const { return !m_windows || m_windows->applicationActive(); }
    // The building screen last made, while it lives.
    BuildingScreen *buildingScreen() const { return m_buildingScreen; }
    void setBuildingScreen(BuildingScreen *screen) { m_buildingScreen = screen; }

    // ---- the building screen and stopping a build (first_run_model_building.cpp) ----
    // A first build runs that was not kept yet: not watched, not finished, never gone inside.
    bool canThrowAwayFirstBuild() const;
    // The building screen may offer "Cancel": a first build to throw away or an import in hand.
    bool canStopBuild() const;
    // The memo "Skip this memo" would skip now: its id and title.
    std::optional<std::pair<QString, QString>> skippableMemo() const;
    // "Cancel": closes the leave-for-now panel and asks "Stop building?".
    void askToStopBuild();
    // Lets go of the memo in hand; the listen goes on with the next one.
    void skipMemo();
    // The stop popup's answer; true starts the stop when it is still allowed.
    void answerStopBuild(bool stop);
    // Takes an import in hand back, or throws the first build away and starts again.
    QCoro::Task<void> stopBuild();
    // Moves the data folder's items (less the kept names) into a leftovers folder and sends
    // that to the Trash; gives how many items moved.
    int trashCancelledBuild();
    // "Close for now": saves what the Listener kept and closes the windows (a preview goes inside).
    void closeForNow();
    // Home's "Watch it build": the building screen again while listening goes on.
    void watchItBuild();
    // At a launch that carries a first listen on: "Welcome back…" for 3 seconds.
    void showWelcomeBack();
    // The memos of the library with a key, with a tempo (gone through at each call).
    int keyCount();
    int tempoCount();
    // The memos in wall order: by date, then in the heavy pass's order; cached.
    QList<Memo> wallMemos();
    // Memo id to the colour of its song as songColour() gives it (the later song wins).
    QHash<QString, SongColour> wallSongColours();
    std::optional<QDateTime> stoppedBuildAt() const { return m_stoppedBuildAt; }
    // Starts or grows the import in hand with newly taken-in imported memos (after the first
    // build, inside, or while watching a build).
    void holdImport(const QStringList &memoIDs);
    // Takes that import back: its memos leave, its own sources go, the copies the app made go
    // to the Trash, files in the user's folders are only hidden, and the songs go back.
    QCoro::Task<void> cancelImport(ImportInHand hand);
    // The recap's counts: best takes picked across the songs, memos with the Vocals label
    // and heard sung words.
    int allBestTakePicks();
    int countMemosWithLyrics() const;

private:
    void noteEvalClockIn(const QString &reason);
    template <class Holds> int memosWhoseAnalysis(Holds holds);

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    FirstRunLinks &m_links;
    GiveWay &m_giveWay;
    bool m_sortingPreview = false;
    bool m_firstListen = false;
    bool m_sawWaitScreen = false;
    bool m_sortingScreenShown = false;
    bool m_watchingBuild = false;
    std::optional<ImportInHand> m_importInHand;
    bool m_finishHeldAtDone = false;
    int m_dockBounces = 0;
    std::optional<QDateTime> m_stoppedBuildAt;
    struct WallCache
    {
        qint64 revision = -1;
        qsizetype count = -1;
        QList<Memo> memos;
    };
    std::optional<WallCache> m_wallCache;
    FirstRunWindows *m_windows = nullptr;
    BuildingScreen *m_buildingScreen = nullptr;
};

} // namespace vellory
