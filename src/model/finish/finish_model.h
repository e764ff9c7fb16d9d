#pragma once
// Finishing songs on the app model's side: the finished marks with undo and the milestones,
// each song's finish progress (cached under the nine-counter stamp), the library summary,
// the This week and On this day cards, the help-finish search, panel and ideas taken into a
// song, and the pick-to-finish prompt. Owned by the app model; main thread only.
#include "analysis/features/analysis_result.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/finish/gold_breath.h"
#include "model/parts/part_records.h"
#include "platform/observable.h"
#include "study/finish_calendar.h"
#include "study/finish_line.h"
#include "study/help_finish.h"
#include "study/marks_file.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class Clock;
class Defaults;
class DesktopSettings;
class PairScores;
class SongsModel;
struct HeardLine;
struct WrappedStats;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class FinishLinks
{
public:
    virtual ~FinishLinks() = default;
    // The progress file in place (finished marks, milestones, the cards' days).
    virtual const ProgressFile &progress() const = 0;
    virtual void setProgress(const ProgressFile &progress) = 0;
    // Names shown through the song parts are worked out again when this moves.
    virtual int namingRevision() const = 0;
    virtual void raiseNamingRevision() = 0;
    // The song parts of memos, and the parts the user chose.
    virtual QStringList parts(const Memo &memo) const = 0;
    virtual const PartOverrides &partOverrides() const = 0;
    virtual void setPartOverrides(const PartOverrides &overrides) = 0;
    // What listening found of a memo.
    virtual std::optional<AnalysisResult> analysis(const Memo &memo) = 0;
    virtual QStringList labels(const Memo &memo) const = 0;
    virtual bool isDamaged(const QString &memoID) const = 0;
    virtual bool hasStems(const QString &memoID) = 0;
    // Memo id to the words heard sung.
    virtual const QMap<QString, QList<HeardLine>> &heardLyrics() const = 0;
    // The real Listener's counters: its kept lyrics and takes, and its best-take file (all 0
    // behind an in-memory Listener).
    virtual int lyricsRevision() const = 0;
    virtual int takesResultsRevision() const = 0;
    virtual int bestTakesRevision() const = 0;
    // Whether the stems of memos can be split on this machine.
    virtual bool stemsAvailable() const = 0;
    // The best takes: the memos picked as a song's best takes, the picks across songs, and the
    // part a memo's takes suggest in a song (empty when none).
    virtual QStringList bestTakePicks(const QUuid &songID) = 0;
    virtual int bestTakePickCount() = 0;
    virtual QString guessPartFromTakes(const Memo &memo, const QUuid &songID) const = 0;
    // The likeness of memo pairs, and its counter.
    virtual const PairScores &pairScores() const = 0;
    virtual int pairScoresRevision() const = 0;
    // The memo marks: their counter, and a song's snippets.
    virtual qint64 marksRevision() const = 0;
    virtual QList<Snippet> snippetsForSong(const QUuid &songID) const = 0;
    // The lyrics written in a song's notes.
    virtual QString writtenLyrics(const QUuid &songID) const = 0;
    virtual std::optional<QString> songHook(const QUuid &songID) const = 0;
    virtual int recentlyDeletedCount() const = 0;
    // The year in review over all time.
    virtual WrappedStats allTimeWrapped() = 0;
    virtual void showToast(const QString &text, double seconds) = 0;
    virtual void showActionToast(const QString &text, const QUuid &token) = 0;
    // Where the user is, and the side panel.
    virtual Screen screen() const = 0;
    virtual AppTab tab() const = 0;
    virtual bool showingSongPage() const = 0;
    virtual void openSong(const QUuid &songID, bool focus) = 0;
    virtual const std::optional<Detail> &detail() const = 0;
    virtual void setDetail(const Detail &detail) = 0;
    // This week's card is owed in this run.
    virtual bool weekCardDue() const = 0;
    // What holds the pick-to-finish card back: a sheet or the memo screen up, or the first
    // listen of a first build under way.
    virtual bool showingWrapped() const = 0;
    virtual bool showingWhatHappened() const = 0;
    virtual bool showingTidy() const = 0;
    virtual bool showingImport() const = 0;
    virtual bool showingBigPlayer() const = 0;
    virtual bool firstListen() const = 0;
    // The songs list is still being read: how many songs could take the card isn't known yet.
    virtual bool loadingSongs() const = 0;
    virtual void findDemoTakes(const QUuid &songID) = 0;
};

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
    // Every argument must outlive the model.
    FinishModel(Clock &clock, Defaults &defaults, SongsModel &songs, DesktopSettings &desktop, FinishLinks &links,
                QObject *parent = nullptr);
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

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    FinishLinks &m_links;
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
