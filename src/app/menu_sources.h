#pragma once
#include "ui/menus/part_menu.h"
#include "ui/menus/song_menus.h"

namespace vellory {

class AppModel;

// The song rows' view of the app model: moving and the new song through the songs model,
// the name waiting, removing and linking through the app model's own operations.
class AppSongMenuModel : public SongMenuModel
{
public:
    explicit AppSongMenuModel(AppModel &model) : m_model(model) {}

    QList<SongEntry> sidebarItems() const override;
    std::optional<SongColour> songColour(const QUuid &songID) const override;
    void moveMemos(const QSet<QString> &memoIDs, const QUuid &songID) override;
    void newSongFromMemos(const QSet<QString> &memoIDs) override;
    std::optional<QUuid> selectedSongID() const override;
    bool songExists(const QUuid &songID) const override;
    bool ticking() const override;
    void setTicking(bool on) override;
    void openSong(const QUuid &songID, bool focus) override;
    void setNewSongToName(const QUuid &songID) override;
    void setRenamingSongID(const QUuid &songID) override;
    void removeOrAsk(const QSet<QString> &memoIDs) override;
    void linkMemos(const QSet<QString> &memoIDs) override;

private:
    AppModel &m_model;
};

} // namespace vellory
