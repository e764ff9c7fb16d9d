/*
 * Builds the item list for a clicked memo, with the targets and the star worked out once while the
 * menu is built and copied into the actions. Rename, "What fits this?" and Info act on the clicked
 * memo alone; the star, part, move, seen, link and remove items get the whole target set. The
 * actions written here hold the model weakly and do nothing if it has gone by the time they are
 * picked. The move item draws on one song source kept per model.
 */
#include "app/memo_menu.h"

#include "app/menu_bar_state.h"
#include "app/menu_sources.h"
#include "app/wording.h"
#include "app/page_guard.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"
#include "songs/songs_model.h"
#include "ui/menus/part_menu.h"
#include "ui/menus/song_menus.h"
#include "ui/newmemos/new_memo_marks.h"

#include <QPointer>

namespace vellory {

namespace {

// The song rows' source lives as long as the model the menus were built over.
class MemoMenuSource : public QObject
{
public:
    explicit MemoMenuSource(AppModel &model) : QObject(&model), menu(model)
    {
        // appSongMenuModel searches for this exact name; if the two differed, each call would add
        // another source to the model.
        setObjectName(QStringLiteral("memoMenuSource"));
    }
    AppSongMenuModel menu;
};

} // namespace

SongMenuModel &appSongMenuModel(AppModel &model)
{
    // Found by name: the class has no meta-object of its own to be told apart by.
    if (auto *kept = dynamic_cast<MemoMenuSource *>(
            model.findChild<QObject *>(QStringLiteral("memoMenuSource"), Qt::FindDirectChildrenOnly)))
        return kept->menu;
    // The first call for this model lands here. The constructor makes the source a child of the
    // model, which therefore owns and deletes it, and later calls find it by name.
    return (new MemoMenuSource(model))->menu;
}

QSet<QString> memoMenuTargets(AppModel &model, const Memo &memo)
{
    const QSet<QString> &selected = model.songs().selectedMemoIDs();
    // With a, b and c selected, a click on b gives all three; a click on d gives d alone and
    // leaves the selection as it was.
    return selected.contains(memo.id) ? selected : QSet<QString>{memo.id};
}

BrandMenuItems memoMenuItems(AppModel &model, const Memo &memo, const std::optional<QUuid> &song, bool away)
{
    QPointer<AppModel> weak(&model);
    const QSet<QString> targets = memoMenuTargets(model, memo);
    const QString id = memo.id;
    // The clicked memo's star decides for the whole set: if it is starred and two other targets
    // are not, picking the item sets all three to unstarred. The captured value also keeps the
    // action in line with the label shown.
    const bool starred = model.relations().takesModel().hasBestTakeStar(id);
    BrandMenuItems items;

    items.append(BrandMenuItem::action(QStringLiteral("Rename"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                [weak, id, away] {
                                    if (!weak)
                                        return;
                                    // The page is looked up when the item is picked, not when the
                                    // menu is built, so a memo moved in between opens the song
                                    // that holds it now.
                                    if (away) {
                                        // The first song that holds it, else Loose ideas.
                                        QUuid page = SongsModel::looseIdeasID();
                                        for (const Song &song : weak->songs().state().songs)
                                            if (song.memoIDs.contains(id)) {
                                                page = song.id;
                                                break;
                                            }
                                        weak->openSong(page, false);
                                    }
                                    if (weak->songs().renamingMemoID() != id)
                                        weak->songs().setRenamingMemoID(id);
                                }));
    items.append(song_menus::starItem(starred, [weak, targets, starred] {
        if (weak)
            weak->relations().takesModel().setStarred(!starred, targets);
    }));
    // Parts are offered only inside an ordinary song; a row with no song, in Loose ideas or on a
    // special page gets no Part item.
    if (song && *song != SongsModel::looseIdeasID() && !SongsModel::specialPageIDs().contains(*song)) {
        const BrandMenuItems parts = yourPartsMenuItems({}, [weak, targets](const QString &part) {
            if (weak)
                weak->songParts().setPart(part, targets);
        }, partMenuSource(model));
        items.append(BrandMenuItem::submenu(
            QStringLiteral("Part"), BrandIcon::symbol(QStringLiteral("music.quarternote.3"), IconMove::pop), parts));
    }
    items.append(song_menus::moveToItem(appSongMenuModel(model), targets, song));
    items.append(BrandMenuItem::action(QStringLiteral("What fits this?"), BrandIcon::magnifierQuestion(), [weak, id] {
        if (!weak)
            return;
        weak->relations().setWhatFitsFor(id);
        weak->setDetail(Detail::memo(id));
    }));
    const QSet<QString> unseen = model.newMemos().unseenIDs();
    // One unseen target is enough: with three targets of which one is unseen, the item appears and
    // is given all three.
    if (std::any_of(targets.cbegin(), targets.cend(), [&](const QString &t) { return unseen.contains(t); }))
        items.append(markAsSeenItem(targets, [weak](const QSet<QString> &ids) {
            if (weak)
                weak->newMemos().markSeen(ids);
        }));
    // A link needs two memos, so a single target gets neither the divider nor the item. The words
    // and the enabled state come from the same plan; a plan that is not enabled still shows its
    // words, greyed out.
    if (targets.size() >= 2) {
        items.append(BrandMenuItem::divider());
        const LinkButton plan = model.relations().linkPlanLabel(targets);
        BrandMenuItem link = BrandMenuItem::action(plan.words, BrandIcon::symbol(QStringLiteral("link"), IconMove::nudge),
                                            [weak, targets] {
                                                if (weak)
                                                    weak->relations().linkMemos(targets);
                                            });
        link.enabled = plan.enabled;
        items.append(link);
    }
    items.append(BrandMenuItem::divider());
    BrandMenuItem info = BrandMenuItem::action(QStringLiteral("Info"), BrandIcon::symbol(QStringLiteral("info.circle"), IconMove::pop),
                                        [weak, id] {
                                            // Checked at the pick, since the screen can change or
                                            // input become blocked after the menu was built.
                                            if (weak && weak->screen() == Screen::songs && !inputBlocked(*weak))
                                                weak->setDetail(Detail::memo(id));
                                        });
    info.shortcut = QStringLiteral("Ctrl+I");
    items.append(info);
    // The Delete key in memo_keys.cpp ends in the same removeOrAsk but passes the selection, while
    // this item passes its targets, which may be one unselected memo.
    BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Remove from Vellory"), BrandIcon::broom(), [weak, targets] {
        if (weak)
            weak->songsPage().removeOrAsk(targets);
    });
    remove.shortcut = QStringLiteral("Delete");
    remove.destructive = true;
    items.append(remove);
    return items;
}

} // namespace vellory
