// The finish check's findings: the card it picks, its three notes' words and verdicts, and
// the put-back of the keys, the preview set and the finished list.
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/session24/finish_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Version 5 ids are worked out from the name, so these three are the same in each run and differ
// from one another.
const QUuid kA = QUuid::createUuidV5(QUuid(), QStringLiteral("a"));
const QUuid kB = QUuid::createUuidV5(QUuid(), QStringLiteral("b"));
const QUuid kC = QUuid::createUuidV5(QUuid(), QStringLiteral("c"));

// Each card is an id with its vertical position, and the smallest number wins because positions
// grow downwards. With 300, 20 and 20 the choice is the second card, the first of the two that
// tie.
TEST(FinishCheck, TheHighestCardIsChosenTheEarlierOnATie)
{
    EXPECT_EQ(finishCardChoice({}), std::nullopt);
    EXPECT_EQ(finishCardChoice({{kA, 300}, {kB, 20}, {kC, 20}}), kB);
    EXPECT_EQ(finishCardChoice({{kA, 20}, {kB, 20}}), kA);
    // The positions are compared with their fractions. Cut to whole numbers these two would tie at
    // 20, and the earlier card would be picked instead.
    EXPECT_EQ(finishCardChoice({{kA, 20.5}, {kB, 20}}), kB);
}

// Each failing row changes one value of the row that holds, so every condition is shown to be
// needed by itself. The count must be exactly 1: neither 0 nor 2 will do.
TEST(FinishCheck, TheShineNoteCountsOneShineAndWritesItsCount)
{
    const struct
    {
        const char *name;
        FinishShine shine;
        // The comma at the end matters: "shone 1 time," is not found in "shone 1 times,", so the
        // singular is tested as well.
        const char *count;
        bool holds;
    } cases[] = {
        {"all held", {"Porch Light", true, true, 1, true, true}, "shone 1 time,", true},
        {"never shone", {"Porch Light", true, true, 0, true, true}, "shone 0 times,", false},
        {"shone twice", {"Porch Light", true, true, 2, true, true}, "shone 2 times,", false},
        {"not waiting", {"Porch Light", false, true, 1, true, true}, "shone 1 time,", false},
        {"not gold", {"Porch Light", true, false, 1, true, true}, "shone 1 time,", false},
        {"shine not seen", {"Porch Light", true, true, 1, false, true}, "shone 1 time,", false},
        {"does not stay", {"Porch Light", true, true, 1, true, false}, "shone 1 time,", false},
    };
    for (const auto &c : cases) {
        const FinishNote note = finishShineNote(c.shine);
        EXPECT_EQ(note.holds, c.holds) << c.name;
        EXPECT_TRUE(note.text.contains(c.count)) << c.name << ": " << note.text.toStdString();
    }
    EXPECT_EQ(finishShineNote(cases[0].shine).text,
              "marked Finished on its own page, Porch Light's card waits to shine (true); back on the Songs page its "
              "art is gold (true) with one 900ms shine and the new song notes (shone 1 time, seen there: true), and it "
              "stays gold, \"Finished.\", with no second shine (true); with Reduce Motion: gold with neither");
}

// Two things are needed: the count is one more than before, and the line gives that same count in
// the right number. So 3 after 2 holds with "3 songs finished.", but fails with "2 songs
// finished.".
TEST(FinishCheck, TheWrappedNoteWantsOneMoreAndTheLineThatSaysSo)
{
    const struct
    {
        // The first row shows that other sentences may come before the count in the line.
        const char *line;
        qint64 now, before;
        bool holds;
    } cases[] = {
        {"Closest: Porch Light. 1 song finished.", 1, 0, true},
        {"Closest: Porch Light. 1 songs finished.", 1, 0, false},
        {"3 songs finished.", 3, 2, true},
        {"3 songs finished.", 3, 3, false},
        {"2 songs finished.", 3, 2, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(finishWrappedNote(c.line, c.now, c.before).holds, c.holds) << c.line << " " << c.now;
    EXPECT_EQ(finishWrappedNote("1 song finished.", 1, 0).text, "Wrapped counts it: \"1 song finished.\" (1 finished, 0 before)");
}

// The last argument, 2, is the count from before the song was marked, and unmarking must bring
// Wrapped back to just that. The rows after the first each change one value, and each fails.
TEST(FinishCheck, TheUnmarkNoteWantsThePlainCardBack)
{
    const struct
    {
        bool finished, card, gold;
        qint64 count;
        bool holds;
    } cases[] = {{false, true, false, 2, true},
                 {true, true, false, 2, false},
                 {false, false, false, 2, false},
                 {false, true, true, 2, false},
                 {false, true, false, 3, false}};
    for (const auto &c : cases)
        EXPECT_EQ(finishUnmarkNote(c.finished, c.card, c.gold, c.count, 2).holds, c.holds);
    EXPECT_EQ(finishUnmarkNote(false, true, false, 2, 2).text,
              "unmarking turns it back (finished false, its card there and gold: true, false; Wrapped 2)");
}

TEST_F(ModelTest, TheFinishPutBackRestoresTheKeysThePreviewSetAndOnlyTheMarkedSongsFinish)
{
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Porch Light 2"), memo("c", "Tin Roof"), memo("d", "Tin Roof 2")},
                       sortOf({song("Porch Light", {"a", "b"}), song("Tin Roof", {"c", "d"})}));
    // The ids are read from the model, in the order the sort lists its songs: Porch Light at 0 and
    // Tin Roof at 1.
    const QUuid songID = m.songs().state().songs.at(0).id;
    const QUuid meanwhileID = m.songs().state().songs.at(1).id;
    Defaults &defaults = Defaults::shared();
    // The two keys are set opposite to what was saved: this one exists though none was saved, and
    // the next is missing though a text was. The put-back has to remove one and write the other.
    defaults.setValue("songOfTheWeekClosed", "2026-W52");
    defaults.remove("songOfTheWeekPick");
    // The finished list has to be read before the two marks below, or it would already contain the
    // song that the put-back is meant to unmark.
    const FinishSaved saved{std::nullopt, QStringLiteral("2026-W51|X"), m.progress().finished, songID};
    m.finish().markFinished(songID);
    m.finish().markFinished(meanwhileID);
    m.finish().previewFinished.insert(kA);
    // Without this, the later check that the song is no longer finished would pass even if marking
    // had done nothing.
    ASSERT_TRUE(m.finish().isFinished(songID));
    // Leaves Home on purpose, so that the tab check at the end shows the put-back returning there.
    m.navigation().showTab(AppTab::songs);
    restoreAfterFinishTest(saved, defaults, m);
    EXPECT_FALSE(defaults.contains("songOfTheWeekClosed")) << "a key without text at the start goes again";
    EXPECT_EQ(defaults.stringValue("songOfTheWeekPick"), "2026-W51|X");
    EXPECT_TRUE(m.finish().previewFinished.isEmpty());
    // Only the song named in saved is unmarked. Writing the old finished list back whole would
    // also drop the second song, which was marked after the list was saved.
    EXPECT_FALSE(m.finish().isFinished(songID));
    EXPECT_TRUE(m.finish().isFinished(meanwhileID)) << "a song finished meanwhile stays finished";
    EXPECT_EQ(m.tab(), AppTab::home);
}

} // namespace
} // namespace vellory::testing
