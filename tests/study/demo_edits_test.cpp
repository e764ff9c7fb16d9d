// Editing saved demos: every edit saved at once with one undo step that puts back only that
// edit, renames, deletes (also of demos the library hides), moves, trims, removals, added
// snippets and swapped takes.
#include "study/demo_edits.h"

#include "songs/songs_fixture.h"
#include "study/memo_marks.h"

namespace vellory {
namespace {

using namespace vellory::testing;

// Puts n, padded with zeros to twelve digits, in the last group, so uuid(12) ends in 000000000012.
// Equal numbers give equal ids, which lets expected values be written out.
QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

// One song with a 10 s and a 60 s memo, and one saved demo of three blocks. DemoEdits writes its
// changes through marks and puts their undo steps on the model, so the tests read the results from
// marks and undo through the model.
class DemoEditsTest : public SongsTest
{
protected:
    // The base is set up first, because the memos, the song and the model used here come from it.
    // The demo is saved before edits is made, so that save is not one of its edits.
    void SetUp() override
    {
        SongsTest::SetUp();
        takeIn({memo(QStringLiteral("ten"), QStringLiteral("Velvet Sky verse"), 0, 10.0),
                memo(QStringLiteral("other"), QStringLiteral("Velvet Sky chorus"), 1, 60.0)},
               sort({song(QStringLiteral("Velvet Sky"), {QStringLiteral("ten"), QStringLiteral("other")})}));
        marks = std::make_unique<MemoMarks>(clock);
        MarksFile file;
        file.demos = {Demo{uuid(1), songID(QStringLiteral("Velvet Sky")).toString(QUuid::WithoutBraces).toUpper(),
                           QStringLiteral("Demo 1"),
                           {DemoBlock{uuid(11), "ten", 0, 5, "Verse", {}}, DemoBlock{uuid(12), "other", 10, 20, "Chorus", {}},
                            DemoBlock{uuid(13), "ten", 5, 9, "Bridge", {}}},
                           minute(1)}};
        marks->save(file);
        edits = std::make_unique<DemoEdits>(*marks, *model);
    }
    // Takes things down in reverse: edits was built on marks and the model, so it goes before
    // either of them.
    void TearDown() override
    {
        edits.reset();
        marks.reset();
        SongsTest::TearDown();
    }
    // Reads the file afresh on each call and needs at least one demo in it. Tests that delete the
    // last demo look at the list itself instead.
    const Demo &saved() const { return marks->file().demos.at(0); }
    QList<QUuid> blockIDs() const
    {
        QList<QUuid> ids;
        for (const DemoBlock &b : saved().blocks)
            ids.append(b.id);
        return ids;
    }

    std::unique_ptr<MemoMarks> marks;
    std::unique_ptr<DemoEdits> edits;
};

// The cases run in order on the same demo, so the name stored by one is what the next starts from:
// the three cases that change nothing expect the 40 letters left by the second.
TEST_F(DemoEditsTest, RenamesAreTrimmedCutAndSkippedWhenNothingChanges)
{
    struct Case
    {
        QString typed;
        QString stored;
        bool undoStep;
    };
    const QString fifty = QString(50, u'x');
    const Case cases[] = {
        {QStringLiteral("  Chorus take \n"), QStringLiteral("Chorus take"), true},
        {fifty, QString(40, u'x'), true},
        {QStringLiteral("   "), QString(40, u'x'), false},
        {QString(), QString(40, u'x'), false},
        {QString(40, u'x'), QString(40, u'x'), false},
    };
    for (const Case &c : cases) {
        // A changed revision shows that the call saved, so comparing it before and after tells a
        // skipped rename from one that stores the same name again.
        const qint64 revision = marks->revision();
        edits->renameDemo(uuid(1), c.typed);
        EXPECT_EQ(saved().name, c.stored) << c.typed.toStdString();
        EXPECT_EQ(marks->revision() != revision, c.undoStep) << c.typed.toStdString();
        // Reads the file back from disk rather than from marks, so a change held only in memory
        // would fail.
        EXPECT_EQ(MemoMarks::readFile(QString::fromLatin1(MemoMarks::kFileName))->demos.at(0).name, c.stored)
            << "saved at once";
    }
}

TEST_F(DemoEditsTest, MovesTrimsRemovalsAddsAndSwaps)
{
    struct Move
    {
        int to;
        QList<QUuid> order;
    };
    // The target is the block's place in the finished order: moving the middle block to 2 puts it
    // last. Targets outside the list are held at its ends, so 9 acts as 2 and -5 as 0.
    for (const Move &m : {Move{0, {uuid(12), uuid(11), uuid(13)}}, Move{2, {uuid(11), uuid(13), uuid(12)}},
                          Move{9, {uuid(11), uuid(13), uuid(12)}}, Move{-5, {uuid(12), uuid(11), uuid(13)}}}) {
        edits->moveBlock(uuid(12), uuid(1), m.to);
        EXPECT_EQ(blockIDs(), m.order) << "to " << m.to;
        // A single undo has to restore the order, and it also gives the next move the same
        // starting point.
        model->undo();
        EXPECT_EQ(blockIDs(), (QList<QUuid>{uuid(11), uuid(12), uuid(13)})) << "undone";
    }

    struct Trim
    {
        double start, end;
        double savedStart, savedEnd;
    };
    // The memo is 10 s long, so -1 to 12 becomes 0 to 10. Times land on tenths: 4.04 and 4.06
    // become 4.0 and 4.1. A start of 9.9 or later would make the library leave the block out, so
    // 9.97 is moved back to 9.8.
    const Trim trims[] = {
        {-1, 12, 0, 10},
        {4.04, 4.06, 4.0, 4.1},
        {9.97, 12, 9.8, 10}, // the block stays playable instead of vanishing
        {9.7005, 10.0005, 9.7, 10},
    };
    for (const Trim &t : trims) {
        edits->trimBlock(uuid(11), uuid(1), t.start, t.end);
        EXPECT_NEAR(saved().blocks[0].start, t.savedStart, 1e-9) << t.start;
        EXPECT_NEAR(saved().blocks[0].end, t.savedEnd, 1e-9) << t.start;
        // The library's view drops blocks that cannot be played, so three blocks here mean the
        // trimmed one is still among them.
        EXPECT_TRUE(DemoLibrary::demoWithID(marks->file(), uuid(1), *model)->blocks.size() == 3) << "still shown";
    }
    const qint64 revision = marks->revision();
    // The last trim stored 9.7 to 10, and these times differ from it by 0.0009 and 0.0005, which
    // is too little to count as a change.
    edits->trimBlock(uuid(11), uuid(1), 9.7009, 9.9995);
    EXPECT_EQ(marks->revision(), revision) << "a move of a thousandth saves nothing";

    // No part is set on this snippet, so the block made from it has to take its name as the part.
    Snippet nameOnly;
    nameOnly.id = uuid(30);
    nameOnly.memoID = QStringLiteral("other");
    nameOnly.start = 1;
    nameOnly.end = 2;
    nameOnly.name = QStringLiteral("Hum at the door");
    // Adding the same snippet twice is allowed: both blocks go to the end of the demo and each
    // gets an id of its own, so they can be edited apart.
    edits->addSnippet(nameOnly, uuid(1));
    edits->addSnippet(nameOnly, uuid(1));
    ASSERT_EQ(saved().blocks.size(), 5);
    EXPECT_EQ(saved().blocks[3].part, QStringLiteral("Hum at the door"));
    EXPECT_EQ(saved().blocks[3].snippetID, uuid(30));
    EXPECT_NE(saved().blocks[3].id, saved().blocks[4].id);

    // A copy, because saved() refers to the live file and the swap would change what it refers to.
    const DemoBlock before = saved().blocks[1];
    // The memo, the times and the snippet id come from the take. The position, block id and part
    // stay with the block being replaced.
    edits->swapTake(DemoTake{QStringLiteral("ten"), 2, 3, uuid(40), true, false, 0.5}, uuid(12), uuid(1));
    EXPECT_EQ(saved().blocks[1], (DemoBlock{uuid(12), "ten", 2, 3, "Chorus", uuid(40)})) << "place, id and part kept";
    model->undo();
    EXPECT_EQ(saved().blocks[1], before);

    // blockIDs() is called once and returns its own list, so removing blocks does not disturb the
    // loop.
    for (const QUuid &id : blockIDs())
        edits->removeBlock(id, uuid(1));
    EXPECT_TRUE(marks->file().demos.isEmpty()) << "the last block takes the demo with it";
    // Each removal is its own undo step, so one undo brings back the demo with just the block that
    // was removed last.
    model->undo();
    ASSERT_EQ(marks->file().demos.size(), 1);
    EXPECT_EQ(saved().blocks.size(), 1);
}

TEST_F(DemoEditsTest, DeleteStopsClosesReportsAndUndoes)
{
    QList<QUuid> stopped, closed;
    std::optional<std::pair<QString, QUuid>> told;
    // These callbacks record what a deletion asks of the rest of the app: stopping the player,
    // closing the page and telling the user, with a token for the undo.
    edits->stopPlayerIfCurrent = [&](const QUuid &id) { stopped.append(id); };
    edits->closePageIfOpen = [&](const QUuid &id) { closed.append(id); };
    edits->tellBigChange = [&](const QString &text, const QUuid &token) { told = std::pair(text, token); };
    const Demo before = saved();

    edits->deleteDemo(uuid(99));
    EXPECT_FALSE(told) << "no demo of that id: nothing happens";

    edits->deleteDemo(uuid(1));
    EXPECT_TRUE(marks->file().demos.isEmpty());
    EXPECT_EQ(stopped, QList<QUuid>{uuid(1)});
    EXPECT_EQ(closed, QList<QUuid>{uuid(1)});
    ASSERT_TRUE(told);
    EXPECT_EQ(told->first, QStringLiteral("Demo deleted."));
    // The token told with the message has to name the deletion's own undo step, otherwise the undo
    // offered there would not bring the demo back.
    EXPECT_TRUE(model->undoIfLatest(told->second));
    EXPECT_EQ(marks->file().demos, QList<Demo>{before}) << "back under its id, name and blocks";

    // A demo the library hides completely can be renamed and deleted.
    model->setRemovedIDs({QStringLiteral("ten"), QStringLiteral("other")});
    // Makes sure the library really shows nothing of the demo, so the edits below can succeed only
    // by finding it in the saved file.
    ASSERT_FALSE(DemoLibrary::demoWithID(marks->file(), uuid(1), *model));
    edits->renameDemo(uuid(1), QStringLiteral("Kept name"));
    EXPECT_EQ(saved().name, QStringLiteral("Kept name"));
    edits->deleteDemo(uuid(1));
    EXPECT_TRUE(marks->file().demos.isEmpty());
}

// The undo has to work on the file as it is now. Putting back a copy of the whole file from before
// the rename would restore the name but lose the note saved in between.
TEST_F(DemoEditsTest, UndoKeepsSavesMadeSince)
{
    edits->renameDemo(uuid(1), QStringLiteral("Renamed"));
    MarksFile later = marks->file();
    later.notes[QStringLiteral("ten")].append(TimeNote{uuid(50), 3, std::nullopt, QStringLiteral("later"), std::nullopt});
    marks->save(later); // a save with no undo step of its own
    model->undo();
    EXPECT_EQ(saved().name, QStringLiteral("Demo 1"));
    EXPECT_EQ(marks->file().notes.value(QStringLiteral("ten")).size(), 1) << "the later note stays";
}

} // namespace
} // namespace vellory
