// Memos in Voice Memos' Recently Deleted: the question before the first sort, the
// looks-empty sheet's answers, the rule on every library read and the settings switch.
#include "model/recentlydeleted/recently_deleted_model.h"

#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

namespace {
const QString kRecentlyDeletedIncludeKey = QLatin1String(RecentlyDeleted::kIncludeKey);
const QString kRecentlyDeletedAskedKey = QLatin1String(RecentlyDeleted::kAskedKey);
} // namespace

RecentlyDeletedModel::RecentlyDeletedModel(Clock &clock, Defaults &defaults, SongsModel &songs, Exporter &exporter,
                                           RecentlyDeletedLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_exporter(exporter), m_links(links)
{
    m_rescued = loadStateFile<RescueFile>(QStringLiteral("rescued.json")).value_or(RescueFile{});
}

QCoro::Task<> RecentlyDeletedModel::askAboutRecentlyDeleted()
{
    const RecentlyDeleted::QuestionInputs inputs{m_recentlyDeletedCount, m_links.scanTotal(), m_links.memoCount(),
                                                 m_links.importOnly()};
    if (RecentlyDeleted::questionShows(inputs, m_defaults)) {
        // The load waits for the answer.
        setShowingRecentlyDeleted(true);
        co_return;
    }
    co_await m_links.loadLibraryAndSongs();
}

void RecentlyDeletedModel::answerRecentlyDeleted(bool include)
{
    m_defaults.setValue(kRecentlyDeletedIncludeKey, include);
    m_defaults.setValue(kRecentlyDeletedAskedKey, true);
    setShowingRecentlyDeleted(false);
    m_links.loadLibraryAndSongs();
}

void RecentlyDeletedModel::digForGold()
{
    m_defaults.setValue(kRecentlyDeletedIncludeKey, true);
    m_defaults.setValue(kRecentlyDeletedAskedKey, true);
    setShowingLooksEmpty(false);
    // The scan counted the memos in Recently Deleted out; now they come in.
    m_links.setMemoCount(m_links.scanTotal());
    m_links.loadLibraryAndSongs();
}

void RecentlyDeletedModel::closeLooksEmpty()
{
    // The choice stays open: the next such launch asks again.
    setShowingLooksEmpty(false);
    const std::optional<QString> folder = m_links.folder();
    if (!folder)
        return;
    m_links.watchLibrary(*folder);
    startDeletedWarningTimer();
}

void RecentlyDeletedModel::applyRecentlyDeletedRule(QList<Memo> &memos, const QSet<QString> &known)
{
    const RecentlyDeleted::RuleOutcome outcome = RecentlyDeleted::applyRule(memos, known, m_defaults);
    setRecentlyDeletedCount(int(outcome.recentlyDeletedCount));
    setEveryMemoDeleted(outcome.everyMemoDeleted);
    setIncludedDeletedCount(int(outcome.includedDeletedCount));
    setDeletedChipShows(outcome.deletedChipShows);
}

void RecentlyDeletedModel::setAsideRecentlyDeleted()
{
    if (m_links.screen() == Screen::greeting || m_links.sortWaiting())
        return;
    const bool include = m_defaults.boolValue(kRecentlyDeletedIncludeKey);
    if (!include) {
        // The memos leave with the refresh; their songs are remembered for the way back.
        QSet<QString> ids;
        for (const Memo &memo : m_songs.allMemos())
            if (memo.recentlyDeleted)
                ids.insert(memo.id);
        RecentlyDeleted::recordPlaces(ids, m_songs.placesOfMemos(ids));
    }
    afterRecentlyDeletedSwitch(include);
}

QCoro::Task<> RecentlyDeletedModel::afterRecentlyDeletedSwitch(bool include)
{
    QPointer<RecentlyDeletedModel> self(this);
    co_await m_links.refreshLibrary();
    if (!self)
        co_return;
    if (include) {
        const RecentlyDeleted::Places places = RecentlyDeleted::loadPlaces();
        if (!places.isEmpty()) {
            m_songs.putBack(places);
            // A refresh that could not run brought nobody back: their places wait for the
            // next switch on instead of being lost.
            const QHash<QString, Memo> &held = m_songs.memos();
            RecentlyDeleted::keepPlacesNotYetBack(places, QSet<QString>(held.keyBegin(), held.keyEnd()));
        }
        // The memos coming back are not new arrivals.
        m_links.dropNewMemosSheet();
    }
    RecentlyDeleted::logSwitch(include, m_songs.allMemosCount(), m_includedDeletedCount);
}

RecentlyDeleted::Listing RecentlyDeletedModel::recentlyDeletedMemos() const
{
    const QSet<QString> rescued(m_rescued.ids.cbegin(), m_rescued.ids.cend());
    return RecentlyDeleted::listing(m_songs.allMemos(), rescued);
}

} // namespace vellory
