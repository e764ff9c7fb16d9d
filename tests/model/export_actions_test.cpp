// The model's side of export and drag-out: the folders it refuses, the details of copies.
#include "model/notes/notes_model.h"
#include "model_fixture.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/study/export_actions.h"
#include "export/drag_render.h"
#include "platform/app_identity.h"

#include <QTemporaryDir>

namespace vellory::testing {
namespace {

// Exercises the free functions behind export and drag-out on a small library built by make(). One
// group of checks covers the folders that may not be written to, another the metadata that travels
// with a copy, and the last the plan for a drag. The toast, the shared defaults and the drag-out
// flag outlast a single call, so the tests clear or reset them between steps.
class ExportActionsTest : public ModelTest
{
};

TEST_F(ExportActionsTest, TheRecordingsAndDataFoldersAreRefusedWithTheToast)
{
    // Neither path is known to the model at first. Setting one as the Recordings folder makes it
    // refused, while the other stays a plain place that may be written to.
    QTemporaryDir recordings, elsewhere;
    AppModel &m = make({memo("a", "A")});
    EXPECT_EQ(foldersReadFrom(m), QStringList{dataFolder()}) << "no Recordings folder chosen yet";
    m.setFolder(recordings.path());
    EXPECT_EQ(foldersReadFrom(m), (QStringList{recordings.path(), dataFolder()}));

    const struct
    {
        QString location;
        bool refused;
    } cases[] = {
        {recordings.path(), true},
        {recordings.path() + "/Vellory Songs/Velvet Sky", true},
        {dataFolder() + "/Imported/x.m4a", true},
        {elsewhere.path(), false},
    };
    for (const auto &c : cases) {
        // Clears what an earlier refusal left, so a toast found below belongs to this location.
        m.cornerCards().setToast(std::nullopt);
        EXPECT_EQ(refuseIfReadFolder(m, c.location), c.refused) << c.location.toStdString();
        EXPECT_EQ(m.cornerCards().toast().has_value(), c.refused);
    }
    // The last case was an allowed folder, so no toast is up before the next refusal starts the
    // timing.
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
    refuseIfReadFolder(m, recordings.path());
    EXPECT_EQ(m.cornerCards().toast(), "Not saved there. Vellory only reads that folder. Pick another place.");
    EXPECT_TRUE(log.contains("Refused to write into a folder the app reads from"));
    // 4900 ms is just short of the 5 seconds, and 200 more makes 5100, just past them.
    clock.advance(4900);
    EXPECT_TRUE(m.cornerCards().toast().has_value()) << "stays 5 seconds";
    clock.advance(200);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
}

TEST_F(ExportActionsTest, DetailsSwitchedOffLeaveOutSongKeyTempoAndNotes)
{
    AppModel &m = make({memo("a", "A")});
    m.notes().setMemoNotes("louder here", "a");
    const Memo a = m.songs().memos().value("a");
    for (bool on : {true, false}) {
        // The switch governs the notes here; title and date are expected with either value.
        Defaults::shared().setValue("exportEmbedsDetails", on);
        const QList<DragRender::Entry> entries = dragEntries(m, {a});
        ASSERT_EQ(entries.size(), 1);
        const ExportMetadata &d = entries.first().metadata;
        EXPECT_EQ(d.title, "A");
        EXPECT_EQ(d.date, a.date);
        EXPECT_EQ(d.notes.has_value(), on);
        EXPECT_FALSE(d.key || d.bpm) << "no analysis in this library";
        EXPECT_EQ(entries.first().source, a.url);
        EXPECT_FALSE(entries.first().fileName.isEmpty());
    }
    // With the key gone the fallbacks show: details are embedded and the format is not M4A.
    Defaults::shared().remove("exportEmbedsDetails");
    EXPECT_TRUE(exportEmbedsDetailsSetting(m));
    EXPECT_FALSE(exportFormatIsM4A(m));
    Defaults::shared().setValue("exportFormat", "m4a");
    EXPECT_TRUE(exportFormatIsM4A(m));
}

TEST_F(ExportActionsTest, ADragTakesTheTickedMemosOrTheOneDraggedAndASongAsOneFolder)
{
    AppModel &m = make({memo("a", "Idea", 1), memo("b", "Idea", 2), memo("c", "Other", 3)});
    const Memo a = m.songs().memos().value("a");
    auto one = memoDragPlan(m, a);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->kinds.size(), 1);
    EXPECT_EQ(one->label, "Idea");

    m.songs().setSelectedMemoIDs({"a", "b"});
    auto ticked = memoDragPlan(m, a);
    ASSERT_TRUE(ticked);
    ASSERT_EQ(ticked->kinds.size(), 2);
    EXPECT_EQ(ticked->kinds[0].memoID(), "b") << "newest first";
    EXPECT_EQ(ticked->label, "2 memos");
    // Both memos are titled "Idea". The names are compared in lower case because many file systems
    // treat names that differ only in case as one file.
    EXPECT_NE(ticked->kinds[0].name.toLower(), ticked->kinds[1].name.toLower()) << "unique names";
    EXPECT_EQ(memoDragPlan(m, m.songs().memos().value("c"))->kinds.size(), 1) << "an unticked row goes alone";

    // While a drag is under way no second plan is given. The flag lies outside the model, so it is
    // put back before the next check.
    setDragOutActive(true);
    EXPECT_FALSE(memoDragPlan(m, a));
    setDragOutActive(false);
    EXPECT_FALSE(songDragPlan(m, QUuid::createUuid())) << "a song without memos";
}

} // namespace
} // namespace vellory::testing
