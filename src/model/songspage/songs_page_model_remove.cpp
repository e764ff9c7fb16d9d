// Taking memos out of the app: the ids join the removed set (removed.json); nothing on
// disk is touched, and one undo step puts them back.
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"

#include "model/map_state.h"
#include "model/remove_texts.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "study/memo_marks.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "model/listening/listening_model.h"

#include <QPointer>

namespace vellory {

namespace {

// The removed memos' blocks leave every demo, demos left empty go; gives the undo that
// saves the former marks back, or nothing when no demo used them.
std::function<void()> dropRemovedFromDemos(AppModel &model, const QSet<QString> &memoIDs)
{
    MemoMarks &marks = model.study().marks();
    const MarksFile before = marks.file();
    MarksFile after = before;
    bool used = false;
    for (Demo &demo : after.demos)
        used |= demo.blocks.removeIf([&](const DemoBlock &block) { return memoIDs.contains(block.memoID); }) > 0;
    if (!used)
        return {};
    after.demos.removeIf([](const Demo &demo) { return demo.blocks.isEmpty(); });
    marks.save(after);
    QPointer<AppModel> weak(&model);
    return [weak, before] {
        if (weak)
            weak->study().marks().save(before);
    };
}

} // namespace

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

void AppModel::removeOrAsk(const QSet<QString> &memoIDs)
{
    QStringList kept;
    for (const Memo &memo : songs().allMemos())
        if (memoIDs.contains(memo.id))
            kept.append(memo.id);
    if (kept.isEmpty() || screen() != Screen::songs)
        return;
    ++removeCallsOnSongs();
    if (askBeforeRemovingSetting(defaults())) {
        ++removeRequestsRaised();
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
    const QSet<QString> selection = songs().selectedMemoIDs();
    const bool wasTicking = m_memoListArea->ticking();
    const PageKey page = currentPage();

    goodBitsModel().removeMemos(memoIDs);
    QSet<QString> left = songs().selectedMemoIDs();
    left.subtract(taken);
    songs().setSelectedMemoIDs(left);
    const std::function<void()> demosBack = dropRemovedFromDemos(*this, taken);
    MapState::shared().refresh(*this);

    QPointer<AppModel> self(this);
    const QUuid token = songs().pushUndo([self, taken, selection, wasTicking, page, demosBack] {
        if (!self)
            return;
        if (demosBack)
            demosBack();
        QSet<QString> removed = self->songs().removedIDs();
        removed.subtract(taken);
        self->songs().setRemovedIDs(removed);
        QStringList sorted(removed.cbegin(), removed.cend());
        std::sort(sorted.begin(), sorted.end());
        saveStateFile(sorted, QStringLiteral("removed.json"));
        self->listening().refreshJunkReasons();
        if (self->currentPage() == page) {
            self->songs().setSelectedMemoIDs(selection);
            self->memoListArea().setTicking(wasTicking);
        }
        MapState::shared().refresh(*self);
    });

    if (wholeSong)
        tidyModel().tellBigChange(QStringLiteral("Song removed."), token);
    else if (n >= 3)
        tidyModel().tellBigChange(QStringLiteral("%1 memos removed.").arg(n), token);
    else
        m_cornerCards->showActionToast(removedToastText(int(n)), token);
    appLogger().log("Removed %{public}ld memos from Vellory", qint64(n));
}

} // namespace vellory
