/*
 * Turns clicks on memos into ticks, ranges and the ticking mode, and carries out moves and new
 * songs for a set of memos. The ticks themselves are the selected ids in SongsModel, while the
 * mode and the range anchor live in the memo list area, so the methods here have to keep the two
 * in step. Click times are kept as well, so that a double click can be judged by the state before
 * its clicks.
 */
#include "model/ticks/memo_ticks.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "songs/songs_model.h"

namespace vellory {

namespace {
constexpr qint64 kMemoTicksClearedQuietMs = 400;
constexpr qint64 kMemoTicksDoubleClickSlackMs = 100;
} // namespace

QString movedToastText(int count, const QString &song)
{
    // The count goes in first, then the word and the song name in a single pass, so a "%1" inside
    // a song name is left as it is.
    return QStringLiteral("%1 %2 moved to %3.").arg(count).arg(count == 1 ? u"memo" : u"memos", song);
}

// There is one MemoTicks per model, made on first use and owned by the model as its child.
MemoTicks &MemoTicks::of(AppModel &model)
{
    if (auto *kept = model.findChild<MemoTicks *>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    return *new MemoTicks(model);
}

MemoTicks::MemoTicks(AppModel &model) : QObject(&model), m_model(model) {}

void MemoTicks::noteTickClick()
{
    assertMainThread();
    m_lastTickClick = TickClickAt{m_model.clock().now(), m_model.memoListArea().ticking()};
}

bool MemoTicks::tickClick(const QString &memoID, const QStringList &list, bool onBox, Modifiers modifiers)
{
    assertMainThread();
    // Has to come before any change below, as it records whether ticking was on when the click
    // arrived.
    noteTickClick();
    SongsModel &songs = m_model.songs();
    if (modifiers.shift) {
        std::optional<QString> anchor = m_model.memoListArea().tickAnchor();
        // Outside ticking mode, a memo that is merely selected can serve as the start of the
        // range.
        if (!anchor && !m_model.memoListArea().ticking() && !songs.selectedMemoIDs().isEmpty())
            anchor = *songs.selectedMemoIDs().cbegin();
        // Both ends must be in `list`; if either is missing, the shift click falls through and
        // toggles the one memo.
        const qsizetype from = anchor ? list.indexOf(*anchor) : -1;
        const qsizetype to = list.indexOf(memoID);
        if (from >= 0 && to >= 0) {
            QSet<QString> range;
            // The range includes both ends and runs either way: in a, b, c, d with the anchor at
            // d, a shift click on b ticks b, c and d.
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                range.insert(list[i]);
            // Existing ticks are kept only in ticking mode; otherwise the range replaces the plain
            // selection.
            if (m_model.memoListArea().ticking())
                range.unite(songs.selectedMemoIDs());
            songs.setSelectedMemoIDs(range);
            m_model.memoListArea().setTicking(true);
            m_model.memoListArea().setTickAnchor(memoID);
            return true;
        }
    }
    // A plain click outside ticking mode returns false with the selection untouched, but still
    // sets the anchor for a later shift click.
    if (!modifiers.shift && !modifiers.command && !onBox && !m_model.memoListArea().ticking()) {
        m_model.memoListArea().setTickAnchor(memoID);
        return false;
    }
    toggleTick(memoID);
    // Unticking a memo leaves the anchor where it was.
    if (songs.selectedMemoIDs().contains(memoID))
        m_model.memoListArea().setTickAnchor(memoID);
    return true;
}

void MemoTicks::toggleTick(const QString &memoID)
{
    assertMainThread();
    SongsModel &songs = m_model.songs();
    QSet<QString> ids = songs.selectedMemoIDs();
    if (!ids.remove(memoID))
        ids.insert(memoID);
    songs.setSelectedMemoIDs(ids);
    // Unticking the last memo also ends ticking mode.
    m_model.memoListArea().setTicking(!ids.isEmpty());
}

bool MemoTicks::untickOnDoubleClick(int doubleClickMs)
{
    assertMainThread();
    const QDateTime now = m_model.clock().now();
    // The clicks of a double click may have unticked the last memo and ended the mode, so the
    // state noted at the last click counts too. With a doubleClickMs of 400, that click must be
    // less than 500 ms old.
    const bool recent = m_lastTickClick && m_lastTickClick->wasTicking
                        && m_lastTickClick->at.msecsTo(now) < doubleClickMs + kMemoTicksDoubleClickSlackMs;
    if (!recent && !m_model.memoListArea().ticking())
        return false;
    m_model.memoListArea().clearTicks();
    m_lastTickClick.reset();
    m_ticksClearedAt = now;
    return true;
}

// True for less than 400 ms after untickOnDoubleClick cleared the ticks; tapBackground does not
// start this period.
bool MemoTicks::justCleared() const
{
    return m_ticksClearedAt && m_ticksClearedAt->msecsTo(m_model.clock().now()) < kMemoTicksClearedQuietMs;
}

void MemoTicks::tickAllOnScreen()
{
    assertMainThread();
    if (m_listOnScreen.isEmpty())
        return;
    m_model.songs().setSelectedMemoIDs(QSet<QString>(m_listOnScreen.cbegin(), m_listOnScreen.cend()));
    m_model.memoListArea().setTicking(true);
}

void MemoTicks::tapBackground()
{
    assertMainThread();
    m_model.memoListArea().clearTicks();
    m_model.setDetail(std::nullopt);
    m_lastTickClick.reset();
}

void MemoTicks::moveMemos(const QSet<QString> &memoIDs, const QUuid &songID, bool wording)
{
    assertMainThread();
    // No token means the move did not go through, so ticking mode stays on and no toast appears.
    const std::optional<QUuid> token = m_model.songs().moveMemosToSong(memoIDs, songID);
    if (!token)
        return;
    m_model.memoListArea().setTicking(false);
    const bool loose = songID == SongsModel::looseIdeasID();
    const QString name = loose ? QStringLiteral("Loose ideas") : m_model.songs().songName(songID);
    const int count = int(memoIDs.size());
    QString text;
    if (wording)
        text = movedToastText(count, name);
    else if (count == 1)
        text = QStringLiteral("Moved to %1.").arg(name);
    else
        text = QStringLiteral("Moved %1 memos to %2.").arg(count).arg(name);
    // The token ties the toast to the move's undo step; for Loose ideas no song is passed along.
    m_model.cornerCards().showActionToast(text, token, loose ? std::nullopt : std::optional<QUuid>(songID));
}

void MemoTicks::newSongFromMemos(const QSet<QString> &memoIDs, bool openToName)
{
    assertMainThread();
    const std::optional<std::pair<QUuid, QUuid>> made = m_model.songs().makeSong(memoIDs);
    if (!made)
        return;
    const auto [song, token] = *made;
    m_model.memoListArea().setTicking(false);
    const QString name = m_model.songs().songName(song);
    const int count = int(memoIDs.size());
    const QString text = count == 1 ? QStringLiteral("New song: %1.").arg(name)
                                    : QStringLiteral("New song: %1, with %2 memos.").arg(name).arg(count);
    m_model.cornerCards().showActionToast(text, token, song);
    if (!openToName)
        return;
    // Reached only when the caller wants the song named at once; otherwise the toast is the last
    // step and the current page stays open.
    m_model.openSong(song, false);
    m_model.songsPage().setNewSongToName(song);
    m_model.songs().setRenamingSongID(song);
}

} // namespace vellory
