/*
 * Builds the song menus against an in-memory model that writes down the calls it gets, so the
 * tests can check the rows and the exact order of calls a pick makes. Most actions are run
 * straight from the item's variant with no menu open; only the last test opens one and checks
 * where it stands. The rows act on the model as it is when they run, so a test can change the fake
 * between picks.
 */
#include "menu_test_support.h"
#include "songs/song_pages.h"
#include "ui/menus/song_menus.h"

namespace vellory::test {
namespace {

// Most calls are only noted in `calls`; the ones that also change state are newSongFromMemos and
// setTicking. Songs are noted by name, because their ids are random.
struct FakeSongs : SongMenuModel
{
    QList<SongEntry> songs;
    QMap<QUuid, SongColour> colours;
    QStringList calls;
    std::optional<QUuid> selected;
    bool makesSong = true;
    bool tick = true;

    QList<SongEntry> sidebarItems() const override { return songs; }
    std::optional<SongColour> songColour(const QUuid &id) const override
    {
        return colours.contains(id) ? std::optional(colours[id]) : std::nullopt;
    }
    void moveMemos(const QSet<QString> &ids, const QUuid &id) override
    {
        calls << QStringLiteral("move %1 to %2").arg(ids.size()).arg(nameOf(id));
    }
    void newSongFromMemos(const QSet<QString> &ids) override
    {
        calls << QStringLiteral("new song of %1").arg(ids.size());
        // With makesSong off, the call is noted but the list and the selection stay as they were,
        // as when no song could be made. A song that is made goes to the front, which moves the
        // others down by one.
        if (makesSong) {
            selected = QUuid::createUuid();
            songs.prepend({*selected, "New song"});
        }
    }
    std::optional<QUuid> selectedSongID() const override { return selected; }
    // Relies on nameOf giving an empty string for an unknown id, so a song in this fake needs a
    // name to count as existing.
    bool songExists(const QUuid &id) const override { return !nameOf(id).isEmpty(); }
    bool ticking() const override { return tick; }
    void setTicking(bool on) override { tick = on, calls << QStringLiteral("ticking %1").arg(on); }
    void openSong(const QUuid &id, bool focus) override { calls << QStringLiteral("open %1 %2").arg(nameOf(id)).arg(focus); }
    void setNewSongToName(const QUuid &id) override { calls << "to name " + nameOf(id); }
    void setRenamingSongID(const QUuid &id) override { calls << "rename " + nameOf(id); }
    void removeOrAsk(const QSet<QString> &ids) override { calls << QStringLiteral("remove %1").arg(ids.size()); }
    void linkMemos(const QSet<QString> &ids) override { calls << QStringLiteral("link %1").arg(ids.size()); }
    QString nameOf(const QUuid &id) const
    {
        for (const SongEntry &s : songs)
            if (s.id == id)
                return s.name;
        return {};
    }
};

class SongMenus : public MenuTest
{
protected:
    FakeSongs withSongs(int count)
    {
        FakeSongs fake;
        for (int i = 0; i < count; ++i)
            fake.songs.append({QUuid::createUuid(), QStringLiteral("Song %1").arg(i + 1)});
        // Comes last and has the fixed id from SongPages, not a random one.
        fake.songs.append({SongPages::looseIdeasID(), QStringLiteral("Loose ideas")});
        return fake;
    }
    static QStringList titles(const BrandMenuItems &rows)
    {
        QStringList out;
        for (const BrandMenuItem &r : rows)
            out << (r.isDivider() ? QStringLiteral("—") : r.title);
        return out;
    }
};

TEST_F(SongMenus, StarReadsByState)
{
    EXPECT_EQ(song_menus::starItem(false, {}).title, "Star");
    // The icon shows what the pick will do: it is slashed when the memo already has its star.
    EXPECT_FALSE(song_menus::starItem(false, {}).icon.slashed());
    EXPECT_EQ(song_menus::starItem(true, {}).title, "Unstar");
    EXPECT_TRUE(song_menus::starItem(true, {}).icon.slashed());
}

TEST_F(SongMenus, MoveToListsSongsLessTheExcludedOne)
{
    // Even with no songs, the list offers a new song and the loose ideas.
    FakeSongs none = withSongs(0);
    EXPECT_EQ(titles(song_menus::moveToItem(none, {"m1"}, std::nullopt).submenuItems()),
              (QStringList{"New song", "—", "Loose ideas"}));
    FakeSongs three = withSongs(3);
    three.colours[three.songs[0].id] = SongColour::teal;
    // Leaves out "Song 2", so the side list holds "Song 1" at 2, "Song 3" at 3 and "Loose ideas"
    // at 4, after "New song" and the divider. Only "Song 1" was given a colour.
    const BrandMenuItem row = song_menus::moveToItem(three, {"m1"}, three.songs[1].id);
    EXPECT_TRUE(row.enabled);
    const BrandMenuItems side = row.submenuItems();
    EXPECT_EQ(titles(side), (QStringList{"New song", "—", "Song 1", "Song 3", "Loose ideas"}));
    EXPECT_TRUE(side[0].celebrates);
    EXPECT_EQ(side[2].icon.colour(), QColor(0x0F7C86));
    EXPECT_FALSE(side[4].icon.colour()) << "Loose ideas has an empty dot";
}

TEST_F(SongMenus, FindFieldFromFourteenRows)
{
    // Besides the divider, eleven songs make 13 rows with "New song" and "Loose ideas", and twelve
    // make 14. The two lists stand on either side of the limit.
    FakeSongs eleven = withSongs(11), twelve = withSongs(12);
    EXPECT_FALSE(BrandMenuController::searchable(song_menus::moveToItem(eleven, {"m1"}, std::nullopt).submenuItems()));
    EXPECT_TRUE(BrandMenuController::searchable(song_menus::moveToItem(twelve, {"m1"}, std::nullopt).submenuItems()));
}

TEST_F(SongMenus, PickingASongMovesAndNewSongOpensItForNaming)
{
    FakeSongs fake = withSongs(2);
    const BrandMenuItems side = song_menus::moveToItem(fake, {"m1", "m2"}, std::nullopt).submenuItems();
    // Row 3 is "Song 2": "New song" is 0, the divider 1 and "Song 1" 2.
    std::get<BrandMenuItem::Action>(side[3].kind).run();
    EXPECT_EQ(fake.calls, QStringList{"move 2 to Song 2"});
    fake.calls.clear();
    std::get<BrandMenuItem::Action>(side[0].kind).run();
    // The order is part of the check: ticking ends before the page opens, and the naming calls
    // come after it. The 1 after the name is the focus flag.
    EXPECT_EQ(fake.calls, (QStringList{"new song of 2", "ticking 0", "open New song 1", "to name New song", "rename New song"}));
    fake.calls.clear();
    fake.makesSong = false;
    // The second case is the harder one: a song is selected, but it was selected before the pick.
    // A selected id alone therefore does not prove that a song was made. Index 1 is "Song 1" by
    // now, since the new song was put in front.
    for (const std::optional<QUuid> &selected : {std::optional<QUuid>(), std::optional<QUuid>(fake.songs[1].id)}) {
        fake.calls.clear();
        fake.selected = selected;
        std::get<BrandMenuItem::Action>(side[0].kind).run();
        EXPECT_EQ(fake.calls, QStringList{"new song of 2"})
            << "no song made: no page opens, nor is the song selected before renamed";
    }
    fake.calls.clear();
    song_menus::removeAction({"m1"}, fake);
    song_menus::linkAction({"m1"}, fake);
    EXPECT_EQ(fake.calls, (QStringList{"remove 1", "link 1"}));
}

TEST_F(SongMenus, TickBarMoveToOpensWithItsSongsShowing)
{
    FakeSongs fake = withSongs(2);
    // Must be set before opening: the menu is placed by the pointer, and the check below expects
    // the first row centred on its height, 400.
    pointer = {700, 400};
    QPointer<BrandMenuController> menu = song_menus::openMoveToMenu(fake, {"m1"}, fake.songs[0].id, nullptr);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rootHighlight(), 0);
    EXPECT_EQ(menu->subParent(), 0);
    EXPECT_TRUE(menu->subPanel());
    EXPECT_DOUBLE_EQ(menu->rowFrame(0, false)->center().y(), 400);
    // "Song 1" is songs[0], the id passed in as the one to leave out.
    EXPECT_FALSE(menu->indexOfTitle("Song 1", true)) << "the showing song is left out";
}

} // namespace
} // namespace vellory::test
