// The export listing: rows in song-list order, folder names unique regardless of case,
// default base names without dates.
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

struct Details
{
    QString memoID;
    std::optional<QUuid> song;
};
using Item = ExportItemOf<Details>;

using ExportListing = SongsTest;

QStringList folders(const QList<Item> &items)
{
    QStringList out;
    for (const Item &item : items)
        if (out.isEmpty() || out.last() != item.folderName)
            out.append(item.folderName);
    return out;
}

TEST_F(ExportListing, FoldersAreUniqueRegardlessOfCase)
{
    SongsModel &songs = takeIn({memo("a", "x", 30), memo("b", "x", 20), memo("c", "x", 10), memo("r", "x", 40),
                                memo("l", "x", 1), memo("h", "x", 2)},
                               sort({song("Demo", {"a"}), song("Demo 2", {"b"}), song("demo", {"c"}),
                                     song("Removed", {"r"}, {}, true)},
                                    {"l", "h"}));
    songs.setRemovedIDs({"r"});
    songs.setHiddenIDs({"h"});
    const QList<Item> items = songs.exportItems<Details>(std::nullopt, std::nullopt, nullptr, nullptr);
    EXPECT_EQ(folders(items), (QStringList{"Demo", "Demo 2", "demo 3", "Loose ideas"}));
    EXPECT_EQ(items.size(), 4) << "the hidden loose memo and the removed one are not exported";
    EXPECT_EQ(items[0].source, "/recordings/a.m4a");
    EXPECT_EQ(items[0].date, minute(30));
    EXPECT_FALSE(items[0].metadata);

    EXPECT_TRUE(songs.exportItems<Details>(0, std::nullopt, nullptr, nullptr).isEmpty());
    EXPECT_TRUE(songs.exportItems<Details>(std::nullopt, songID("Nobody"), nullptr, nullptr).isEmpty());
    // The limit counts rows of the song list; the empty kept song is its first row.
    EXPECT_EQ(folders(songs.exportItems<Details>(3, std::nullopt, nullptr, nullptr)), (QStringList{"Demo", "Demo 2"}));
    const QList<Item> loose = songs.exportItems<Details>(std::nullopt, SongsModel::looseIdeasID(), nullptr, nullptr);
    EXPECT_EQ(folders(loose), QStringList{"Loose ideas"});
}

TEST_F(ExportListing, AnEmptySongTakesNoFolderName)
{
    SongsModel &songs = takeIn({memo("a", "x", 30), memo("b", "x", 20)},
                               sort({song("Demo", {"a"}, {}, true), song("Other", {"b"})}));
    SortState state = songs.state();
    state.songs[1].name = "Demo";
    songs.setState(state);
    songs.setRemovedIDs({"a"});
    EXPECT_EQ(folders(songs.exportItems<Details>(std::nullopt, std::nullopt, nullptr, nullptr)),
              QStringList{"Demo"});
}

TEST_F(ExportListing, NamingAndDetailsFunctionsGetSongAndPosition)
{
    SongsModel &songs = takeIn({memo("b", "x", 5), memo("a", "x", 5), memo("c", "x", 1), memo("l", "x", 1)},
                               sort({song("Song", {"b", "a", "c"})}, {"l"}));
    QStringList calls;
    const QList<Item> items = songs.exportItems<Details>(
        std::nullopt, std::nullopt,
        [&](const Memo &m, const std::optional<QUuid> &song, int position) {
            calls.append(m.id + ":" + QString::number(position) + (song ? ":song" : ":loose"));
            return m.id;
        },
        [](const Memo &m, const std::optional<QUuid> &song) { return Details{m.id, song}; });
    EXPECT_EQ(calls, (QStringList{"c:1:song", "a:2:song", "b:3:song", "l:1:loose"}));
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].baseName, "a");
    EXPECT_EQ(items[1].metadata->song, songID("Song"));
    EXPECT_FALSE(items[3].metadata->song);
}

TEST_F(ExportListing, DefaultNamesLoseDatesAndUnderscores)
{
    struct Case
    {
        QString title, base;
    } cases[] = {
        {"Riff_idea 2024-03-05", "Riff idea"},
        {"2024-03-05 10:15", "Untitled"},
        {"Chorus: take/2", "Chorus take 2"},
        {"Jul 2024 bass", "bass"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SongsModel::defaultExportName(memo("a", c.title)), c.base) << c.title.toStdString();
}

} // namespace
} // namespace vellory::testing
