// The Listener's callbacks: the heavy pass's order, the connection checks while it runs,
// and the finish that settles connections, arrivals, styles, chapters and milestones.
#include "model/listening/listening_model.h"

#include "analysis/listening/chapters_remade.h"
#include "analysis/listening/sound_label_rules.h"
#include "analysis/listening/styles.h"
#include "model/app_services.h"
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
bool listeningCodePointLess(const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); }

const QStringList &chapterLabelNames()
{
    static const QStringList names{"Vocals", "Humming", "Whistling", "Talking", "Guitar",
                                   "Bass",   "Keys",    "Beat",      "Perc"};
    return names;
}
} // namespace

std::optional<QSet<QString>> ownSoundsSet(const QStringList &sounds)
{
    QSet<QString> kept;
    for (const QString &label : sounds)
        if (chapterLabelNames().contains(label))
            kept.insert(label);
    if (kept.isEmpty())
        return std::nullopt;
    // Talk is in every memo's own sounds: a spoken note is never folded into the music.
    kept.insert(QStringLiteral("Talking"));
    return kept;
}

ListeningModel::ListeningModel(Clock &clock, Defaults &defaults, SongsModel &songs, const AppServices &services,
                               ListeningLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_services(services), m_links(links)
{
}

ListeningModel::~ListeningModel()
{
    // A quiet chapter remake hearing a memo in the background still reports to its keeper
    // once; the keeper then finds the Listener gone. It is left for that report.
    if (m_chapterKeeper && Chapters::remaking()) {
        Chapters::cancelRemake();
        (void)m_chapterKeeper.release();
    }
}

void ListeningModel::wireListener()
{
    // The Listener calls this area as its host; until the first wiring the callbacks
    // answer as if nobody listened.
    m_listenerWired = true;
}

void ListeningModel::startListening()
{
    const std::optional<QString> folder = m_links.folder();
    if (!folder)
        return;
    m_links.listener().start(m_songs.allMemos(), *folder, std::nullopt);
}

void ListeningModel::sortSongsForListening(QList<Song> &songs)
{
    std::stable_sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) {
        if (a.memoIDs.size() != b.memoIDs.size())
            return a.memoIDs.size() > b.memoIDs.size();
        return listeningCodePointLess(a.name, b.name);
    });
}

QList<Memo> ListeningModel::heavyListenOrder(const QList<Memo> &memos) const
{
    QList<Song> songs = m_songs.state().songs;
    sortSongsForListening(songs);
    QHash<QString, int> place;
    for (int i = 0; i < songs.size(); ++i)
        for (const QString &id : songs[i].memoIDs)
            place.insert(id, i); // a memo in two songs takes the later one's place
    QList<Memo> ordered = memos;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Memo &a, const Memo &b) {
        return place.value(a.id, std::numeric_limits<int>::max()) < place.value(b.id, std::numeric_limits<int>::max());
    });
    return ordered;
}

void ListeningModel::listenerQuickFinished()
{
    Q_EMIT changed();
    checkConnectionsThenReady();
}

QCoro::Task<void> ListeningModel::checkConnectionsStep()
{
    if (m_services.checkConnections)
        return m_services.checkConnections();
    return m_links.checkConnections();
}

void ListeningModel::markConnectionsSettledStep()
{
    if (m_services.markConnectionsSettled)
        m_services.markConnectionsSettled();
    else
        m_links.markConnectionsSettled();
}

void ListeningModel::refreshJunkReasons()
{
    // What the junk profiles say of recordings that cannot be played is read again too.
    m_songs.takeInDamage();
    if (m_services.refreshJunkReasons)
        m_services.refreshJunkReasons();
    else
        m_links.refreshGoodBitsJunkReasons();
}

void ListeningModel::listenerHeavyProgressed()
{
    Q_EMIT changed();
    refreshJunkReasons();
    checkConnectionsStep();
}

void ListeningModel::listenerFinished()
{
    Q_EMIT changed();
    refreshJunkReasons();
    m_links.nameWaitingMemos(); // new memos waiting for a name get their tidy names
    if (m_services.nameWaitingMemos)
        m_services.nameWaitingMemos();
    finishListen();
}

QCoro::Task<> ListeningModel::finishListen()
{
    QPointer<ListeningModel> self(this);
    // The machine stays awake while the finish works; two finishes may overlap, each
    // letting go of its own lock.
    m_finishLocks.push_back(std::make_unique<SleepInhibitor>(QStringLiteral("Finishing the listen")));
    const auto lock = std::prev(m_finishLocks.end());
    ++m_finishingHolds;
    co_await checkConnectionsStep();
    if (!self)
        co_return;
    markConnectionsSettledStep();
    m_links.setConnectionsReady(true);
    m_links.settleArrivals();
    if (m_services.fillStyles)
        m_services.fillStyles();
    else
        fillStyles();
    if (m_services.remakeChapters)
        m_services.remakeChapters();
    else
        remakeChapters();
    if (m_defaults.boolValue(QStringLiteral("connectionSpread"))) {
        co_await m_links.logConnectionSpread();
        if (!self)
            co_return;
    }
    logSuggestions();
    // What is left runs at once: from here on only other finishes count as under way.
    --m_finishingHolds;
    if (m_services.firstListenFinished)
        m_services.firstListenFinished();
    else
        m_links.firstListenFinished();
    if (m_services.checkMilestones)
        m_services.checkMilestones();
    else
        m_links.checkMilestones();
    if (m_services.logLibrarySummary)
        m_services.logLibrarySummary();
    else
        m_links.logLibrarySummary();
    ++m_connectionsRound;
    if (evalReportIsOn() && !m_evalRan) {
        m_evalRan = true;
        evalClockFullListenDone();
        m_links.startEvalRun();
    }
    m_finishLocks.erase(lock);
}

std::optional<QSet<QString>> ListeningModel::chapterLabels(const QString &memoID) const
{
    const ListenerSeam &listener = m_links.listener();
    QStringList heard;
    const auto stems = listener.keptStems().constFind(memoID);
    if (stems != listener.keptStems().constEnd() && stems->shown)
        heard = *stems->shown;
    else
        heard = listener.keptLabels().value(memoID);
    const auto style = listener.styles().constFind(memoID);
    heard = applyGuitarRule(heard, style == listener.styles().constEnd() ? std::nullopt
                                                                        : std::optional<StyleSound>(*style));
    return ownSoundsSet(heard);
}

bool ListeningModel::listenerBusy() const { return !m_links.listener().isIdle(); }

void ListeningModel::logSuggestions()
{
    // The offers the loose memos' rows show, so the log and the screen count the same.
    const QList<Memo> loose = m_songs.memosOfSong(SongsModel::looseIdeasID());
    QList<std::pair<Memo, QUuid>> offers;
    for (const Memo &memo : loose)
        if (const std::optional<QUuid> song = m_links.offeredSong(memo.id))
            offers.append({memo, *song});
    appLogger().log("Suggestions: %{public}ld of %{public}ld loose memos", qint64(offers.size()), qint64(loose.size()));
    for (const auto &[memo, song] : offers) {
        const std::optional<AnalysisResult> result = analysis(memo);
        const QString summary = result ? result->summary().value_or(QString()) : QString();
        appLogger().log("Suggestion: %{public}s (%{public}s) might be %{public}s", memo.title, summary,
                        m_songs.songName(song));
    }
    // After the suggestions, once the tidy names are prepared.
    m_links.reportMessyNames();
}

} // namespace vellory
