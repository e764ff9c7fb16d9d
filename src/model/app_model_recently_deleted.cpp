// Memos in Voice Memos' Recently Deleted: the question before the first sort, the
// looks-empty sheet's answers, the rule on every library read and the settings switch.
#include "library/recently_deleted.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"

#include <QPointer>

namespace vellory {

namespace {
const QString kIncludeKey = QLatin1String(RecentlyDeleted::kIncludeKey);
const QString kAskedKey = QLatin1String(RecentlyDeleted::kAskedKey);
} // namespace

QCoro::Task<> AppModel::askAboutRecentlyDeleted()
{
    const RecentlyDeleted::QuestionInputs inputs{m_recentlyDeletedCount, m_scanTotal, m_count, m_importOnly};
    if (RecentlyDeleted::questionShows(inputs, m_defaults)) {
        // The load waits for the answer.
        setShowingRecentlyDeleted(true);
        co_return;
    }
    co_await loadLibraryAndSongs();
}

void AppModel::answerRecentlyDeleted(bool include)
{
    m_defaults.setValue(kIncludeKey, include);
    m_defaults.setValue(kAskedKey, true);
    setShowingRecentlyDeleted(false);
    loadLibraryAndSongs();
}

void AppModel::digForGold()
{
    m_defaults.setValue(kIncludeKey, true);
    m_defaults.setValue(kAskedKey, true);
    setShowingLooksEmpty(false);
    // The scan counted the memos in Recently Deleted out; now they come in.
    setCount(m_scanTotal);
    loadLibraryAndSongs();
}

void AppModel::closeLooksEmpty()
{
    // The choice stays open: the next such launch asks again.
    setShowingLooksEmpty(false);
    if (!m_folder)
        return;
    m_libraryWatched = true;
    watchLibrary(*m_folder);
    startWatchingUse();
    startDeletedWarningTimer();
}

void AppModel::applyRecentlyDeletedRule(QList<Memo> &memos, const QSet<QString> &known)
{
    const RecentlyDeleted::RuleOutcome outcome = RecentlyDeleted::applyRule(memos, known, m_defaults);
    setRecentlyDeletedCount(int(outcome.recentlyDeletedCount));
    setEveryMemoDeleted(outcome.everyMemoDeleted);
    setIncludedDeletedCount(int(outcome.includedDeletedCount));
    setDeletedChipShows(outcome.deletedChipShows);
}

void AppModel::setAsideRecentlyDeleted()
{
    if (m_screen == Screen::greeting || m_sortWaiting)
        return;
    const bool include = m_defaults.boolValue(kIncludeKey);
    if (!include) {
        // The memos leave with the refresh; their songs are remembered for the way back.
        QSet<QString> ids;
        for (const Memo &memo : m_songs->allMemos())
            if (memo.recentlyDeleted)
                ids.insert(memo.id);
        RecentlyDeleted::recordPlaces(ids, m_songs->placesOfMemos(ids));
    }
    afterRecentlyDeletedSwitch(include);
}

QCoro::Task<> AppModel::afterRecentlyDeletedSwitch(bool include)
{
    QPointer<AppModel> self(this);
    co_await refreshLibrary(true, false, false);
    if (!self)
        co_return;
    if (include) {
        const RecentlyDeleted::Places places = RecentlyDeleted::loadPlaces();
        if (!places.isEmpty()) {
            m_songs->putBack(places);
            // A refresh that could not run brought nobody back: their places wait for the
            // next switch on instead of being lost.
            const QHash<QString, Memo> &held = m_songs->memos();
            RecentlyDeleted::keepPlacesNotYetBack(places, QSet<QString>(held.keyBegin(), held.keyEnd()));
        }
        if (m_showingNewMemos) {
            // The memos coming back are not new arrivals.
            setNewMemoIDs({});
            setNewMemoMatches({});
            m_newMemosPreview = false;
            setShowingNewMemos(false);
        }
    }
    RecentlyDeleted::logSwitch(include, m_songs->allMemosCount(), m_includedDeletedCount);
}

RecentlyDeleted::Listing AppModel::recentlyDeletedMemos() const
{
    const QSet<QString> rescued(m_rescued.ids.cbegin(), m_rescued.ids.cend());
    return RecentlyDeleted::listing(m_songs->allMemos(), rescued);
}

} // namespace vellory
