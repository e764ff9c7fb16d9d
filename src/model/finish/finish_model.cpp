#include "model/finish/finish_model.h"

#include "analysis/goodbits/could_be.h"
#include "analysis/listening/listener.h"
#include "analysis/listening/part_names.h"
#include "analysis/listening/song_hooks.h"
#include "analysis/takes/memo_pair.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/parts/parts_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/notes/notes_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "model/app_model_wrapped.h"
#include "model/import/import_model.h"
#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/defaults.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "study/memo_marks.h"
#include "study/pick_to_finish.h"
#include "study/progress_file.h"
#include "model/songhook/song_hook_model.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vellory {

// Song names and sung hook lines are the user's own words: kept out of the journal unless
// this category is turned on (QT_LOGGING_RULES="vellory.finishing.names.debug=true").
Q_LOGGING_CATEGORY(finishingNamesLog, "vellory.finishing.names", QtInfoMsg)

namespace {

const Listener *finishRealListener(const AppModel &app)
{
    const auto *owned = dynamic_cast<const OwnedListener *>(&app.listener());
    return owned ? &owned->real() : nullptr;
}

bool finishStemsOn(const AppModel &app)
{
    const auto &available = app.services().stemsAvailable;
    return available && available();
}

} // namespace

FinishModel::FinishModel(AppModel &app, QObject *parent)
    : QObject(parent), m_app(app), m_pickUp(app.defaults()), m_goldBreath(app.desktop())
{
}

// ---- finished songs and milestones ---------------------------------------------------------

const QSet<QString> &FinishModel::songIDTexts() const
{
    const qint64 revision = m_app.songs().revision();
    if (!m_songIDTexts || m_songIDTexts->first != revision) {
        QSet<QString> ids;
        for (const Song &song : m_app.songs().state().songs)
            ids.insert(songIDText(song.id));
        m_songIDTexts = std::pair(revision, ids);
    }
    return m_songIDTexts->second;
}

FinishedLookup FinishModel::lookupFor(const QUuid &songID) const
{
    return {m_app.songs().songName(songID), songIDTexts()};
}

bool FinishModel::isFinished(const QUuid &songID) const { return isFinishedWith(m_app.progress(), songID); }

bool FinishModel::isFinishedWith(const ProgressFile &progress, const QUuid &songID) const
{
    if (previewFinished.contains(songID))
        return true;
    if (progress.finished.isEmpty())
        return false;
    return isFinishedIn(progress, songID, lookupFor(songID));
}

void FinishModel::saveProgress() const { saveStateFile(m_app.progress(), QString::fromLatin1(ProgressFile::kFileName)); }

void FinishModel::restoreFinished(const QList<FinishedSong> &finished)
{
    ProgressFile progress = m_app.progress();
    progress.finished = finished;
    m_app.setProgress(progress);
    saveProgress();
}

void FinishModel::markFinished(const QUuid &songID)
{
    assertMainThread();
    if (isFinished(songID))
        return;
    ProgressFile progress = m_app.progress();
    const QList<FinishedSong> before = progress.finished;
    progress.finished.append({songIDText(songID), m_app.songs().songName(songID), m_app.clock().now()});
    m_app.setProgress(progress);
    saveProgress();
    QPointer<FinishModel> self(this);
    m_app.songs().pushUndoAction([self, before] {
        if (self)
            self->restoreFinished(before);
    });
    QSet<QUuid> gold = goldToShine();
    gold.insert(songID);
    setGoldToShine(gold);
    checkMilestones();
}

void FinishModel::markNotFinished(const QUuid &songID)
{
    assertMainThread();
    ProgressFile progress = m_app.progress();
    const QList<FinishedSong> before = progress.finished;
    progress.finished = finishedWithout(before, songID, lookupFor(songID));
    if (progress.finished == before)
        return;
    QSet<QUuid> gold = goldToShine();
    gold.remove(songID);
    setGoldToShine(gold);
    m_app.setProgress(progress);
    saveProgress();
    QPointer<FinishModel> self(this);
    m_app.songs().pushUndoAction([self, before] {
        if (self)
            self->restoreFinished(before);
    });
}

int FinishModel::finishedSongCount() const
{
    int count = 0;
    for (const Song &song : m_app.songs().state().songs)
        count += isFinished(song.id) ? 1 : 0;
    return count;
}

void FinishModel::checkMilestones()
{
    assertMainThread();
    int sorted = 0;
    for (const Song &song : m_app.songs().state().songs)
        sorted += int(song.memoIDs.size());
    const std::optional<QString> earned = nextMilestone(m_app.progress().milestones, sorted, finishedSongCount());
    if (!earned)
        return;
    ProgressFile progress = m_app.progress();
    progress.milestones.append(*earned);
    m_app.setProgress(progress);
    saveProgress();
    m_app.cornerCards().showToast(*earned, 3);
}

// ---- finish progress ------------------------------------------------------------------------

StampedCache<FinishLine::Progress>::Stamp FinishModel::progressStamp() const
{
    const Listener *listener = finishRealListener(m_app);
    return {m_app.songs().revision(),
            listener ? listener->revision(Listener::Kind::lyrics) : 0,
            listener ? listener->revision(Listener::Kind::takes) : 0,
            listener ? listener->takesRevision() : 0,
            m_app.namingRevision(),
            m_app.relations().connections().pairScoresRevision(),
            m_app.songs().removedIDs().size(),
            m_app.study().marks().revision(),
            finishStemsOn(m_app) ? 1 : 0};
}

FinishLine::Progress FinishModel::finishProgress(const QUuid &songID)
{
    assertMainThread();
    return m_progress.get(progressStamp(), songID, [&] { return computeProgress(songID); });
}

FinishLine::Progress FinishModel::computeProgress(const QUuid &songID) const
{
    ++const_cast<FinishModel *>(this)->m_progressComputes;
    FinishLine::SongFacts facts;
    const QList<Memo> memos = m_app.songs().memosOfSong(songID);
    const QMap<QString, QList<HeardLine>> &heard = m_app.listener().lyrics();
    for (const Memo &memo : memos) {
        facts.memoParts.append(m_app.songParts().parts(memo));
        if (const auto lines = heard.constFind(memo.id); lines != heard.constEnd() && !lines->isEmpty())
            facts.heardWords = true;
    }
    for (const Snippet &snippet : m_app.study().snippetsForSong(songID))
        if (snippet.part)
            facts.snippetParts.append(*snippet.part);
    facts.writtenLyrics = m_app.notes().songNotes(songID).lyrics;
    facts.stemsAvailable = finishStemsOn(m_app);
    if (facts.stemsAvailable)
        facts.hasBestTakePick = !m_app.relations().takesModel().bestTakePicksOfSong(songID).isEmpty();
    return FinishLine::progressOf(facts);
}

QList<std::pair<QUuid, FinishLine::Progress>> FinishModel::closestToDone()
{
    assertMainThread();
    QList<QUuid> songs;
    for (const Song &song : m_app.songs().state().songs)
        songs.append(song.id);
    return FinishLine::closestToDone(
        songs, [this](const QUuid &id) { return isFinished(id); },
        [this](const QUuid &id) { return finishProgress(id); },
        [this](const QUuid &id) { return m_app.songs().songName(id); });
}

void FinishModel::logLibrarySummary()
{
    assertMainThread();
    SongsModel &songs = m_app.songs();
    const QList<Memo> all = songs.allMemos();
    const bool stems = finishStemsOn(m_app);
    int split = 0;
    int anyWords = 0;
    const QMap<QString, QList<HeardLine>> &heard = m_app.listener().lyrics();
    for (const Memo &memo : all) {
        split += m_app.listening().hasStems(memo.id) ? 1 : 0;
        if (stems)
            if (const auto lines = heard.constFind(memo.id); lines != heard.constEnd() && !lines->isEmpty())
                ++anyWords;
    }
    const auto heardLinesOf = [&](const QString &id) {
        return stems ? heard.value(id) : QList<HeardLine>{};
    };
    const int sung =
        countMemosWithLyrics(songs, [this](const Memo &m) { return m_app.listening().labels(m); }, heardLinesOf);
    QStringList hooks;
    for (const Song &song : songs.state().songs)
        if (const std::optional<QString> hook = m_app.songHook().songHook(song.id))
            hooks.append(songs.songName(song.id) + QStringLiteral(" -> '") + *hook + QLatin1Char('\''));
    QStringList close;
    for (const auto &[id, progress] : closestToDone())
        close.append(songs.songName(id) + QStringLiteral(" (") + progress.needsText() + QLatin1Char(')'));
    appLogger().log("Library summary. split: %{public}ld, lyrics (sung): %{public}ld, any words heard: %{public}ld, "
                    "best takes: %{public}ld, recently deleted: %{public}ld, hooks: %{public}ld, closest to done: "
                    "%{public}ld",
                    split, sung, anyWords, m_app.relations().takesModel().bestTakePickCount(),
                    m_app.recentlyDeleted().recentlyDeletedCount(),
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
            texts.removeAll(QString());
            cards << texts.join(QLatin1Char(' '));
        }
        return cards.join(QStringLiteral(" | "));
    };
    const WrappedStats ever = wrappedStats(m_app, std::nullopt);
    appLogger().log("Wrapped: %{public}s", wrappedLine(ever.hidingNames()));
    qCDebug(finishingNamesLog).noquote() << "Wrapped names:" << wrappedLine(ever);
}

// ---- This week and On this day ----------------------------------------------------------------

std::optional<QString> FinishModel::thisWeekLine() const
{
    if (!m_app.weekCardDue() || weekCardClosed())
        return std::nullopt;
    // A recording that cannot be decoded is no new idea.
    QList<Memo> memos = m_app.songs().allMemos();
    memos.removeIf([this](const Memo &memo) { return m_app.listening().isDamaged(memo.id); });
    return thisWeekText(memos, m_app.clock().now(), m_app.songs().songNameByMemo());
}

void FinishModel::markWeekShown()
{
    assertMainThread();
    const QString key = isoWeekKey(m_app.clock().now());
    if (m_app.progress().weekShown == key)
        return;
    ProgressFile progress = m_app.progress();
    progress.weekShown = key;
    m_app.setProgress(progress);
    saveProgress();
}

void FinishModel::closeWeekCard()
{
    assertMainThread();
    setWeekCardClosed(true);
    markWeekShown();
}

std::optional<OnThisDay> FinishModel::onThisDay() const
{
    const QDateTime now = m_app.clock().now();
    if (m_app.progress().onThisDayClosed == dayKey(now))
        return std::nullopt;
    const QHash<QString, QString> names = m_app.songs().songNameByMemo();
    return onThisDayMemo(
        m_app.songs().allMemos(), now,
        [&names](const Memo &m) -> std::optional<QString> {
            const auto found = names.constFind(m.id);
            return found == names.constEnd() ? std::nullopt : std::optional<QString>(*found);
        },
        [this](const Memo &m) { return m_app.songParts().parts(m); });
}

void FinishModel::closeOnThisDay()
{
    assertMainThread();
    ProgressFile progress = m_app.progress();
    progress.onThisDayClosed = dayKey(m_app.clock().now());
    m_app.setProgress(progress);
    saveProgress();
}

// ---- help to finish --------------------------------------------------------------------------

StampedCache<HelpFinishIdeas>::Stamp FinishModel::helpFinishStamp() const
{
    StampedCache<HelpFinishIdeas>::Stamp stamp = progressStamp();
    stamp[8] = m_app.progress().finished.size();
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
    return m_counts.get(helpFinishStamp(), songID, [&] { return partIdeaCount(helpFinishIdeas(songID).parts); });
}

HelpFinishIdeas FinishModel::searchHelpFinishIdeas(const QUuid &songID)
{
    assertMainThread();
    ++m_searches;
    SongsModel &songs = m_app.songs();
    const SortState &state = songs.state();
    const bool exists = std::any_of(state.songs.begin(), state.songs.end(), [&](const Song &s) { return s.id == songID; });
    if (!exists || isFinished(songID))
        return {};
    HelpFinishSources src;
    src.songMemos = songs.memosOfSong(songID);
    if (state.notThis)
        for (auto it = state.notThis->cbegin(); it != state.notThis->cend(); ++it)
            if (it.value().contains(songID))
                src.refused.insert(it.key());
    // Reserved and moved in: growing this list copied every memo again and again.
    src.otherSongMemos.reserve(songs.memos().size());
    for (const Song &song : state.songs) {
        if (song.id == songID || isFinished(song.id))
            continue;
        for (Memo &memo : songs.memosOfSong(song.id))
            src.otherSongMemos.append({std::move(memo), song.id});
    }
    src.looseMemos = songs.memosOfSong(SongsModel::looseIdeasID());
    const FinishLine::Progress progress = finishProgress(songID);
    for (const QString &part : FinishLine::mainParts())
        if (!progress.partsFound.contains(part))
            src.missingParts.append(part);
    src.parts = [this](const Memo &m) { return m_app.songParts().parts(m); };
    src.key = [this](const Memo &m) -> std::optional<QString> {
        const std::optional<AnalysisResult> a = m_app.listening().analysis(m);
        return a ? a->key : std::nullopt;
    };
    src.tempo = [this](const Memo &m) -> std::optional<double> {
        const std::optional<AnalysisResult> a = m_app.listening().analysis(m);
        return a ? a->bpm : std::nullopt;
    };
    const PairScores &scores = m_app.relations().connections().likeness();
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
        const std::optional<AnalysisResult> a = m_app.listening().analysis(m);
        return a && a->bpm ? std::optional<int>(int(std::lround(*a->bpm))) : std::nullopt;
    };
    guesses.guessPart = [this, songID](const Memo &m) { return m_app.relations().takesModel().guessPartFromTakes(m, songID); };
    guesses.memo = src.memo;
    guesses.looseOnly = true; // the song's own memos are never ideas for it
    src.couldBe = [&guesses](const QString &part) { return CouldBe::candidates(part, guesses); };
    return searchHelpFinish(src);
}

void FinishModel::openHelpFinish(const QUuid &songID)
{
    assertMainThread();
    if (m_app.screen() != Screen::songs || (m_windows && m_windows->inputBlocked()))
        return;
    const bool showing = m_app.tab() == AppTab::songs && m_app.showingSongPage() &&
                         m_app.songs().selectedSongID() == songID;
    if (!showing)
        m_app.openSong(songID, true);
    m_app.setDetail(Detail::helpFinish(songID));
}

bool FinishModel::helpFinishPanelStale() const
{
    const std::optional<Detail> &detail = m_app.detail();
    if (!detail || detail->kind != Detail::Kind::helpFinish)
        return false;
    const QList<Song> &songs = m_app.songs().state().songs;
    const bool exists = std::any_of(songs.begin(), songs.end(), [&](const Song &s) { return s.id == detail->songID; });
    return !exists || isFinished(detail->songID);
}

void FinishModel::applyHelpFinishIdea(const HelpFinish::Idea &idea, const QUuid &songID)
{
    assertMainThread();
    SongsModel &songs = m_app.songs();
    const auto memo = songs.memos().constFind(idea.memoID);
    const QList<Song> &list = songs.state().songs;
    if (memo == songs.memos().constEnd() ||
        !std::any_of(list.begin(), list.end(), [&](const Song &s) { return s.id == songID; }))
        return;
    const std::optional<QString> partBefore =
        m_app.songParts().partOverrides().contains(idea.memoID) ? std::optional<QString>(m_app.songParts().partOverrides().value(idea.memoID))
                                                    : std::nullopt;
    if (idea.part) {
        const QString part = cleanPartName(*idea.part);
        if (!part.isEmpty() && !m_app.songParts().parts(*memo).contains(part)) {
            PartOverrides overrides = m_app.songParts().partOverrides();
            overrides.insert(idea.memoID, part);
            m_app.songParts().setPartOverrides(overrides);
            m_app.setNamingRevision(m_app.namingRevision() + 1);
            saveStateFile(m_app.songParts().partOverrides(), QStringLiteral("parts.json"));
        }
    }
    // The message names the song the memo leaves, before the move can take that song away.
    const QString message = idea.from ? QStringLiteral("Moved from ") + songs.songName(*idea.from) + QLatin1Char('.')
                                      : QStringLiteral("Added to ") + songs.songName(songID) + QLatin1Char('.');
    QPointer<AppModel> app(&m_app);
    const QString memoID = idea.memoID;
    const QUuid token = songs.applyUndoable(
        [app, memoID, partBefore] {
            if (!app)
                return;
            const auto now = app->songParts().partOverrides().constFind(memoID);
            const std::optional<QString> current =
                now == app->songParts().partOverrides().constEnd() ? std::nullopt : std::optional<QString>(*now);
            if (current == partBefore)
                return;
            PartOverrides overrides = app->songParts().partOverrides();
            if (partBefore)
                overrides.insert(memoID, *partBefore);
            else
                overrides.remove(memoID);
            app->songParts().setPartOverrides(overrides);
            app->setNamingRevision(app->namingRevision() + 1);
            saveStateFile(app->songParts().partOverrides(), QStringLiteral("parts.json"));
        },
        [memoID, songID](SortState &state) {
            const auto target = std::find_if(state.songs.begin(), state.songs.end(),
                                             [&](const Song &s) { return s.id == songID; });
            if (target == state.songs.end() || target->memoIDs.contains(memoID))
                return;
            state.looseIDs.removeAll(memoID);
            for (Song &song : state.songs)
                song.memoIDs.removeAll(memoID);
            target->memoIDs.append(memoID);
        });
    m_app.cornerCards().showActionToast(message, token);
}

void FinishModel::refuseIdea(const HelpFinish::Idea &idea, const QUuid &songID)
{
    assertMainThread();
    m_app.songs().markNotThisSong(idea.memoID, songID, true);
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
    for (const Song &song : m_app.songs().state().songs) {
        if (song.id == SongsModel::looseIdeasID() || song.memoIDs.isEmpty() || isFinished(song.id))
            continue;
        if (m_app.songs().memosOfSong(song.id).isEmpty())
            continue;
        rows.append({song.id, finishProgress(song.id).score()});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.score > b.score; });
    QList<QUuid> ids;
    for (const Row &row : rows)
        ids.append(row.id);
    return ids;
}

bool FinishModel::pickToFinishBlocked() const
{
    return m_app.screen() != Screen::songs || (m_windows && m_windows->tourRunning()) ||
           m_app.navigation().showingWrapped() || m_app.navigation().showingWhatHappened() ||
           m_app.navigation().showingTidy() || m_app.importModel().showingImport() || m_app.showingBigPlayer() ||
           m_app.firstRun().firstListen(); // the first listen of a first build holds the card back
}

bool FinishModel::pickToFinishDue()
{
    assertMainThread();
    Defaults &defaults = m_app.defaults();
    PickToFinishInputs in;
    in.selfCheckBuild = isSelfCheckBuild();
    in.devPickCard = defaults.boolValue(QStringLiteral("devPickCard"));
    in.owed = defaults.boolValue(QString::fromLatin1(kPickToFinishDueKey));
    in.settled = defaults.boolValue(QString::fromLatin1(kPickToFinishDoneKey));
    if (in.owed && !in.settled && !(in.selfCheckBuild && !in.devPickCard)) {
        in.unfinishedSongs = int(unfinishedSongsByCloseness().size());
        in.blocked = pickToFinishBlocked();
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
    m_app.defaults().setValue(QString::fromLatin1(kPickToFinishDoneKey), true);
    state.setShowing(true);
}

void FinishModel::pickSongToFinish(const QUuid &songID)
{
    assertMainThread();
    PickToFinishState &state = m_pickToFinish;
    state.setShowing(false);
    m_pickUp.pick(songID);
    state.setStripSong(songID);
    m_app.openSong(songID, true);
}

void FinishModel::findDemoTakes(const QUuid &songID)
{
    assertMainThread();
    m_app.demoActions().findDemoTakes(songID);
}

void FinishModel::firstListenFinished()
{
    assertMainThread();
    Defaults &defaults = m_app.defaults();
    const QString key = QStringLiteral("firstListenFinished");
    if (defaults.boolValue(key))
        return;
    defaults.setValue(key, true);
    defaults.setValue(QString::fromLatin1(kPickToFinishDueKey), true);
}

} // namespace vellory
