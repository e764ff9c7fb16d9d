// Where memos sat in their songs when the Recently Deleted switch set them aside, and
// putting them back.
#include "songs/deleted_places.h"

#include "platform/app_identity.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory::RecentlyDeleted {
namespace {

const QUuid kVerse = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kChorus = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));

class DeletedPlacesTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(dataFolder()).removeRecursively(); }
    void TearDown() override { QDir(dataFolder()).removeRecursively(); }
};

TEST_F(DeletedPlacesTest, RecordsPlacesWhenTheSwitchGoesOff)
{
    const QList<Song> songs = {
        {kVerse, "Verse", {"verse"}, {"a", "b"}, true},
        {kChorus, "Chorus", {"chorus"}, {"c", "b"}, std::nullopt},
    };
    const Places places = placesOfMemos(songs, {"b", "c", "loose"});
    EXPECT_EQ(places.keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(places["b"], (Place{kChorus, "Chorus", {"chorus"}, {}})) << "the later song wins";

    savePlaces({{"b", Place{kVerse, "Old", {}, {}}}, {"z", Place{kVerse, "Verse", {}, {}}}});
    recordPlaces({"b", "c", "loose"}, places);
    const Places stored = loadPlaces();
    EXPECT_EQ(stored.keys(), (QStringList{"b", "c", "z"}));
    EXPECT_EQ(stored["b"].name, "Chorus");

    QFile file(stateFileLocation(kPlacesFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\"id\": \"22222222-2222-2222-2222-222222222222\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"memoIDs\": [\n        ]")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("keepEmpty"));
}

TEST_F(DeletedPlacesTest, PutsMemosBackIntoTheirSongs)
{
    const QUuid gone = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));
    QList<Song> songs = {
        {kVerse, "Verse renamed", {"verse"}, {"a"}, std::nullopt},
        {kChorus, "Bridge", {"bridge"}, {"c"}, std::nullopt},
    };
    QStringList loose = {"x", "byId", "byName", "recreated", "y"};
    const Places places = {
        {"byId", Place{kVerse, "Bridge", {"verse"}, {}}},          // the id wins over the name
        {"byName", Place{gone, "Bridge", {"bridge"}, {}}},         // its song's id is gone, the name is there
        {"recreated", Place{QUuid::fromString(QStringLiteral("44444444-4444-4444-4444-444444444444")), "Outro", {"outro"}, {}}},
        {"elsewhere", Place{kVerse, "Verse", {"verse"}, {}}},      // sorted into a song meanwhile: stays
    };
    songs[1].memoIDs << "elsewhere";

    EXPECT_TRUE(putBack(songs, loose, places));
    EXPECT_EQ(loose, (QStringList{"x", "y"}));
    EXPECT_EQ(songs[0].memoIDs, (QStringList{"a", "byId"}));
    EXPECT_EQ(songs[1].memoIDs, (QStringList{"c", "elsewhere", "byName"}));
    ASSERT_EQ(songs.size(), 3);
    EXPECT_EQ(songs[2].name, "Outro");
    EXPECT_EQ(songs[2].keys, QStringList{"outro"});
    EXPECT_EQ(songs[2].memoIDs, QStringList{"recreated"});
    EXPECT_FALSE(songs[2].keepEmpty);

    EXPECT_FALSE(putBack(songs, loose, places)) << "nothing left in Loose ideas to move";
}

} // namespace
} // namespace vellory::RecentlyDeleted
