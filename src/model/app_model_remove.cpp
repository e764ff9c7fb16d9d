// Taking memos out of the app: the ids join the removed set (removed.json); nothing on
// disk is touched, and one undo step puts them back.
#include "model/app_model.h"

#include "model/takes/goodbits_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>

namespace vellory {

namespace {

// On unless the setting holds a plain false: a missing or odd value keeps asking.
bool askBeforeRemovingFrom(const Defaults &defaults)
{
    const QVariant value = defaults.value(QStringLiteral("askBeforeRemoving"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // A value kept as text turns the question off only when it reads exactly "false": "False" or
    // "0" keep asking.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == u"false")
            return false;
    }
    return true;
}

QString removedToastLine(qsizetype n)
{
    return n == 1 ? QStringLiteral("Removed 1 memo.") : QStringLiteral("Removed %1 memos.").arg(n);
}

} // namespace

void AppModel::removeOrAsk(const QSet<QString> &memoIDs)
{
    // Walking the library instead of the set keeps the ids in the library's order and drops those
    // that are no longer in it.
    QStringList kept;
    for (const Memo &memo : songs().allMemos())
        if (memoIDs.contains(memo.id))
            kept.append(memo.id);
    if (kept.isEmpty() || screen() != Screen::songs)
        return;
    if (askBeforeRemovingFrom(defaults())) {
        // Nothing is removed on this path. The request holds the ids, with a fresh uuid so that
        // asking twice about the same memos makes two distinct requests.
        setRemoveRequest(RemoveRequest{QUuid::createUuid(), kept});
        return;
    }
    removeFromApp(kept);
}

void AppModel::removeFromApp(const QStringList &memoIDs)
{
    const qsizetype n = memoIDs.size();
    if (n == 0)
        return;
    const QSet<QString> taken(memoIDs.cbegin(), memoIDs.cend());
    // Only an exact match counts as a whole song: removing all three memos of a song does,
    // removing those three and a loose one doesn't.
    bool wholeSong = false;
    for (const Song &song : songs().state().songs) {
        QSet<QString> ofSong;
        for (const Memo &memo : songs().memosOfSong(song.id))
            ofSong.insert(memo.id);
        if (!ofSong.isEmpty() && ofSong == taken) {
            wholeSong = true;
            break;
        }
    }
    // What undo brings back is read before the removal changes it.
    const QSet<QString> selection = songs().selectedMemoIDs();
    const bool wasTicking = ticking();
    const PageKey page = currentPage();

    goodBitsModel().removeMemos(memoIDs);
    // Read again after the removal, so that whatever removeMemos() did to the selection is kept.
    QSet<QString> left = songs().selectedMemoIDs();
    left.subtract(taken);
    songs().setSelectedMemoIDs(left);

    QPointer<AppModel> self(this);
    const QUuid token = songs().pushUndo([self, taken, selection, wasTicking, page] {
        if (!self)
            return;
        // Undo starts from the removed set as it stands then, so memos taken out by another step
        // stay out.
        QSet<QString> removed = self->songs().removedIDs();
        removed.subtract(taken);
        self->songs().setRemovedIDs(removed);
        // A QSet has no fixed order; sorting makes the same set give the same file.
        QStringList sorted(removed.cbegin(), removed.cend());
        std::sort(sorted.begin(), sorted.end());
        saveStateFile(sorted, QStringLiteral("removed.json"));
        self->refreshJunkReasons();
        // On another page the old ticks would belong to something the user isn't looking at.
        if (self->currentPage() == page) {
            self->songs().setSelectedMemoIDs(selection);
            self->setTicking(wasTicking);
        }
    });

    // The whole song is tested first, so a song of one memo is told as a song. Otherwise three
    // memos or more get the big-change card, and one or two the toast.
    if (wholeSong)
        tidyModel().tellBigChange(QStringLiteral("Song removed."), token);
    else if (n >= 3)
        tidyModel().tellBigChange(QStringLiteral("%1 memos removed.").arg(n), token);
    else
        showActionToast(removedToastLine(n), token);
    appLogger().log("Removed %{public}ld memos from Vellory", qint64(n));
}

} // namespace vellory
