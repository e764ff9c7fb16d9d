// The Listener's callbacks: the heavy pass's order, the connection checks while it runs,
// and the finish that settles connections, arrivals, styles, chapters and milestones.
#include "analysis/listening/sound_label_rules.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/relations/relations_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "model/connections/connections_model.h"
#include "model/eval_run_hook.h"
#include "model/tidy/tidy_model.h"
#include "model/takes/goodbits_model.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/logger.h"
#include "platform/sleep_inhibitor.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>
#include <limits>

namespace vellory {

namespace {
// Compares whole code points, where QString's own operator< compares UTF-16 units: U+FF5E sorts
// before U+1F3B8 here, but after it by units, since the latter starts with the surrogate 0xD83C.
bool codePointLess(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

const QStringList &chapterLabelNames()
{
    static const QStringList names{"Vocals", "Humming", "Whistling", "Talking", "Guitar",
                                   "Bass",   "Keys",    "Beat",      "Perc"};
    return names;
}
} // namespace

void AppModel::wireListener()
{
    // The Listener calls this model as its host; until the first wiring the callbacks
    // answer as if nobody listened.
    d->m_listenerWired = true;
}

void AppModel::startListening()
{
    if (!m_folder)
        return;
    m_listener->start(m_songs->allMemos(), *m_folder, std::nullopt);
}

void AppModel::sortSongsForListening(QList<Song> &songs)
{
    // Biggest songs first. Equal counts fall back to the name, and songs equal in both keep their
    // order.
    std::stable_sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) {
        if (a.memoIDs.size() != b.memoIDs.size())
            return a.memoIDs.size() > b.memoIDs.size();
        return codePointLess(a.name, b.name);
    });
}

QList<Memo> AppModel::heavyListenOrder(const QList<Memo> &memos) const
{
    // A copy is sorted, so the order of the songs in the model's own state is untouched.
    QList<Song> songs = m_songs->state().songs;
    sortSongsForListening(songs);
    QHash<QString, int> place;
    for (int i = 0; i < songs.size(); ++i)
        for (const QString &id : songs[i].memoIDs)
            place.insert(id, i); // a memo in two songs takes the later one's place
    QList<Memo> ordered = memos;
    // Memos in no song get the largest int and go last. The sort is stable, so memos of one song
    // keep the order they came in: with songs of 5 and 2 memos, the 5 come first (place 0), then
    // the 2 (place 1), then the rest.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Memo &a, const Memo &b) {
        return place.value(a.id, std::numeric_limits<int>::max()) < place.value(b.id, std::numeric_limits<int>::max());
    });
    return ordered;
}

QList<Memo> AppModel::heavyOrder(const QList<Memo> &memos) { return d->m_listenerWired ? heavyListenOrder(memos) : memos; }

int AppModel::libraryCount() { return d->m_listenerWired ? int(m_songs->allMemos().size()) : 0; }

std::optional<QStringList> AppModel::libraryIDs()
{
    // No value means the Listener isn't wired yet, which callers can tell apart from the empty
    // list of an empty library.
    if (!d->m_listenerWired)
        return std::nullopt;
    QStringList ids;
    for (const Memo &memo : m_songs->allMemos())
        ids.append(memo.id);
    return ids;
}

void AppModel::onQuickFinished()
{
    if (d->m_listenerWired)
        listenerQuickFinished();
}

void AppModel::onHeavyProgress()
{
    if (d->m_listenerWired)
        listenerHeavyProgressed();
}

void AppModel::onFinished()
{
    if (d->m_listenerWired)
        listenerFinished();
}

void AppModel::listenerQuickFinished() { checkConnectionsThenReady(); }

// Not a coroutine itself: it hands on the task of the service if one is set, else that of the
// connections model, so a caller must await the result to know the check is over.
QCoro::Task<void> AppModel::checkConnectionsStep()
{
    if (m_services.checkConnections)
        return m_services.checkConnections();
    return m_relations->connections().checkConnections();
}

void AppModel::markConnectionsSettledStep()
{
    if (m_services.markConnectionsSettled)
        m_services.markConnectionsSettled();
    else
        m_relations->connections().markConnectionsSettled();
}

void AppModel::refreshJunkReasons()
{
    if (m_services.refreshJunkReasons)
        m_services.refreshJunkReasons();
    else
        goodBitsModel().refreshJunkReasons();
}

void AppModel::listenerHeavyProgressed()
{
    refreshJunkReasons();
    // The task is not awaited, so this callback returns without waiting for the check to end.
    checkConnectionsStep();
}

void AppModel::listenerFinished()
{
    refreshJunkReasons();
    // This runs whether or not the service below is set; the service's naming comes on top of it
    // rather than in its place.
    tidyModel().nameWaitingMemos(); // new memos waiting for a name get their tidy names
    if (m_services.nameWaitingMemos)
        m_services.nameWaitingMemos();
    finishListen();
}

QCoro::Task<> AppModel::finishListen()
{
    // The model may be destroyed during any co_await below, so each one is followed by a check of
    // this pointer before a member is touched.
    QPointer<AppModel> self(this);
    // The machine stays awake while the finish works; two finishes may overlap, each
    // letting go of its own lock.
    m_finishLocks.push_back(std::make_unique<SleepInhibitor>(QStringLiteral("Finishing the listen")));
    // This iterator is held across the awaits while other finishes add and erase their own locks,
    // so the container must keep iterators valid through that, as std::list does and a vector
    // would not.
    const auto lock = std::prev(m_finishLocks.end());
    // A count rather than a flag because finishes can overlap: with two under way it is 2, and the
    // first to get through leaves 1.
    ++d->m_finishingHolds;
    co_await checkConnectionsStep();
    if (!self)
        co_return;
    // Connections are marked settled only once the check has ended. The quick pass also sets them
    // ready after its check, but doesn't mark them settled.
    markConnectionsSettledStep();
    setConnectionsReady(true);
    if (m_defaults.boolValue(QStringLiteral("connectionSpread"))) {
        co_await m_relations->connections().logConnectionSpread();
        if (!self)
            co_return;
    }
    // Arrivals are settled after the connections, and styles are filled before chapters are
    // remade.
    m_arrivals->settleArrivalsStep();
    if (m_services.fillStyles)
        m_services.fillStyles();
    else
        fillStyles();
    if (m_services.remakeChapters)
        m_services.remakeChapters();
    else
        remakeChapters();
    logSuggestions();
    // What is left runs at once: from here on only other finishes count as under way.
    --d->m_finishingHolds;
    if (m_services.firstListenFinished)
        m_services.firstListenFinished();
    else
        m_firstRun->firstListenFinished();
    if (m_services.checkMilestones)
        m_services.checkMilestones();
    else
        finish().checkMilestones();
    if (m_services.logLibrarySummary)
        m_services.logLibrarySummary();
    else
        finish().logLibrarySummary();
    ++d->m_connectionsRound;
    // Finishes come again with each listen, but the hook starts once per model: the flag is set
    // before the call, so later finishes skip it.
    if (evalReportIsOn() && !d->m_evalRan) {
        d->m_evalRan = true;
        evalClockFullListenDone();
        startEvalRunHook(*this);
    }
    // Erasing the entry destroys this finish's inhibitor only; a finish still waiting keeps its
    // own.
    m_finishLocks.erase(lock);
}

// Gives the heard labels that chapters know, plus "Talking", or no value when none is left. If the
// guitar rule leaves "Vocals" and "Applause", the result is "Vocals" and "Talking"; "Applause"
// alone gives no value.
std::optional<QSet<QString>> AppModel::chapterLabels(const QString &memoID) const
{
    QStringList heard;
    // A shown list from the stems wins over the kept labels even when it is empty; the kept labels
    // serve only when the memo has no stems entry or its shown list is unset.
    const auto stems = m_listener->keptStems.constFind(memoID);
    if (stems != m_listener->keptStems.constEnd() && stems->shown)
        heard = *stems->shown;
    else
        heard = m_listener->keptLabels.value(memoID);
    const auto style = m_listener->styles.constFind(memoID);
    // A memo without a style is passed to the rule as having none, not as having a default one.
    heard = applyGuitarRule(heard, style == m_listener->styles.constEnd() ? std::nullopt
                                                                           : std::optional<StyleSound>(*style));
    QSet<QString> kept;
    for (const QString &label : heard)
        if (chapterLabelNames().contains(label))
            kept.insert(label);
    if (kept.isEmpty())
        return std::nullopt;
    // Added after the empty test, so "Talking" can't by itself turn a memo with no known label
    // into one with a result.
    kept.insert(QStringLiteral("Talking"));
    return kept;
}

bool AppModel::listenerBusy() const { return !m_listener->isIdle(); }

void AppModel::logSuggestions()
{
    const QHash<QString, QUuid> suggestions = connectedMemos();
    const QList<Memo> loose = m_songs->memosOfSong(SongsModel::looseIdeasID());
    appLogger().log("Suggestions: %{public}ld of %{public}ld loose memos", qint64(suggestions.size()),
                    qint64(loose.size()));
    for (const Memo &memo : loose) {
        // The count above covers all suggestions, while the lines below are written for loose
        // memos that have one.
        const auto found = suggestions.constFind(memo.id);
        if (found == suggestions.constEnd())
            continue;
        // A memo with no analysis, or one without a summary, is still logged, with empty
        // parentheses.
        const std::optional<AnalysisResult> result = analysis(memo);
        const QString summary = result ? result->summary().value_or(QString()) : QString();
        appLogger().log("Suggestion: %{public}s (%{public}s) might be %{public}s", memo.title, summary,
                        m_songs->songName(*found));
    }
}

} // namespace vellory
