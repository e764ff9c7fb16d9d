/*
 * Stands in for the app around the finishing area: queries are answered from public fields, and
 * requests are either stored or noted for the test to read. Stored values such as the progress,
 * the part overrides and the detail panel are read back by later queries. Requests such as
 * openSong, the toasts and findDemoTakes are just noted, so the screen, tab and song page flags
 * stay as the test set them. The revision counters do not follow the data: a test that changes a
 * field must raise the matching counter itself if the change should be noticed.
 */
#pragma once
// The rest of the app as the finishing area sees it: answers from fields, and what the area
// asked the app to do.
#include "analysis/listening/heard_word.h"
#include "analysis/takes/pair_scores.h"
#include "model/finish/finish_model.h"
#include "model/wrapped/wrapped_stats.h"

#include <QHash>
#include <utility>

namespace vellory::test {

struct FakeFinishLinks final : FinishLinks
{
    // No pair was ever compared; the counter is the links' own.
    struct NoScores final : PairScores
    {
        std::optional<PairLikeness> score(const MemoPair &) const override { return std::nullopt; }
        int revision() const override { return 0; }
    };

    ProgressFile kept;
    // Counts every setProgress call, including one that stores the same progress again, so a test
    // can tell a needless save from none.
    int progressSets = 0;
    int naming = 0;
    QHash<QString, QStringList> partsOf; // memo id -> its song parts
    PartOverrides overrides;
    QHash<QString, AnalysisResult> analyses;
    QHash<QString, QStringList> labelsOf;
    QSet<QString> damaged;
    QSet<QString> split; // memos with stems
    QMap<QString, QList<HeardLine>> heard;
    // Stays put when heard changes; the takes, best takes, scores and marks counters likewise move
    // only by the test's hand.
    int lyricsCounter = 0;
    int takesCounter = 0;
    int bestTakesCounter = 0;
    bool stems = false;
    QHash<QUuid, QStringList> picks; // song -> the memos picked as its best takes
    // Not derived from picks, so a test that fills picks sets this too.
    int pickCount = 0;
    // Goes up on each bestTakePicks call, which shows whether the area asked again or reused an
    // earlier answer.
    mutable int pickAsks = 0;
    NoScores scores;
    int scoresCounter = 0;
    qint64 marksCounter = 0;
    QHash<QUuid, QList<Snippet>> snippets;
    QHash<QUuid, QString> writtenOf;
    QHash<QUuid, QString> hooks;
    int deleted = 0;
    WrappedStats wrapped;
    Screen shownScreen = Screen::songs;
    AppTab shownTab = AppTab::home;
    bool songPage = false;
    std::optional<Detail> panel;
    // Starts true, unlike the flags for open views below, so a test that wants no week card has to
    // clear it.
    bool weekDue = true;
    bool wrappedUp = false;
    bool whatHappenedUp = false;
    bool tidyUp = false;
    bool importUp = false;
    bool memoScreenUp = false;
    bool firstListening = false;
    bool songsLoading = false;

    QList<std::pair<QString, double>> toasts;
    QList<std::pair<QString, QUuid>> actionToasts;
    QList<std::pair<QUuid, bool>> songsOpened;
    QList<QUuid> demoFinds;

    const ProgressFile &progress() const override { return kept; }
    void setProgress(const ProgressFile &progress) override
    {
        ++progressSets;
        kept = progress;
    }
    int namingRevision() const override { return naming; }
    // The one revision raised from outside the test; setPartOverrides does not raise it, so the
    // caller has to do so.
    void raiseNamingRevision() override { ++naming; }
    QStringList parts(const Memo &memo) const override
    {
        // A chosen part replaces the whole list instead of joining it: with partsOf giving "verse"
        // and "chorus" and an override of "bridge", the answer is "bridge" alone.
        if (const auto chosen = overrides.constFind(memo.id); chosen != overrides.constEnd())
            return {*chosen};
        return partsOf.value(memo.id);
    }
    const PartOverrides &partOverrides() const override { return overrides; }
    void setPartOverrides(const PartOverrides &chosen) override { overrides = chosen; }
    std::optional<AnalysisResult> analysis(const Memo &memo) override
    {
        // A memo without an entry has no analysis at all, which differs from an entry holding a
        // default AnalysisResult.
        const auto found = analyses.constFind(memo.id);
        return found == analyses.constEnd() ? std::nullopt : std::optional<AnalysisResult>(*found);
    }
    QStringList labels(const Memo &memo) const override { return labelsOf.value(memo.id); }
    bool isDamaged(const QString &memoID) const override { return damaged.contains(memoID); }
    bool hasStems(const QString &memoID) override { return split.contains(memoID); }
    const QMap<QString, QList<HeardLine>> &heardLyrics() const override { return heard; }
    int lyricsRevision() const override { return lyricsCounter; }
    int takesResultsRevision() const override { return takesCounter; }
    int bestTakesRevision() const override { return bestTakesCounter; }
    bool stemsAvailable() const override { return stems; }
    QStringList bestTakePicks(const QUuid &songID) override
    {
        ++pickAsks;
        // A song without picks gives an empty list, and the ask is counted all the same.
        return picks.value(songID);
    }
    int bestTakePickCount() override { return pickCount; }
    QString guessPartFromTakes(const Memo &, const QUuid &) const override { return {}; }
    const PairScores &pairScores() const override { return scores; }
    int pairScoresRevision() const override { return scoresCounter; }
    qint64 marksRevision() const override { return marksCounter; }
    QList<Snippet> snippetsForSong(const QUuid &songID) const override { return snippets.value(songID); }
    QString writtenLyrics(const QUuid &songID) const override { return writtenOf.value(songID); }
    std::optional<QString> songHook(const QUuid &songID) const override
    {
        // No entry gives nullopt, while an entry with an empty text gives that empty text;
        // writtenLyrics gives an empty text in both cases.
        const auto found = hooks.constFind(songID);
        return found == hooks.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    int recentlyDeletedCount() const override { return deleted; }
    WrappedStats allTimeWrapped() override { return wrapped; }
    void showToast(const QString &text, double seconds) override { toasts.append({text, seconds}); }
    void showActionToast(const QString &text, const QUuid &token) override { actionToasts.append({text, token}); }
    Screen screen() const override { return shownScreen; }
    AppTab tab() const override { return shownTab; }
    bool showingSongPage() const override { return songPage; }
    // The focus flag is kept beside the song, in call order, so repeated openings show as separate
    // entries.
    void openSong(const QUuid &songID, bool focus) override { songsOpened.append({songID, focus}); }
    const std::optional<Detail> &detail() const override { return panel; }
    // Replaces the panel, and detail() returns it from then on; no call here closes it, so a test
    // resets panel itself.
    void setDetail(const Detail &detail) override { panel = detail; }
    bool weekCardDue() const override { return weekDue; }
    bool showingWrapped() const override { return wrappedUp; }
    bool showingWhatHappened() const override { return whatHappenedUp; }
    bool showingTidy() const override { return tidyUp; }
    bool showingImport() const override { return importUp; }
    bool showingBigPlayer() const override { return memoScreenUp; }
    bool firstListen() const override { return firstListening; }
    bool loadingSongs() const override { return songsLoading; }
    void findDemoTakes(const QUuid &songID) override { demoFinds.append(songID); }
};

} // namespace vellory::test
