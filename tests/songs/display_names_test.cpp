// Display names: the hand rename, the batches, the name cascade and the one-time repair.
#include "songs_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using DisplayNames = SongsTest;

TEST_F(DisplayNames, RenamingOneMemoByHand)
{
    struct Step
    {
        QString typed;
        std::optional<QString> name; // the display name afterwards
        bool handNamed;
        int steps; // undo steps in all
    } steps[] = {
        {"Porch Light ", "Porch Light", true, 1}, // stored trimmed, marked as typed
        {"Porch Light", "Porch Light", true, 1},  // the same name again: nothing
        {"   ", std::nullopt, false, 2},          // only blanks: back to its own title
        {"  New Recording 1 ", std::nullopt, false, 2},
    };
    SongsModel &songs = takeIn({memo("a", "New Recording 1")});
    for (const Step &s : steps) {
        const qint64 revision = songs.revision();
        const int before = int(songs.undoStack().size());
        songs.renameMemo("a", s.typed);
        EXPECT_EQ(songs.names().contains("a") ? std::optional(songs.names()["a"]) : std::nullopt, s.name)
            << s.typed.toStdString();
        EXPECT_EQ(songs.handNamed().contains("a"), s.handNamed) << s.typed.toStdString();
        EXPECT_EQ(songs.undoStack().size(), s.steps) << s.typed.toStdString();
        EXPECT_EQ(songs.revision(), revision + (songs.undoStack().size() > before ? 1 : 0));
        EXPECT_EQ(songs.memos()["a"].title, s.name.value_or("New Recording 1"));
    }
    songs.renameMemo("nobody", "Name");
    EXPECT_EQ(loadStateFile<QStringList>("handnames.json"), QStringList{});
}

TEST_F(DisplayNames, ANameFromANamingFeatureTypedAgainIsNoHandRename)
{
    SongsModel &songs = takeIn({memo("a", "New Recording 1")});
    songs.applyNames({{"a", "Porch Light"}});
    songs.renameMemo("a", "Porch Light");
    EXPECT_FALSE(songs.canUndo());
    EXPECT_FALSE(songs.handNamed().contains("a"));
}

TEST_F(DisplayNames, ABatchWithoutUndo)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y")});
    songs.renameMemo("b", "Typed");
    songs.renameMemo("a", "Typed too");
    const qint64 revision = songs.revision();
    songs.applyNames({{"a", " spaced "}, {"ghost", "Nobody"}});
    EXPECT_EQ(songs.names()["a"], " spaced ") << "stored unchanged";
    EXPECT_FALSE(songs.names().contains("ghost"));
    EXPECT_EQ(songs.handNamed(), QSet<QString>{"b"});
    EXPECT_EQ(songs.revision(), revision + 1);
    EXPECT_EQ(songs.undoStack().size(), 2);
    songs.applyNames({});
    EXPECT_EQ(songs.revision(), revision + 1);
}

TEST_F(DisplayNames, HandNamesAreWrittenInAscendingOrder)
{
    SongsModel &songs = takeIn({memo("b", "x"), memo("a", "y"), memo("C", "z")});
    songs.renameMemo("b", "one two");
    songs.renameMemo("a", "three four");
    songs.renameMemo("C", "five six");
    const QJsonArray written = QJsonDocument::fromJson(readData("handnames.json")).array();
    EXPECT_EQ(written.toVariantList(), (QVariantList{"C", "a", "b"}));
}

TEST_F(DisplayNames, AnUndoableBatchShowsTheListedMemosOneAfterAnother)
{
    SongsModel &songs = takeIn({memo("a", "t1"), memo("b", "t2"), memo("c", "t3"), memo("d", "t4")});
    bool restored = false;
    const std::optional<QUuid> token =
        songs.applyNamesUndoably({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"ghost", "G"}}, {"c", "a", "b"},
                                 [&] { restored = true; });
    ASSERT_TRUE(token);
    EXPECT_EQ(songs.names()["ghost"], "G") << "kept for a memo taken in later";
    EXPECT_EQ(songs.memos()["d"].title, "D") << "an unlisted memo shows its name at once";
    auto titles = [&] {
        return QStringList{songs.memos()["a"].title, songs.memos()["b"].title, songs.memos()["c"].title};
    };
    EXPECT_EQ(titles(), (QStringList{"t1", "t2", "t3"}));
    clock.advance(19);
    EXPECT_EQ(titles(), (QStringList{"t1", "t2", "t3"}));
    // Each name that comes in moves the revision, so the lists that read titles show it.
    qint64 revision = songs.revision();
    clock.advance(1);
    EXPECT_EQ(titles(), (QStringList{"t1", "t2", "C"}));
    EXPECT_GT(songs.revision(), revision);
    revision = songs.revision();
    clock.advance(20);
    EXPECT_EQ(titles(), (QStringList{"A", "t2", "C"}));
    EXPECT_GT(songs.revision(), revision);
    EXPECT_TRUE(songs.nameCascadeRunning());
    revision = songs.revision();
    clock.advance(20);
    EXPECT_EQ(titles(), (QStringList{"A", "B", "C"}));
    EXPECT_GT(songs.revision(), revision);
    EXPECT_FALSE(songs.nameCascadeRunning());

    EXPECT_TRUE(songs.undoIfLatest(*token));
    EXPECT_TRUE(restored);
    EXPECT_EQ(titles(), (QStringList{"t1", "t2", "t3"}));
    EXPECT_FALSE(songs.applyNamesUndoably({}, {}));
}

TEST_F(DisplayNames, AHandRenameStopsTheCascadeAndShowsEveryNameAtOnce)
{
    SongsModel &songs = takeIn({memo("a", "t1"), memo("b", "t2"), memo("c", "t3")});
    songs.applyNamesUndoably({{"a", "A"}, {"b", "B"}, {"c", "C"}}, {"a", "b", "c"});
    clock.advance(20);
    songs.renameMemo("c", "Mine");
    EXPECT_FALSE(songs.nameCascadeRunning());
    EXPECT_EQ(songs.memos()["b"].title, "B");
    EXPECT_EQ(songs.memos()["c"].title, "Mine");
    clock.advance(100);
    EXPECT_EQ(songs.memos()["c"].title, "Mine");
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DisplayNames, TheStackKeepsTheNewestTwentyBatches)
{
    SongsModel &songs = takeIn({memo("a", "x")});
    QList<QUuid> tokens;
    for (int i = 0; i < 25; ++i)
        tokens.append(*songs.applyNamesUndoably({{"a", QString::number(i)}}));
    ASSERT_EQ(songs.undoStack().size(), 20);
    EXPECT_EQ(songs.undoStack().first().token, tokens[5]);
    EXPECT_EQ(songs.undoStack().last().token, tokens[24]);
}

TEST_F(DisplayNames, TheRepairChangesOnlyNamesThatAreNotTypedAndDiffer)
{
    SongsModel &songs = takeIn({memo("a", "x"), memo("b", "y"), memo("c", "z"), memo("d", "w")});
    songs.applyNames({{"a", "Old a"}, {"b", "Same"}, {"d", "Old d"}});
    songs.renameMemo("c", "Typed c");
    songs.applyNameRepair({{"b", "Same"}, {"c", "Repaired"}, {"x", "No name"}});
    EXPECT_FALSE(dataExists("names-before-session23.json")) << "nothing to change: not even the backup";

    using Names = QHash<QString, QString>;
    const Names before = songs.names();
    const qint64 revision = songs.revision();
    songs.applyNameRepair({{"a", "New a"}, {"d", std::nullopt}});
    EXPECT_EQ(loadStateFile<Names>("names-before-session23.json"), before);
    EXPECT_EQ(songs.names()["a"], "New a");
    EXPECT_FALSE(songs.names().contains("d"));
    EXPECT_EQ(songs.memos()["d"].title, "w");
    EXPECT_EQ(songs.revision(), revision + 1);
    EXPECT_TRUE(songs.handNamed().contains("c"));

    songs.applyNameRepair({{"a", "Newer a"}});
    EXPECT_EQ(loadStateFile<Names>("names-before-session23.json"), before) << "never overwritten";
}

} // namespace
} // namespace vellory::testing
