#pragma once
// Finishing songs on the app model's side: the finished marks with undo and the milestones,
// each song's finish progress (cached under the nine-counter stamp), the library summary,
// the This week and On this day cards, the help-finish search, panel and ideas taken into a
// song, and the pick-to-finish prompt. Owned by the app model; main thread only.
#include "model/finish/gold_breath.h"
#include "platform/observable.h"
#include "study/finish_calendar.h"
#include "study/finish_line.h"
#include "study/help_finish.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;

// What the windowed app answers for pick to finish; without it nothing covers the window and
// no tour runs.
class FinishWindows
{
public:
    virtual ~FinishWindows() = default;
    virtual bool inputBlocked() const = 0; // a covering page, an open menu or an intro popup
    virtual bool tourRunning() const = 0;
};

class FinishModel : public QObject
{
    Q_OBJECT
public:
    explicit FinishModel(AppModel &app, QObject *parent = nullptr);
    // The windowed app puts its answers in place for its life; nullptr takes them away.
    void setWindows(FinishWindows *windows) { m_windows = windows; }
    // The pick-to-finish card's flag and the song page strip it leads to, for the model's life.
    PickToFinishState &pickToFinish() { return m_pickToFinish; }
    // The song Home offers to pick up: the pick and the songs worked on lately.
    PickUpStore &pickUpStore() { return m_pickUp; }
    // The breathing of the glow behind finished songs' cards.
    GoldBreath &goldBreath() { return m_goldBreath; }

    // Songs that count as finished without a record (developer set-ups, self-checks).
    QSet<QUuid> previewFinished;
    VELLORY_OBSERVED(QSet<QUuid>, goldToShine, setGoldToShine)
    VELLORY_OBSERVED(bool, weekCardClosed, setWeekCardClosed, false)

public:
    // ---- finished songs and milestones ----
    bool isFinished(const QUuid &songID) const;
    // The same rule over a progress not yet in place (a carry-over being worked out).
    bool isFinishedWith(const ProgressFile &progress, const QUuid &songID) const;
    void markFinished(const QUuid &songID);
    void markNotFinished(const QUuid &songID);
    void checkMilestones();

    // ---- finish progress ----
    FinishLine::Progress finishProgress(const QUuid &songID);
    FinishLine::Progress computeProgress(const QUuid &songID) const;
    StampedCache<FinishLine::Progress>::Stamp progressStamp() const;
    QList<std::pair<QUuid, FinishLine::Progress>> closestToDone();
    // Two lines: the counts at the default level; song names and sung hooks only under the
    // "vellory.finishing.names" debug category, which is off unless turned on.
    void logLibrarySummary();

    // ---- This week and On this day ----
    std::optional<QString> thisWeekLine() const;
    void markWeekShown();
    void closeWeekCard();
    std::optional<OnThisDay> onThisDay() const;
    void closeOnThisDay();

    // ---- help to finish ----
    HelpFinishIdeas helpFinishIdeas(const QUuid &songID);
    HelpFinishIdeas searchHelpFinishIdeas(const QUuid &songID);
    // The help-finish button's count, the ideas of the part sections: worked out once and
    // kept per song until an input of the search changes or the cache is dropped.
    int helpFinishCount(const QUuid &songID);
    void dropHelpFinishCache()
    {
        m_ideas.drop();
        m_counts.drop();
    }
    void openHelpFinish(const QUuid &songID);
    bool helpFinishPanelStale() const;
    void applyHelpFinishIdea(const HelpFinish::Idea &idea, const QUuid &songID);
    // "Not this one": the memo is never offered for the song again (undoable).
    void refuseIdea(const HelpFinish::Idea &idea, const QUuid &songID);

    // ---- pick to finish ----
    QList<QUuid> unfinishedSongsByCloseness();
    bool pickToFinishDue();
    bool pickToFinishBlocked() const;
    void showPickToFinishIfDue();
    void pickSongToFinish(const QUuid &songID);
    void findDemoTakes(const QUuid &songID);
    // The first full listen of the library ended: the prompt becomes owed once.
    void firstListenFinished();

    // How often a progress was worked out and the search ran (tests and the benchmark).
    int progressComputes() const { return m_progressComputes; }
    int searches() const { return m_searches; }

private:
    FinishedLookup lookupFor(const QUuid &songID) const;
    const QSet<QString> &songIDTexts() const;
    void saveProgress() const;
    void restoreFinished(const QList<FinishedSong> &finished);
    int finishedSongCount() const;
    StampedCache<HelpFinishIdeas>::Stamp helpFinishStamp() const;

    AppModel &m_app;
    FinishWindows *m_windows = nullptr;
    PickToFinishState m_pickToFinish;
    PickUpStore m_pickUp;
    GoldBreath m_goldBreath;
    StampedCache<FinishLine::Progress> m_progress;
    StampedCache<HelpFinishIdeas> m_ideas;
    StampedCache<int> m_counts;
    mutable std::optional<std::pair<qint64, QSet<QString>>> m_songIDTexts;
    int m_progressComputes = 0;
    int m_searches = 0;
};

} // namespace vellory
