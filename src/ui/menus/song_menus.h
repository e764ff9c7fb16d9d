#pragma once
#include "songs/song_colour.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

// What the shared song rows need of the app model. The app implements it over its model;
// tests use a fake.
class SongMenuModel
{
public:
    struct SongEntry
    {
        QUuid id;
        QString name;
    };
    virtual ~SongMenuModel() = default;
    // The songs list in sidebar order: the songs, then Loose ideas, always last.
    virtual QList<SongEntry> sidebarItems() const = 0;
    virtual std::optional<SongColour> songColour(const QUuid &songID) const = 0;
    // One undoable move; ends ticking and shows the "Moved to …" toast.
    virtual void moveMemos(const QSet<QString> &memoIDs, const QUuid &songID) = 0;
    // One undoable new song of the memos that exist, made the selected song.
    virtual void newSongFromMemos(const QSet<QString> &memoIDs) = 0;
    virtual std::optional<QUuid> selectedSongID() const = 0;
    virtual bool songExists(const QUuid &songID) const = 0;
    virtual bool ticking() const = 0;
    virtual void setTicking(bool on) = 0;
    virtual void openSong(const QUuid &songID, bool focus) = 0;
    virtual void setNewSongToName(const QUuid &songID) = 0;
    virtual void setRenamingSongID(const QUuid &songID) = 0;
    virtual void removeOrAsk(const QSet<QString> &memoIDs) = 0;
    virtual void linkMemos(const QSet<QString> &memoIDs) = 0;
};

// The rows every menu that moves or marks memos shares.
namespace song_menus {

BrandMenuItem starItem(bool starred, std::function<void()> action);
// "Move to" with its side menu: "New song", a divider, then the songs in sidebar order
// less `excluding`; the Loose ideas row has an empty colour dot.
BrandMenuItem moveToItem(SongMenuModel &model, const QSet<QString> &memoIDs, std::optional<QUuid> excluding);
void newSongAction(const QSet<QString> &memoIDs, SongMenuModel &model);
void removeAction(const QSet<QString> &memoIDs, SongMenuModel &model);
void linkAction(const QSet<QString> &memoIDs, SongMenuModel &model);
// The tick bar's "Move to": a menu of the one "Move to" row at the pointer, lit, its songs
// already showing beside it. `showingSong`: the song whose page is showing (left out).
QPointer<BrandMenuController> openMoveToMenu(SongMenuModel &model, const QSet<QString> &memoIDs,
                                            std::optional<QUuid> showingSong, QWidget *window);

} // namespace song_menus

} // namespace vellory
