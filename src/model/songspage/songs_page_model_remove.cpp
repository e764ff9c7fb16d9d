// Taking memos out of the app: the ids join the removed set (removed.json); nothing on
// disk is touched, and one undo step puts them back.
#include "model/songspage/songs_page_model.h"

#include "model/remove_texts.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>

namespace vellory {

// A process-wide tally handed out by reference, so a caller can read it or set it back. Requests
// stopped by the guards in removeOrAsk are not counted.
int &removeCallsOnSongs()
{
    static int calls = 0;
    return calls;
}

int &removeRequestsRaised()
{
    static int raised = 0;
    return raised;
}

// Ids that match no known memo drop out here, and the rest take the order of allMemos rather than
// that of the set. Depending on the setting, the memos are removed at once or a request is raised
// under a fresh id, so two requests for the same memos still differ.
void SongsPageModel::removeOrAsk(const QSet<QString> &memoIDs)
{
    QStringList kept;
    for (const Memo &memo : m_songs.allMemos())
        if (memoIDs.contains(memo.id))
            kept.append(memo.id);
    if (kept.isEmpty() || m_links.screen() != Screen::songs)
        return;
    ++removeCallsOnSongs();
    if (askBeforeRemovingSetting(m_defaults)) {
        ++removeRequestsRaised();
        setRemoveRequest(RemoveRequest{QUuid::createUuid(), kept});
        return;
    }
    removeFromApp(kept);
}

void SongsPageModel::removeFromApp(const QStringList &memoIDs)
{
    const qsizetype n = memoIDs.size();
    if (n == 0)
        return;
    const QSet<QString> taken(memoIDs.cbegin(), memoIDs.cend());
    bool wholeSong = false;
    // Only an exact match counts as a whole song: with a song of a and b, taking {a, b} says "Song
    // removed.", while {a, b, c} says "3 memos removed.". An empty song never matches.
    for (const Song &song : m_songs.state().songs) {
        QSet<QString> ofSong;
        for (const Memo &memo : m_songs.memosOfSong(song.id))
            ofSong.insert(memo.id);
        if (!ofSong.isEmpty() && ofSong == taken) {
            wholeSong = true;
            break;
        }
    }
    // Read before the steps below change them, because the undo puts these values back.
    const QSet<QString> selection = m_songs.selectedMemoIDs();
    const bool wasTicking = m_links.ticking();
    const PageKey page = m_links.currentPage();

    m_links.dropFromGoodBits(memoIDs);
    QSet<QString> left = m_songs.selectedMemoIDs();
    left.subtract(taken);
    m_songs.setSelectedMemoIDs(left);
    const std::function<void()> demosBack = m_links.dropFromDemos(taken);
    m_links.refreshMap();

    // The undo step can outlive this model, so it holds a guarded pointer and does nothing once
    // the model is gone.
    QPointer<SongsPageModel> self(this);
    const QUuid token = m_songs.pushUndo([self, taken, selection, wasTicking, page, demosBack] {
        if (!self)
            return;
        if (demosBack)
            demosBack();
        QSet<QString> removed = self->m_songs.removedIDs();
        removed.subtract(taken);
        self->m_songs.setRemovedIDs(removed);
        QStringList sorted(removed.cbegin(), removed.cend());
        // A set has no fixed order; sorting keeps the saved list the same for the same ids.
        std::sort(sorted.begin(), sorted.end());
        saveStateFile(sorted, QStringLiteral("removed.json"));
        self->m_links.refreshJunkReasons();
        // Selection and ticking return only if the user is still on the page the memos were
        // removed from; elsewhere they would overwrite that page's own selection.
        if (self->m_links.currentPage() == page) {
            self->m_songs.setSelectedMemoIDs(selection);
            self->m_links.setTicking(wasTicking);
        }
        self->m_links.refreshMap();
    });

    if (wholeSong)
        m_links.tellBigChange(QStringLiteral("Song removed."), token);
    else if (n >= 3)
        m_links.tellBigChange(QStringLiteral("%1 memos removed.").arg(n), token);
    else
        m_links.showActionToast(removedToastText(int(n)), token);
    appLogger().log("Removed %{public}ld memos from Vellory", qint64(n));
}

} // namespace vellory
