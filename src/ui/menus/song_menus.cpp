/*
 * Builds the menu rows that star and move memos, and carries out the actions behind them through
 * the SongMenuModel interface. Rows keep a plain pointer to the model, so it must outlive any menu
 * made from them, while the memo IDs are copied in and do not follow later changes to the
 * selection. Opening the standalone move menu reuses the same row as the other menus.
 */
#include "ui/menus/song_menus.h"

#include "songs/song_pages.h"

#include <QColor>

namespace vellory::song_menus {

BrandMenuItem starItem(bool starred, std::function<void()> action)
{
    return BrandMenuItem::action(starred ? QStringLiteral("Unstar") : QStringLiteral("Star"), BrandIcon::star(starred),
                                 std::move(action));
}

BrandMenuItem moveToItem(SongMenuModel &model, const QSet<QString> &memoIDs, std::optional<QUuid> excluding)
{
    SongMenuModel *m = &model;
    BrandMenuItems side;
    BrandMenuItem newSong =
        BrandMenuItem::action(QStringLiteral("New song"), BrandIcon::cassettePlus(), [m, memoIDs] { newSongAction(memoIDs, *m); });
    newSong.celebrates = true;
    side.append(newSong);
    side.append(BrandMenuItem::divider());
    for (const SongMenuModel::SongEntry &song : model.sidebarItems()) {
        if (excluding && song.id == *excluding)
            continue;
        std::optional<QColor> dot;
        // Loose ideas skips the colour lookup; a song without a colour likewise keeps an empty
        // dot.
        if (song.id != SongPages::looseIdeasID()) {
            if (const std::optional<SongColour> colour = model.songColour(song.id))
                dot = QColor::fromRgb(srgbValue(*colour));
        }
        const QUuid id = song.id;
        side.append(BrandMenuItem::action(song.name, BrandIcon::colourDot(dot), [m, memoIDs, id] { m->moveMemos(memoIDs, id); }));
    }
    return BrandMenuItem::submenu(QStringLiteral("Move to"),
                                  BrandIcon::symbol(QStringLiteral("tray.and.arrow.down"), IconMove::dip), side);
}

void newSongAction(const QSet<QString> &memoIDs, SongMenuModel &model)
{
    // Creating a song returns nothing, so success is read from the selection: it must differ from
    // the one noted here and name a song that exists.
    const std::optional<QUuid> before = model.selectedSongID();
    model.newSongFromMemos(memoIDs);
    const std::optional<QUuid> song = model.selectedSongID();
    // None of the memos left: no song was made, and the song selected before is not renamed.
    if (!song || song == before || !model.songExists(*song))
        return;
    // Ticking ends before the new song's page opens; the song is then marked as the one to name
    // and put into renaming.
    if (model.ticking())
        model.setTicking(false);
    model.openSong(*song, true);
    model.setNewSongToName(*song);
    model.setRenamingSongID(*song);
}

// Whether to ask before removing is left to the model.
void removeAction(const QSet<QString> &memoIDs, SongMenuModel &model) { model.removeOrAsk(memoIDs); }

void linkAction(const QSet<QString> &memoIDs, SongMenuModel &model) { model.linkMemos(memoIDs); }

QPointer<BrandMenuController> openMoveToMenu(SongMenuModel &model, const QSet<QString> &memoIDs,
                                            std::optional<QUuid> showingSong, QWidget *window)
{
    BrandMenuItem row = moveToItem(model, memoIDs, showingSong);
    // Callers must be ready for a null pointer, returned when the row has no side menu to show.
    if (!row.isSubmenu())
        return nullptr;
    return BrandMenuController::open({row}, window, 0, BrandMenuController::pointerSource());
}

} // namespace vellory::song_menus
