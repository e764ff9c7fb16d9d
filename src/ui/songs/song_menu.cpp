/*
 * Builds the right-click menu of one song from the state of the models at the moment of the call.
 * The small helpers make dividers, actions and submenus, and songMenuItems() strings them
 * together, leaving out entries that don't apply. Nothing is changed while building: each action
 * carries the model pointer and the ids it needs, and calls the model when it is run.
 */
#include "ui/songs/song_menu.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/song_colours.h"
#include "model/playing/playing_model.h"

namespace vellory {

namespace {

BrandMenuItem divider()
{
    BrandMenuItem item;
    item.kind = BrandMenuItem::Divider{};
    return item;
}

BrandMenuItem action(const QString &title, BrandIcon icon, std::function<void()> run)
{
    BrandMenuItem item;
    item.title = title;
    item.icon = std::move(icon);
    item.kind = BrandMenuItem::Action{std::move(run)};
    return item;
}

BrandMenuItem submenu(const QString &title, BrandIcon icon, QList<BrandMenuItem> items)
{
    BrandMenuItem item;
    item.title = title;
    item.icon = std::move(icon);
    // A submenu with nothing to choose is disabled: when there is no other song to combine with,
    // the list is empty and any_of gives false. This has to come before the items are moved away
    // below.
    item.enabled = std::any_of(items.cbegin(), items.cend(), [](const BrandMenuItem &i) { return i.enabled && !i.isDivider(); });
    item.kind = BrandMenuItem::Submenu{std::move(items)};
    return item;
}

} // namespace

BrandMenuItems songMenuItems(AppModel &model, const QUuid &songID)
{
    const QList<Song> &songs = model.songs().state().songs;
    if (std::none_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == songID; }))
        return {};
    // The actions run after this function has returned, so they capture this pointer and copied
    // ids, never the function's references. The model must outlive the menu.
    AppModel *m = &model;
    const QList<Memo> memos = model.songs().memosOfSong(songID);
    const bool hasMemos = !memos.isEmpty();
    const bool finished = model.finish().isFinished(songID);

    BrandMenuItems items;
    items.append(action(QStringLiteral("Rename"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle), [m, songID] {
        m->openSong(songID, true);
        m->songs().setRenamingSongID(songID);
    }));
    QList<BrandMenuItem> targets;
    for (const SongsModel::SidebarItem &entry : model.songs().sidebarItems()) {
        // A song can't be combined with itself, and Loose ideas isn't offered as a target.
        if (entry.id == songID || entry.id == SongsModel::looseIdeasID())
            continue;
        const QUuid into = entry.id;
        // combineSongs() takes this song first and the chosen one second. Both are QUuids, so the
        // compiler wouldn't notice a swap.
        targets.append(action(entry.name, BrandIcon::colourDot(songColour(model.songsPage().songColour(into))),
                              [m, songID, into] { m->songsPage().combineSongs(songID, into); }));
    }
    items.append(submenu(QStringLiteral("Combine with"),
                         BrandIcon::symbol(QStringLiteral("arrow.triangle.merge"), IconMove::nudge), targets));
    // Added only if an entry of this group follows. For an unfinished song without memos, Combine
    // with is followed directly by the divider above Break up song, not by two dividers.
    if (hasMemos || finished)
        items.append(divider());
    if (hasMemos)
        items.append(action(QStringLiteral("Export song"), BrandIcon::symbol(QStringLiteral("square.and.arrow.up"), IconMove::lift),
                            [m, songID] { m->playing().askExport(songID); }));
    if (finished)
        items.append(action(QStringLiteral("Mark not finished"), BrandIcon::symbol(QStringLiteral("flag.slash"), IconMove::wiggle),
                            [m, songID] { m->finish().markNotFinished(songID); }));
    items.append(divider());
    items.append(action(QStringLiteral("Break up song"), BrandIcon::symbol(QStringLiteral("scissors"), IconMove::wiggle),
                        [m, songID] { m->songsPage().breakUpSong(songID); }));
    items.append(divider());
    QList<BrandMenuItem> colours;
    for (const SongColour colour : allSongColours())
        colours.append(action(title(colour), BrandIcon::colourDot(songColour(colour)),
                              [m, songID, colour] { m->songsPage().setPickedColour(colour, songID); }));
    colours.append(divider());
    // Passing no colour takes the pick off, as a click on the picked swatch does in the colour
    // picker.
    colours.append(action(QStringLiteral("Automatic"), BrandIcon::colourDot(std::nullopt),
                          [m, songID] { m->songsPage().setPickedColour(std::nullopt, songID); }));
    items.append(submenu(QStringLiteral("Colour"), BrandIcon::symbol(QStringLiteral("paintpalette"), IconMove::pop), colours));
    items.append(action(QStringLiteral("Song settings…"), BrandIcon::symbol(QStringLiteral("gearshape"), IconMove::pop),
                        [m, songID] { m->songsPage().openSongSettings(songID); }));
    if (hasMemos) {
        items.append(divider());
        // The ids are gathered while the menu is built, so a memo that joins the song while it is
        // open isn't removed. The hasMemos check means the set is never empty.
        QSet<QString> ids;
        for (const Memo &memo : memos)
            ids.insert(memo.id);
        BrandMenuItem remove = action(QStringLiteral("Remove from Vellory"), BrandIcon::broom(), [m, ids] { m->songsPage().removeOrAsk(ids); });
        remove.shortcut = QStringLiteral("Delete");
        remove.destructive = true;
        items.append(remove);
    }
    return items;
}

} // namespace vellory
