/*
 * Works out what a song still needs and keeps the record of finishing: finished songs, milestones
 * and the cards the user has closed. Answers are computed from SongsModel and FinishLinks, and the
 * costly ones are cached under a stamp of revision numbers. A change to the record copies the
 * ProgressFile, edits the copy, hands it back through FinishLinks and then saves it. Marking a
 * song finished or not finished, and taking an idea, also leave an undo step. The progress of a
 * song feeds both the search for ideas and the order of songs for the pick card, whose own state
 * lives in Defaults.
 */
#include "model/finish/finish_model.h"

#include "analysis/goodbits/could_be.h"
#include "analysis/listening/heard_word.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/song_hooks.h"
#include "analysis/takes/memo_pair.h"
#include "analysis/takes/pair_scores.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

namespace vellory {

// Song names and sung hook lines are the user's own words: kept out of the journal unless
// this category is turned on (QT_LOGGING_RULES="vellory.finishing.names.debug=true").
Q_LOGGING_CATEGORY(finishingNamesLog, "vellory.finishing.names", QtInfoMsg)

FinishModel::FinishModel(Clock &clock, Defaults &defaults, SongsModel &songs, DesktopSettings &desktop,
                         FinishLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_links(links), m_pickUp(defaults),
      m_goldBreath(desktop)
{
}

// ---- finished songs and milestones ---------------------------------------------------------

const QSet<QString> &FinishModel::songIDTexts() const
{
    // The set is rebuilt only when the songs' revision has moved, so asking about many songs in a
    // row builds it once. The returned reference points into this cache, so don't hold it across a
    // change to the songs.
    const qint64 revision = m_songs.revision();
    if (!m_songIDTexts || m_songIDTexts->first != revision) {
        QSet<QString> ids;
        for (const Song &song : m_songs.state().songs)
            ids.insert(songIDText(song.id));
        m_songIDTexts = std::pair(revision, ids);
    }
    return m_songIDTexts->second;
}

// Pairs the song's current name with the IDs of the songs now present, in the same text form that
// markFinished writes into the record.
FinishedLookup FinishModel::lookupFor(const QUuid &songID) const
{
    return {m_songs.songName(songID), songIDTexts()};
}

bool FinishModel::isFinished(const QUuid &songID) const { return isFinishedWith(m_links.progress(), songID); }

bool FinishModel::isFinishedWith(const ProgressFile &progress, const QUuid &songID) const
{
    // A song in previewFinished counts as finished without an entry in the record.
    if (previewFinished.contains(songID))
        return true;
    // With an empty record the answer is known, and the set of ID texts need not be built.
    if (progress.finished.isEmpty())
        return false;
    return isFinishedIn(progress, songID, lookupFor(songID));
}

// Writes what FinishLinks holds at this moment, so setProgress has to come first or the old record
// is saved.
void FinishModel::saveProgress() const { saveStateFile(m_links.progress(), QString::fromLatin1(ProgressFile::kFileName)); }

// The undo step of both markFinished and markNotFinished. It replaces only the finished list in
// the current record, so milestones and closed cards recorded since then stay.
void FinishModel::restoreFinished(const QList<FinishedSong> &finished)
{
    ProgressFile progress = m_links.progress();
    progress.finished = finished;
    m_links.setProgress(progress);
    saveProgress();
}

void FinishModel::markFinished(const QUuid &songID)
{
    assertMainThread();
    // A song already finished gets no second entry and no empty undo step.
    if (isFinished(songID))
        return;
    ProgressFile progress = m_links.progress();
    // Taken before the append, since this is the list the undo step puts back.
    const QList<FinishedSong> before = progress.finished;
    progress.finished.append({songIDText(songID), m_songs.songName(songID), m_clock.now()});
    m_links.setProgress(progress);
    saveProgress();
    // The undo step is held by SongsModel and may run after this model is gone, so it goes through
    // a QPointer.
    QPointer<FinishModel> self(this);
    m_songs.pushUndoAction([self, before] {
        if (self)
            self->restoreFinished(before);
    });
    QSet<QUuid> gold = goldToShine();
    gold.insert(songID);
    setGoldToShine(gold);
    // Comes after setProgress because the milestone check counts finished songs from the stored
    // record. Undoing the mark later does not take back a milestone earned here.
    checkMilestones();
}

void FinishModel::markNotFinished(const QUuid &songID)
{
    assertMainThread();
    ProgressFile progress = m_links.progress();
    const QList<FinishedSong> before = progress.finished;
    progress.finished = finishedWithout(before, songID, lookupFor(songID));
    // When the list comes out unchanged there is nothing to save, and no undo step is pushed that
    // would do nothing.
    if (progress.finished == before)
        return;
    QSet<QUuid> gold = goldToShine();
    gold.remove(songID);
    setGoldToShine(gold);
    m_links.setProgress(progress);
    saveProgress();
    QPointer<FinishModel> self(this);
    m_songs.pushUndoAction([self, before] {
        if (self)
            self->restoreFinished(before);
    });
}

// Walks the songs present now rather than the record, so an entry whose song has been removed adds
// nothing to the count.
int FinishModel::finishedSongCount() const
{
    int count = 0;
    for (const Song &song : m_songs.state().songs)
        count += isFinished(song.id) ? 1 : 0;
    return count;
}

void FinishModel::checkMilestones()
{
    assertMainThread();
    // Counts the memos placed in songs, leaving out damaged ones: two songs with 3 and 2 memos,
    // one of them damaged, give 4.
    int sorted = 0;
    for (const Song &song : m_songs.state().songs)
        for (const QString &id : song.memoIDs)
            sorted += m_links.isDamaged(id) ? 0 : 1;
    // One call awards at most one milestone. The ones already earned are passed in, and the new
    // one joins them below before its toast is shown.
    const std::optional<QString> earned = nextMilestone(m_links.progress().milestones, sorted, finishedSongCount());
    if (!earned)
        return;
    ProgressFile progress = m_links.progress();
    progress.milestones.append(*earned);
    m_links.setProgress(progress);
    saveProgress();
    m_links.showToast(*earned, 3);
}

// ---- finish progress ------------------------------------------------------------------------

StampedCache<FinishLine::Progress>::Stamp FinishModel::progressStamp() const
{
    // A cached answer holds for one set of these numbers. If computeProgress starts to read
    // something new, its revision has to be added here, or the old progress would still be served
    // after that input changed.
    return {m_songs.revision(),
            m_links.lyricsRevision(),
            m_links.takesResultsRevision(),
            m_links.bestTakesRevision(),
            m_links.namingRevision(),
            m_links.pairScoresRevision(),
            m_songs.removedIDs().size(),
            m_links.marksRevision(),
            m_links.stemsAvailable() ? 1 : 0};
}

FinishLine::Progress FinishModel::finishProgress(const QUuid &songID)
{
    assertMainThread();
    // The lambda runs only when the cache has no answer for this song under the current stamp, so
    // asking for progress again while nothing changed is cheap.
    return m_progress.get(progressStamp(), songID, [&] { return computeProgress(songID); });
}

FinishLine::Progress FinishModel::computeProgress(const QUuid &songID) const
{
    // Counts real computations, not requests answered from the cache; the cast is needed because
    // the method is const.
    ++const_cast<FinishModel *>(this)->m_progressComputes;
    // A damaged take cannot be played: the song has what its other takes hold, as if it were
    // not there, and has it again once it plays.
    const auto playable = [this](const QString &memoID) { return !m_links.isDamaged(memoID); };
    FinishLine::SongFacts facts;
    const QList<Memo> memos = m_songs.memosOfSong(songID);
    const QMap<QString, QList<HeardLine>> &heard = m_links.heardLyrics();
    for (const Memo &memo : memos) {
        if (!playable(memo.id))
            continue;
        facts.memoParts.append(m_links.parts(memo));
        // One playable memo with at least one heard line is enough; an entry with an empty list
        // doesn't count.
        if (const auto lines = heard.constFind(memo.id); lines != heard.constEnd() && !lines->isEmpty())
            facts.heardWords = true;
    }
    // Snippets without a part say nothing about which parts the song has, so they are passed over.
    for (const Snippet &snippet : m_links.snippetsForSong(songID))
        if (snippet.part && playable(snippet.memoID))
            facts.snippetParts.append(*snippet.part);
    facts.writtenLyrics = m_links.writtenLyrics(songID);
    facts.stemsAvailable = m_links.stemsAvailable();
    // Picks are looked at only when stems are available, and one pick that can be played is
    // enough. A song whose picks are all damaged counts as having none.
    if (facts.stemsAvailable) {
        const QStringList picks = m_links.bestTakePicks(songID);
        facts.hasBestTakePick = std::any_of(picks.cbegin(), picks.cend(), playable);
    }
    return FinishLine::progressOf(facts);
}

QList<std::pair<QUuid, FinishLine::Progress>> FinishModel::closestToDone()
{
    assertMainThread();
    QList<QUuid> songs;
    for (const Song &song : m_songs.state().songs)
        songs.append(song.id);
    // The ranking gets its facts through these three functions, so progress comes from the cache
    // where it can.
    return FinishLine::closestToDone(
        songs, [this](const QUuid &id) { return isFinished(id); },
        [this](const QUuid &id) { return finishProgress(id); },
        [this](const QUuid &id) { return m_songs.songName(id); });
}

void FinishModel::logLibrarySummary()
{
    assertMainThread();
    SongsModel &songs = m_songs;
    const QList<Memo> all = songs.allMemos();
    const bool stems = m_links.stemsAvailable();
    int split = 0;
    int anyWords = 0;
    const QMap<QString, QList<HeardLine>> &heard = m_links.heardLyrics();
    for (const Memo &memo : all) {
        split += m_links.hasStems(memo.id) ? 1 : 0;
        // Without stems the number of memos with heard words stays 0, and heardLinesOf below
        // likewise answers with empty lists, so both lyric counts follow the same rule.
        if (stems)
            if (const auto lines = heard.constFind(memo.id); lines != heard.constEnd() && !lines->isEmpty())
                ++anyWords;
    }
    const auto heardLinesOf = [&](const QString &id) {
        return stems ? heard.value(id) : QList<HeardLine>{};
    };
    const int sung =
        countMemosWithLyrics(songs, [this](const Memo &m) { return m_links.labels(m); }, heardLinesOf);
    QStringList hooks;
    for (const Song &song : songs.state().songs)
        if (const std::optional<QString> hook = m_links.songHook(song.id))
            hooks.append(songs.songName(song.id) + QStringLiteral(" -> '") + *hook + QLatin1Char('\''));
    QStringList close;
    for (const auto &[id, progress] : closestToDone())
        close.append(songs.songName(id) + QStringLiteral(" (") + progress.needsText() + QLatin1Char(')'));
    // This line carries counts only; the hooks and songs behind them go to the names category just
    // below.
    appLogger().log("Library summary. split: %{public}ld, lyrics (sung): %{public}ld, any words heard: %{public}ld, "
                    "best takes: %{public}ld, recently deleted: %{public}ld, hooks: %{public}ld, closest to done: "
                    "%{public}ld",
                    split, sung, anyWords, m_links.bestTakePickCount(),
                    m_links.recentlyDeletedCount(),
                    int(hooks.size()), int(close.size()));
    qCDebug(finishingNamesLog).noquote() << "Library summary names. hooks:" << QLatin1Char('[') + hooks.join(QStringLiteral(" | ")) + QLatin1Char(']')
                                         << "closest to done:" << QLatin1Char('[') + close.join(QStringLiteral(" | ")) + QLatin1Char(']');
    // The all-time year in review, card by card; song names, as above, only under the names category.
    const auto wrappedLine = [](const WrappedStats &stats) {
        QStringList cards;
        for (const WrappedStats::Card &card : stats.cards()) {
            QStringList texts{card.label, card.big, card.line};
            if (card.second)
                texts << card.second->first << card.second->second;
            // Empty texts would leave double spaces in the joined line.
            texts.removeAll(QString());
            cards << texts.join(QLatin1Char(' '));
        }
        return cards.join(QStringLiteral(" | "));
    };
    const WrappedStats ever = m_links.allTimeWrapped();
    // The journal gets the variant with names hidden, and the full one goes only to the names
    // category.
    appLogger().log("Wrapped: %{public}s", wrappedLine(ever.hidingNames()));
    qCDebug(finishingNamesLog).noquote() << "Wrapped names:" << wrappedLine(ever);
}

// ---- This week and On this day ----------------------------------------------------------------

std::optional<QString> FinishModel::thisWeekLine() const
{
    if (!m_links.weekCardDue() || weekCardClosed())
        return std::nullopt;
    // A recording that cannot be decoded is no new idea.
    QList<Memo> memos = m_songs.allMemos();
    memos.removeIf([this](const Memo &memo) { return m_links.isDamaged(memo.id); });
    return thisWeekText(memos, m_clock.now(), m_songs.songNameByMemo());
}

void FinishModel::markWeekShown()
{
    assertMainThread();
    const QString key = isoWeekKey(m_clock.now());
    // The week is written once, so calling this again in the same week causes no further save.
    if (m_links.progress().weekShown == key)
        return;
    ProgressFile progress = m_links.progress();
    progress.weekShown = key;
    m_links.setProgress(progress);
    saveProgress();
}

void FinishModel::closeWeekCard()
{
    assertMainThread();
    // The flag makes thisWeekLine return nothing at once, while markWeekShown puts the week into
    // the saved record.
    setWeekCardClosed(true);
    markWeekShown();
}

std::optional<OnThisDay> FinishModel::onThisDay() const
{
    const QDateTime now = m_clock.now();
    // Closing stores the key of that day, so the card stays away for the rest of it and may come
    // back once the day key differs.
    if (m_links.progress().onThisDayClosed == dayKey(now))
        return std::nullopt;
    const QHash<QString, QString> names = m_songs.songNameByMemo();
    return onThisDayMemo(
        m_songs.allMemos(), now,
        [&names](const Memo &m) -> std::optional<QString> {
            // A memo that belongs to no named song gives nothing rather than an empty name.
            const auto found = names.constFind(m.id);
            return found == names.constEnd() ? std::nullopt : std::optional<QString>(*found);
        },
        [this](const Memo &m) { return m_links.parts(m); });
}

void FinishModel::closeOnThisDay()
{
    assertMainThread();
    ProgressFile progress = m_links.progress();
    progress.onThisDayClosed = dayKey(m_clock.now());
    m_links.setProgress(progress);
    saveProgress();
}

// ---- help to finish --------------------------------------------------------------------------

StampedCache<HelpFinishIdeas>::Stamp FinishModel::helpFinishStamp() const
{
    StampedCache<HelpFinishIdeas>::Stamp stamp = progressStamp();
    // The number of finished songs goes into the stamp because the search depends on it: a
    // finished song gets no ideas and lends none of its memos.
    stamp[8] = m_links.progress().finished.size();
    return stamp;
}

HelpFinishIdeas FinishModel::helpFinishIdeas(const QUuid &songID)
{
    assertMainThread();
    return m_ideas.get(helpFinishStamp(), songID, [&] { return searchHelpFinishIdeas(songID); });
}

int FinishModel::helpFinishCount(const QUuid &songID)
{
    assertMainThread();
    // The count is taken from the cached ideas, so asking for the count and then for the ideas
    // searches once. Only the ideas for parts are counted.
    return m_counts.get(helpFinishStamp(), songID, [&] { return partIdeaCount(helpFinishIdeas(songID).parts); });
}

// Collects the song's own memos, those of other unfinished songs and the loose ones, together with
// functions that look up facts about a memo, and hands them all to searchHelpFinish. Called
// through the cache in helpFinishIdeas, since it walks the whole library.
HelpFinishIdeas FinishModel::searchHelpFinishIdeas(const QUuid &songID)
{
    assertMainThread();
    ++m_searches;
    SongsModel &songs = m_songs;
    const SortState &state = songs.state();
    // The ID may belong to a song removed since; it then gets an empty answer, as a finished song
    // does.
    const bool exists = std::any_of(state.songs.begin(), state.songs.end(), [&](const Song &s) { return s.id == songID; });
    if (!exists || isFinished(songID))
        return {};
    HelpFinishSources src;
    src.songMemos = songs.memosOfSong(songID);
    // The map goes from a memo to the songs it was refused for, so it is turned round here into
    // the memos refused for this one song.
    if (state.notThis)
        for (auto it = state.notThis->cbegin(); it != state.notThis->cend(); ++it)
            if (it.value().contains(songID))
                src.refused.insert(it.key());
    // Reserved and moved in: growing this list copied every memo again and again.
    src.otherSongMemos.reserve(songs.memos().size());
    for (const Song &song : state.songs) {
        // Finished songs are left whole: their memos are not offered to another song.
        if (song.id == songID || isFinished(song.id))
            continue;
        for (Memo &memo : songs.memosOfSong(song.id))
            src.otherSongMemos.append({std::move(memo), song.id});
    }
    src.looseMemos = songs.memosOfSong(SongsModel::looseIdeasID());
    const FinishLine::Progress progress = finishProgress(songID);
    // What is missing is the main parts less those found: with main parts A, B and C and only A
    // found, B and C are searched for.
    for (const QString &part : FinishLine::mainParts())
        if (!progress.partsFound.contains(part))
            src.missingParts.append(part);
    src.parts = [this](const Memo &m) { return m_links.parts(m); };
    src.key = [this](const Memo &m) -> std::optional<QString> {
        const std::optional<AnalysisResult> a = m_links.analysis(m);
        return a ? a->key : std::nullopt;
    };
    src.tempo = [this](const Memo &m) -> std::optional<double> {
        const std::optional<AnalysisResult> a = m_links.analysis(m);
        return a ? a->bpm : std::nullopt;
    };
    const PairScores &scores = m_links.pairScores();
    // A pair without a score gives nothing, which keeps "not compared yet" apart from a score of
    // 0.
    src.pairScore = [&scores](const QString &a, const QString &b) -> std::optional<double> {
        const std::optional<PairLikeness> found = scores.score(MemoPair::of(a, b));
        return found ? std::optional<double>(found->score) : std::nullopt;
    };
    src.memo = [&songs](const QString &id) -> std::optional<Memo> {
        const auto found = songs.memos().constFind(id);
        return found == songs.memos().constEnd() ? std::nullopt : std::optional<Memo>(*found);
    };
    CouldBe::Sources guesses;
    guesses.songMemos = src.songMemos;
    guesses.looseMemos = src.looseMemos;
    guesses.parts = src.parts;
    guesses.key = src.key;
    guesses.bpm = [this](const Memo &m) -> std::optional<int> {
        const std::optional<AnalysisResult> a = m_links.analysis(m);
        // The guesses take whole beats, so 119.6 becomes 120. A memo without a tempo stays without
        // one instead of becoming 0.
        return a && a->bpm ? std::optional<int>(int(std::lround(*a->bpm))) : std::nullopt;
    };
    guesses.guessPart = [this, songID](const Memo &m) { return m_links.guessPartFromTakes(m, songID); };
    guesses.memo = src.memo;
    guesses.looseOnly = true; // the song's own memos are never ideas for it
    // Holds a reference to the local guesses, so src may be used only until this method returns
    // and must not be stored.
    src.couldBe = [&guesses](const QString &part) { return CouldBe::candidates(part, guesses); };
    return searchHelpFinish(src);
}

void FinishModel::openHelpFinish(const QUuid &songID)
{
    assertMainThread();
    // Nothing opens away from the songs screen or while the windows block input. With no windows
    // attached, only the screen is checked.
    if (m_links.screen() != Screen::songs || (m_windows && m_windows->inputBlocked()))
        return;
    // When this song's page is already showing, it is not opened a second time; only the panel is
    // set.
    const bool showing = m_links.tab() == AppTab::songs && m_links.showingSongPage() &&
                         m_songs.selectedSongID() == songID;
    if (!showing)
        m_links.openSong(songID, true);
    m_links.setDetail(Detail::helpFinish(songID));
}

bool FinishModel::helpFinishPanelStale() const
{
    // Only an open help panel can be stale, namely when its song has been removed or finished
    // while it was open. Other details answer false.
    const std::optional<Detail> &detail = m_links.detail();
    if (!detail || detail->kind != Detail::Kind::helpFinish)
        return false;
    const QList<Song> &songs = m_songs.state().songs;
    const bool exists = std::any_of(songs.begin(), songs.end(), [&](const Song &s) { return s.id == detail->songID; });
    return !exists || isFinished(detail->songID);
}

void FinishModel::applyHelpFinishIdea(const HelpFinish::Idea &idea, const QUuid &songID)
{
    assertMainThread();
    SongsModel &songs = m_songs;
    const auto memo = songs.memos().constFind(idea.memoID);
    const QList<Song> &list = songs.state().songs;
    if (memo == songs.memos().constEnd() ||
        !std::any_of(list.begin(), list.end(), [&](const Song &s) { return s.id == songID; }))
        return;
    // Nothing here means the memo had no part set by hand. The undo step uses that to choose
    // between putting the old part back and removing the entry.
    const std::optional<QString> partBefore =
        m_links.partOverrides().contains(idea.memoID) ? std::optional<QString>(m_links.partOverrides().value(idea.memoID))
                                                    : std::nullopt;
    if (idea.part) {
        const QString part = cleanPartName(*idea.part);
        // An override is written only when the cleaned name has text and the memo doesn't already
        // have that part, so a memo that already fits keeps its naming as it was.
        if (!part.isEmpty() && !m_links.parts(*memo).contains(part)) {
            PartOverrides overrides = m_links.partOverrides();
            overrides.insert(idea.memoID, part);
            m_links.setPartOverrides(overrides);
            // Part of the progress stamp, so progress and ideas cached under the old part names
            // are computed again.
            m_links.raiseNamingRevision();
            saveStateFile(m_links.partOverrides(), QStringLiteral("parts.json"));
        }
    }
    // The message names the song the memo leaves, before the move can take that song away.
    const QString message = idea.from ? QStringLiteral("Moved from ") + songs.songName(*idea.from) + QLatin1Char('.')
                                      : QStringLiteral("Added to ") + songs.songName(songID) + QLatin1Char('.');
    QPointer<FinishModel> self(this);
    // Copied because idea belongs to the caller and the undo step can run long after this call.
    const QString memoID = idea.memoID;
    // Part overrides are not in SortState, so they need their own way back: the first function
    // restores the part, and the second moves the memo within the state.
    const QUuid token = songs.applyUndoable(
        [self, memoID, partBefore] {
            if (!self)
                return;
            FinishLinks &links = self->m_links;
            const auto now = links.partOverrides().constFind(memoID);
            const std::optional<QString> current =
                now == links.partOverrides().constEnd() ? std::nullopt : std::optional<QString>(*now);
            // If the idea brought no new part, or the part has already been put back, nothing is
            // written.
            if (current == partBefore)
                return;
            PartOverrides overrides = links.partOverrides();
            if (partBefore)
                overrides.insert(memoID, *partBefore);
            else
                overrides.remove(memoID);
            links.setPartOverrides(overrides);
            links.raiseNamingRevision();
            saveStateFile(links.partOverrides(), QStringLiteral("parts.json"));
        },
        [memoID, songID](SortState &state) {
            const auto target = std::find_if(state.songs.begin(), state.songs.end(),
                                             [&](const Song &s) { return s.id == songID; });
            // A memo already in the song keeps its place instead of moving to the end.
            if (target == state.songs.end() || target->memoIDs.contains(memoID))
                return;
            state.looseIDs.removeAll(memoID);
            // Taken out of the loose ideas and of all songs before it is appended, so the memo
            // ends up in one song only.
            for (Song &song : state.songs)
                song.memoIDs.removeAll(memoID);
            target->memoIDs.append(memoID);
        });
    // The token ties the toast's undo to this very move.
    m_links.showActionToast(message, token);
}

void FinishModel::refuseIdea(const HelpFinish::Idea &idea, const QUuid &songID)
{
    assertMainThread();
    // The refusal is kept in the sort state, where the next search reads it; dropping the cache
    // makes that search happen.
    m_songs.markNotThisSong(idea.memoID, songID, true);
    dropHelpFinishCache();
}

// ---- pick to finish --------------------------------------------------------------------------

QList<QUuid> FinishModel::unfinishedSongsByCloseness()
{
    assertMainThread();
    struct Row
    {
        QUuid id;
        int score;
    };
    QList<Row> rows;
    for (const Song &song : m_songs.state().songs) {
        // The loose ideas are not a song to finish, and an empty song has no memos to work with.
        if (song.id == SongsModel::looseIdeasID() || song.memoIDs.isEmpty() || isFinished(song.id))
            continue;
        // A song of damaged recordings alone has nothing to finish.
        const QList<Memo> memos = m_songs.memosOfSong(song.id);
        if (std::all_of(memos.cbegin(), memos.cend(), [this](const Memo &memo) { return m_links.isDamaged(memo.id); }))
            continue;
        rows.append({song.id, finishProgress(song.id).score()});
    }
    // Highest score first, and equal scores keep the library's order: A 2, B 5, C 5 gives B, C, A.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.score > b.score; });
    QList<QUuid> ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}

bool FinishModel::pickToFinishBlocked() const
{
    // Anything that covers the songs screen or runs over it holds the card back. Being blocked is
    // not an answer for good: the card can still come up when asked for later.
    return m_links.screen() != Screen::songs || (m_windows && m_windows->tourRunning()) ||
           m_links.showingWrapped() || m_links.showingWhatHappened() ||
           m_links.showingTidy() || m_links.showingImport() || m_links.showingBigPlayer() ||
           m_links.firstListen(); // the first listen of a first build holds the card back
}

// Asking can also write: when the answer is to give up, the done key is set and the card is
// settled from then on.
bool FinishModel::pickToFinishDue()
{
    assertMainThread();
    Defaults &defaults = m_defaults;
    PickToFinishInputs in;
    in.selfCheckBuild = isSelfCheckBuild();
    in.devPickCard = defaults.boolValue(QStringLiteral("devPickCard"));
    in.owed = defaults.boolValue(QString::fromLatin1(kPickToFinishDueKey));
    in.settled = defaults.boolValue(QString::fromLatin1(kPickToFinishDoneKey));
    // Ranking the songs is costly, so it is done only while the card is owed and not settled. A
    // self-check build needs the devPickCard switch as well.
    if (in.owed && !in.settled && !(in.selfCheckBuild && !in.devPickCard)) {
        in.unfinishedSongs = int(unfinishedSongsByCloseness().size());
        // Songs counted before the list is read would give the card up for good on a library
        // that has songs for it: it waits for the read like anything else that holds it back.
        in.blocked = pickToFinishBlocked() || m_links.loadingSongs();
    }
    const PickToFinishAnswer answer = pickToFinishAnswer(in);
    if (answer.giveUp)
        defaults.setValue(QString::fromLatin1(kPickToFinishDoneKey), true);
    return answer.due;
}

void FinishModel::showPickToFinishIfDue()
{
    assertMainThread();
    PickToFinishState &state = m_pickToFinish;
    if (!pickToFinishDue() || state.showing())
        return;
    // Set when the card is shown, not when a song is picked, so the card doesn't return if the app
    // is closed without a choice.
    m_defaults.setValue(QString::fromLatin1(kPickToFinishDoneKey), true);
    state.setShowing(true);
}

void FinishModel::pickSongToFinish(const QUuid &songID)
{
    assertMainThread();
    PickToFinishState &state = m_pickToFinish;
    // The card goes away first; the pick is then recorded, and its song gets the strip and is
    // opened.
    state.setShowing(false);
    m_pickUp.pick(songID);
    state.setStripSong(songID);
    m_links.openSong(songID, true);
}

void FinishModel::findDemoTakes(const QUuid &songID)
{
    assertMainThread();
    m_links.findDemoTakes(songID);
}

void FinishModel::firstListenFinished()
{
    assertMainThread();
    Defaults &defaults = m_defaults;
    const QString key = QStringLiteral("firstListenFinished");
    // Runs its course once. The first call sets the key that the connections nudge also waits for,
    // and makes the pick card owed; later calls change nothing, so a settled card is not owed
    // anew.
    if (defaults.boolValue(key))
        return;
    defaults.setValue(key, true);
    defaults.setValue(QString::fromLatin1(kPickToFinishDueKey), true);
}

} // namespace vellory
