// The help finish, Home and notes checks: the probes they wait on, the fixtures they choose,
// their notes on measured inputs, the put-backs, and runs whose library or window let them down.
#include "app/window_frame.h"
#include "model/connections/connections_model.h"
#include "model/finish/finish_model.h"
#include "model/home/home_texts.h"
#include "model/model_fixture.h"
#include "model/relations/relations_model.h"
#include "model/parts/parts_model.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/session27/help_finish_check.h"
#include "selfcheck/session27/home_check.h"
#include "selfcheck/session27/later_probes.h"
#include "selfcheck/session27/notes_check.h"
#include "study/memo_study.h"
#include "study/pick_to_finish.h"
#include "ui/design/environment/film_director.h"
#include "support/fake_player.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Marks recorded for one test and cleared after it.
class MarksTest : public ::testing::Test
{
protected:
    // The marks live in one shared object for the whole process, so they are cleared on the way in
    // as well. A mark left by another fixture would make an EXPECT_FALSE on a probe fail here.
    void SetUp() override { FrameMarks::shared().clear(); }
    void TearDown() override { FrameMarks::shared().clear(); }
    // Stands in for a view recording that it is on screen. The probes tested with it are asked
    // only about names, so most callers leave the frame at its default.
    static void show(const QString &name, const QRectF &frame = QRectF(0, 0, 10, 10))
    {
        FrameMarks::shared().recordMark(name, frame);
    }
};

// ---- probes --------------------------------------------------------------------------------------

using LaterProbeMarks = MarksTest;

// The probe looks for one mark per section, named with the prefix "helpfinish:nothing:" and the
// part. With no sections there is nothing to wait for, so it answers true at once; with two, the
// first mark alone is not enough.
TEST_F(LaterProbeMarks, NothingLinesAreMarkedForEveryEmptySectionAndForNone)
{
    const QList<HelpFinishIdeas::Section> sections{{"Bridge", {}}, {"Outro", {}}};
    EXPECT_TRUE(nothingMarksShown({})) << "a song whose parts all have ideas";
    show("helpfinish:nothing:Bridge");
    EXPECT_FALSE(nothingMarksShown(sections));
    show("helpfinish:nothing:Outro");
    EXPECT_TRUE(nothingMarksShown(sections));

    // Only the sections whose idea list is empty come back, in their original order: Verse has an
    // idea and drops out, which leaves Bridge and then Chorus.
    const HelpFinish::Idea idea{"m1", QString("Verse"), std::nullopt, "Might fit"};
    const QList<HelpFinishIdeas::Section> mixed{{"Verse", {idea}}, {"Bridge", {}}, {"Chorus", {}}};
    const QList<HelpFinishIdeas::Section> empty = sectionsWithoutIdeas(mixed);
    ASSERT_EQ(empty.size(), 2);
    EXPECT_EQ(empty[0].part, "Bridge");
    EXPECT_EQ(empty[1].part, "Chorus");
}

TEST_F(LaterProbeMarks, RowsNeedTheFirstIDAndEveryMemoOfTheRun)
{
    // The first row's ID is passed apart from the run, so three marks are needed here: a, then b
    // and c from the list. With b and c marked, the answer still turns on the first ID, as "z"
    // shows.
    const QList<Memo> run{memo("b", "B"), memo("c", "C")};
    show("home:new:row:a");
    show("home:new:row:b");
    EXPECT_FALSE(newRowsShown("a", run));
    show("home:new:row:c");
    EXPECT_TRUE(newRowsShown("a", run));
    EXPECT_FALSE(newRowsShown("z", run));
    // The row under "Show me more" has its own prefix, "helpfinish:row:more:". Marks for Home rows
    // never satisfy this probe.
    EXPECT_FALSE(moreRowShown("z"));
    show("helpfinish:row:more:z");
    EXPECT_TRUE(moreRowShown("z"));
}

// Both probes combine the study's state with the marks on screen. The note must be the one being
// edited, the at-flag setting must agree, and the field of the other place must not be marked.
// With both fields marked neither probe holds, so a wait on either goes on until one field has
// gone.
TEST_F(LaterProbeMarks, EditingAtTheFlagAndInTheRowAreNeverBothTrue)
{
    const QUuid note = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const struct
    {
        const char *name;
        std::optional<QUuid> editing;
        bool atFlag, flagField, rowField;
        bool expectFlag, expectRow;
    } cases[] = {
        {"at its flag", note, true, true, false, true, false},
        {"in its row", note, false, false, true, false, true},
        {"both fields marked", note, true, true, true, false, false},
        {"another note edited", other, true, true, false, false, false},
        {"another note in its row", other, false, false, true, false, false},
        {"nothing edited", std::nullopt, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        // Each case starts without marks. Otherwise "note:flagfield" from the first case would
        // still be there in the second, which would then count as both fields marked.
        FrameMarks::shared().clear();
        MemoStudy study;
        study.setEditingNote(c.editing);
        study.setEditingAtFlag(c.atFlag);
        if (c.flagField)
            show("note:flagfield");
        if (c.rowField)
            show("note:field");
        EXPECT_EQ(editingAtFlag(study, note), c.expectFlag) << c.name;
        EXPECT_EQ(editingInRow(study, note), c.expectRow) << c.name;
        // This probe asks whether any note at all is being edited, so the two cases with another
        // note give false here although both place probes are false too.
        EXPECT_EQ(noNoteEditing(study), !c.editing.has_value()) << c.name;
    }
}

TEST(LaterProbeTexts, MenuRowsAndMarkNames)
{
    // Two rows share the title "Edit" on purpose, one on each side of the divider. The divider
    // keeps its place in the title list, so positions in the titles match positions in the menu.
    BrandMenuItems items{BrandMenuItem::action("Colour", BrandIcon::none(), [] {}),
                         BrandMenuItem::action("Edit", BrandIcon::none(), [] {}), BrandMenuItem::divider(),
                         BrandMenuItem::action("Edit", BrandIcon::none(), [] {})};
    EXPECT_EQ(menuItemTitles(items), QStringList({"Colour", "Edit", "", "Edit"}));
    ASSERT_TRUE(firstEditItem(items));
    // The titles of the two Edit rows are equal, so only the IDs can tell which one was returned.
    EXPECT_EQ(firstEditItem(items)->id, items[1].id) << "the first Edit row";
    EXPECT_FALSE(firstEditItem({items[0]}));

    const struct
    {
        const char *title;
        bool fits;
    } menus[] = {{"What fits this?", true}, {"What fits", true}, {"Fits this?", false}, {"what fits this?", false}};
    // The menu has an unrelated first row, so the probe has to search past it. The bare words
    // "What fits" are enough, but the capital W counts and "Fits this?" alone does not match.
    for (const auto &m : menus)
        EXPECT_EQ(hasWhatFitsItem({items[0], BrandMenuItem::action(m.title, BrandIcon::none(), [] {})}), m.fits)
            << m.title;

    // The prefix has to stand at the start: "song:needs" holds the word but is left out. A bare
    // "needs:" with nothing after it still counts, and the order is kept.
    EXPECT_EQ(needsMarkIDs({"song:needs", "needs:verse", "sort:song", "needs:"}), QStringList({"needs:verse", "needs:"}));
}

class LaterProbeModel : public ModelTest
{
};

// Plants two scores for one pair with the IDs swapped, then undoes the setup and checks each thing
// it touched: part overrides, scores, both revisions, the saved file, the hover setting and the
// detail panel.
TEST_F(LaterProbeModel, APlantedScoreHasOneKeyWhicheverOrderAndTheSetupComesBack)
{
    make({memo("a", "Verse idea"), memo("b", "Other")}, sortOf({song("Porch", {"a"})}, {"b"}));
    ConnectionsModel &connections = app->relations().connections();
    // A copy of the table as it was before planting. The undo is handed this copy, so it must be
    // taken before the first plantPairScore.
    const PairTable before = connections.pairScores();
    const int revision = connections.pairScoresRevision();
    plantPairScore("b", "a", *app, 0.97);
    plantPairScore("a", "b", *app, 0.96);
    // The pair's key ignores order, so the second plant replaces the first: the table grows by one
    // entry, not two, and holds 0.96 rather than 0.97.
    ASSERT_EQ(connections.pairScores().size(), before.size() + 1);
    EXPECT_DOUBLE_EQ(connections.pairScores().value(MemoPair::of("a", "b")).score, 0.96);
    EXPECT_DOUBLE_EQ(connections.pairScores().value(MemoPair::of("a", "b")).melody, 0.96);
    // Replacing a score moves the revision just as adding one does, so two plants give two steps.
    EXPECT_EQ(connections.pairScoresRevision(), revision + 2);

    // The saved map differs from what the overrides hold when the undo runs. Afterwards "a" must
    // be Chorus and "b" must be gone, which shows that the undo replaces the whole map and does
    // not merge into it.
    const QMap<QString, QString> saved{{"a", "Chorus"}};
    app->songParts().setPartOverrides({{"a", "Verse"}, {"b", "Bridge"}});
    // Read after setPartOverrides, so that the one step expected further down belongs to the undo
    // alone.
    const int naming = app->namingRevision();
    hoverHolds().forgetMarksOnDisappear = true;
    app->setDetail(Detail::helpFinish(songID("Porch")));
    undoHelpFinishSetup(*app, saved, before);
    EXPECT_EQ(app->songParts().partOverrides(), saved);
    EXPECT_EQ(connections.pairScores(), before);
    // Two steps came from planting and the third from putting the table back, so anything that
    // watches the revision learns of the restored scores too.
    EXPECT_EQ(connections.pairScoresRevision(), revision + 3);
    EXPECT_EQ(app->namingRevision(), naming + 1);
    // The model in memory could be right while the disk still held the planted parts, so the file
    // is read as well.
    EXPECT_TRUE(readData("parts.json").contains("Chorus")) << "parts.json holds the saved overrides";
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
    EXPECT_FALSE(app->detail());
}

TEST_F(LaterProbeModel, PlayerAndPanelProbes)
{
    make({memo("a", "Verse idea")}, sortOf({song("Porch", {"a"})}));
    EXPECT_FALSE(playerHasMemo(*app, "a")) << "nothing loaded";
    // Sets the fake player's current memo directly; no playback is needed for this probe.
    test::fake(app->player()).currentID() = QString("a");
    EXPECT_TRUE(playerHasMemo(*app, "a"));
    EXPECT_TRUE(noDetailPanel(*app));
    app->setDetail(Detail::helpFinish(songID("Porch")));
    EXPECT_FALSE(noDetailPanel(*app));
    // An open detail is not enough for this probe. It also wants the panel's heading marked on
    // screen, and no view has recorded one here.
    EXPECT_FALSE(helpFinishPanelOpen(*app, songID("Porch"))) << "no heading marked";
    EXPECT_FALSE(helpFinishOnSongPage(*app, songID("Porch"), app->songs())) << "no song page";

    // A store made here on the shared defaults, apart from the app's own. The song counts as
    // touched only after touch() has been called for it.
    PickUpStore store(Defaults::shared());
    EXPECT_FALSE(pickUpTouched(songID("Porch"), store));
    store.touch(songID("Porch"), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(pickUpTouched(songID("Porch"), store));
}

// ---- help finish --------------------------------------------------------------------------------------

HelpFinishLibrary libraryOf(const QList<HelpFinishLibrary::Song> &songs, const QList<Memo> &loose,
                            const QMap<QString, QStringList> &parts = {})
{
    // The map is captured by value because the library keeps the function after this call has
    // returned, when a reference to a default or temporary argument would dangle. A memo missing
    // from the map gets an empty list, which means free of parts.
    return {songs, loose, [parts](const Memo &m) { return parts.value(m.id); }};
}

// The chooser takes the first match of each kind in list order and gives nothing when one kind is
// absent. The first three libraries each lack one kind; the fourth has them all, with earlier
// candidates that must be passed over.
TEST(HelpFinishFixtureChoice, TheFirstFitsOfEachKind)
{
    const QUuid one = songID("One"), two = songID("Two"), three = songID("Three");
    const QList<Memo> loose{memo("l1", "Loose 1"), memo("l2", "Loose 2")};

    // Every song has all four parts: nothing to try.
    EXPECT_FALSE(chooseHelpFinishFixtures(libraryOf(
        {{one, {memo("a", "A"), memo("b", "B")}, {}}, {two, {memo("c", "C"), memo("d", "D")}, {}}}, loose)));
    // A one-memo song is never the song nor the other song.
    EXPECT_FALSE(chooseHelpFinishFixtures(
        libraryOf({{one, {memo("a", "A")}, {"Bridge"}}, {two, {memo("c", "C"), memo("d", "D")}, {"Outro"}}}, loose)));
    // No loose memo free of parts.
    EXPECT_FALSE(chooseHelpFinishFixtures(libraryOf(
        {{one, {memo("a", "A"), memo("b", "B")}, {"Bridge"}}, {two, {memo("c", "C"), memo("d", "D")}, {}}}, loose,
        {{"l1", {"Verse"}}, {"l2", {"Chorus"}}})));

    // One is skipped for having a single memo, so Two is the song and Bridge, its first missing
    // part, is the part. l1 already holds Verse, which leaves l2 as the loose memo. Three is the
    // other song: e holds Chorus and is passed over, while f holds Bridge and qualifies.
    const std::optional<HelpFinishFixtures> chosen = chooseHelpFinishFixtures(libraryOf(
        {{one, {memo("a", "A")}, {"Bridge"}},
         {two, {memo("c", "C"), memo("d", "D")}, {"Bridge", "Outro"}},
         {three, {memo("e", "E"), memo("f", "F"), memo("g", "G")}, {}}},
        loose, {{"l1", {"Verse"}}, {"e", {"Chorus"}}, {"f", {"Bridge"}}}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->song, two);
    EXPECT_EQ(chosen->part, "Bridge");
    EXPECT_EQ(chosen->looseMemo.id, "l2");
    EXPECT_EQ(chosen->otherSong, three);
    EXPECT_EQ(chosen->songMemo.id, "c");
    EXPECT_EQ(chosen->otherMemo.id, "f") << "the first memo free of parts or holding the part";
    // The keeper is the first memo of the other song that was not taken as the other memo. With f
    // taken, that is e and not g.
    EXPECT_EQ(chosen->keeper.id, "e");
    // True because f holds Bridge, the very part being tried. The next test has the opposite case.
    EXPECT_TRUE(chosen->otherMemoHadPart);
}

// In the other song c holds Chorus and d holds Bridge, while the part being tried is Verse, so
// neither is free nor holds it. The choice falls back to the first in the list instead of giving
// up.
TEST(HelpFinishFixtureChoice, WithNoFreeMemoTheOtherMemoIsTheOldestAndTakesOtherTakes)
{
    const QUuid one = songID("One"), two = songID("Two");
    const std::optional<HelpFinishFixtures> chosen = chooseHelpFinishFixtures(
        libraryOf({{one, {memo("a", "A"), memo("b", "B")}, {"Verse", "Outro"}},
                   {two, {memo("c", "C"), memo("d", "D")}, {}}},
                  {memo("l1", "Loose")}, {{"c", {"Chorus"}}, {"d", {"Bridge"}}}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->otherMemo.id, "c");
    EXPECT_EQ(chosen->keeper.id, "d");
    EXPECT_FALSE(chosen->otherMemoHadPart);
    // The last argument lists the parts the other memo holds now. As c holds Chorus, it is planted
    // as "Other takes" so that it counts as free. The loose memo gets the part being tried, the
    // keeper gets Chorus because that part is Verse, and the unrelated entry for z survives.
    const QMap<QString, QString> planted = plantedOverrides({{"z", "Verse"}}, *chosen, {"Chorus"});
    EXPECT_EQ(planted, (QMap<QString, QString>{{"z", "Verse"}, {"l1", "Verse"}, {"c", "Other takes"}, {"d", "Chorus"}}));
    EXPECT_EQ(plantedOverrides({}, *chosen, {}).value("c"), QString()) << "a memo free of parts keeps none";
}

// The keeper must hold a part other than the one being tried. Verse serves for every part except
// Verse itself, where Chorus takes its place.
TEST(HelpFinishFixtureChoice, TheKeepersPart)
{
    const struct
    {
        const char *part, *keeper;
    } cases[] = {{"Verse", "Chorus"}, {"Chorus", "Verse"}, {"Bridge", "Verse"}, {"Outro", "Verse"}};
    for (const auto &c : cases)
        EXPECT_EQ(keeperPartFor(c.part), c.keeper) << c.part;
}

TEST_F(LaterProbeModel, ALooseMemoMarkedOtherTakesCountsAsFree)
{
    // The parts come from the real model here, while the missing parts of the two songs are
    // written by hand. The loose memo is the only one there is, so if "Other takes" counted as a
    // part no fixtures would be found.
    make({memo("a", "Verse one"), memo("b", "Chorus two"), memo("c", "Take"), memo("d", "Take 2"), memo("l", "Idea")},
         sortOf({song("Porch", {"a", "b"}), song("Blue", {"c", "d"})}, {"l"}));
    app->songParts().setPartOverrides({{"l", "Other takes"}});
    const HelpFinishLibrary library{{{songID("Porch"), app->songs().memosOfSong(songID("Porch")), {"Bridge"}},
                                     {songID("Blue"), app->songs().memosOfSong(songID("Blue")), {}}},
                                    app->songs().memosOfSong(SongsModel::looseIdeasID()),
                                    [this](const Memo &m) { return app->songParts().parts(m); }};
    const std::optional<HelpFinishFixtures> chosen = chooseHelpFinishFixtures(library);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->looseMemo.id, "l");
}

// One set of fixtures for the note tests. The IDs l, o and k are the ones their ideas refer to, so
// changing one here means changing the ideas too.
HelpFinishFixtures fixturesForNotes()
{
    HelpFinishFixtures fx;
    fx.song = songID("Porch");
    fx.part = "Bridge";
    fx.looseMemo = memo("l", "Loose hum");
    fx.otherSong = songID("Blue");
    fx.songMemo = memo("a", "Porch 1");
    fx.otherMemo = memo("o", "Blue riff");
    fx.keeper = memo("k", "Blue verse");
    return fx;
}

TEST(HelpFinishNotes, TheFirstSectionAndTheMoreList)
{
    const HelpFinishFixtures fx = fixturesForNotes();
    // Holds no memo "x", so the idea called gone has no name to show. It appears as "?" in the
    // text instead of being dropped.
    const QHash<QString, Memo> memos{{"l", fx.looseMemo}, {"o", fx.otherMemo}, {"k", fx.keeper}};
    const HelpFinish::Idea loose{"l", QString("Bridge"), std::nullopt, "Might fit"};
    const HelpFinish::Idea other{"o", QString("Bridge"), fx.otherSong, "Sounds like this song"};
    const HelpFinish::Idea keeper{"k", std::nullopt, fx.otherSong, "Sounds like this song"};
    const HelpFinish::Idea gone{"x", QString("Bridge"), std::nullopt, "Same key"};

    // The loose memo comes first, the other song's memo follows, and the keeper is not in the
    // section. An idea without a song is written as Loose and one with a song as From, and the
    // part's name is put in lower case inside the sentence.
    const LaterNote good = helpFinishSectionNote({{{"Bridge", {loose, other}}}, {keeper}}, fx, "Porch", memos);
    EXPECT_TRUE(good.holds);
    EXPECT_EQ(good.text, "for Porch, which needs bridge: loose ideas first, then memos from other songs ([\"Loose hum "
                         "[Loose \u00b7 Might fit]\", \"Blue riff [From \u00b7 Sounds like this song]\"]), at most 3");
    // Each row breaks one rule of the good section above. The four-idea row still begins with the
    // loose memo and ends with the other memo, so only its length can fail it.
    const struct
    {
        const char *name;
        QList<HelpFinishIdeas::Section> parts;
    } bad[] = {
        {"no sections", {}},
        {"an empty first section", {{"Bridge", {}}}},
        {"a first section for another part", {{"Outro", {loose, other}}}},
        {"the other song's memo first", {{"Bridge", {other, loose}}}},
        {"the keeper listed", {{"Bridge", {loose, keeper, other}}}},
        {"four ideas", {{"Bridge", {loose, gone, gone, other}}}},
        {"no loose memo", {{"Bridge", {gone, other}}}},
    };
    // The keeper is left out of the More list here because this note judges the first section
    // alone.
    for (const auto &c : bad)
        EXPECT_FALSE(helpFinishSectionNote({c.parts, {}}, fx, "Porch", memos).holds) << c.name;
    // The text is built even when there is no section to read, so a failed run still gets a
    // complete line with an empty list.
    EXPECT_TRUE(helpFinishSectionNote({}, fx, "Porch", memos).text.contains("songs ([]), at most 3"));

    // The More list has its own rules: the keeper leads, the other memo is absent because it
    // belongs in the section, and at most five ideas are held. An unknown memo after the keeper
    // does no harm.
    EXPECT_TRUE(helpFinishMoreNote({{}, {keeper, gone}}, fx, memos).holds);
    EXPECT_EQ(helpFinishMoreNote({{}, {keeper, gone}}, fx, memos).text,
              "\"Show me more\" holds what else fits, best first ([\"Blue verse\", \"?\"]), at most 5");
    EXPECT_FALSE(helpFinishMoreNote({}, fx, memos).holds) << "empty";
    EXPECT_FALSE(helpFinishMoreNote({{}, {gone, keeper}}, fx, memos).holds) << "the keeper not first";
    EXPECT_FALSE(helpFinishMoreNote({{}, {keeper, other}}, fx, memos).holds) << "the other memo in it";
    // The keeper and five more make six, one over the limit, with the order still right.
    EXPECT_FALSE(helpFinishMoreNote({{}, {keeper, gone, gone, gone, gone, gone}}, fx, memos).holds) << "six";
}

TEST(HelpFinishNotes, TheButtonSitsJustLeftOfSortOnItsLine)
{
    // The right edge is at 620 and the centre at y 34. The gaps in the table are measured from 620
    // and the centre distances from 34.
    const QRectF button(500, 20, 120, 28);
    // Fills in everything else the note asks for, so that only the position of Sort decides the
    // cases below.
    const auto header = [&](std::optional<QRectF> sort) {
        HelpFinishHeader h;
        h.button = button;
        h.sort = sort;
        h.countShown = true;
        h.needsShown = true;
        h.waiting = 2;
        return h;
    };
    // A gap from 4 to 16 points passes, both ends included: Sort at 624 is 4 away and at 636 is 16
    // away. The centres must be less than 2 points apart, so 1.5 passes and exactly 2 fails in
    // either direction.
    const struct
    {
        const char *name;
        std::optional<QRectF> sort;
        bool holds;
    } gaps[] = {
        {"3 apart", QRectF(623, 20, 60, 28), false},   {"4 apart", QRectF(624, 20, 60, 28), true},
        {"16 apart", QRectF(636, 20, 60, 28), true},   {"17 apart", QRectF(637, 20, 60, 28), false},
        {"centre 2 above", QRectF(630, 18, 60, 28), false}, {"centre 2 below", QRectF(630, 22, 60, 28), false},
        {"centre 1.5 below", QRectF(630, 21.5, 60, 28), true}, {"no Sort", std::nullopt, false},
    };
    for (const auto &c : gaps)
        EXPECT_EQ(helpFinishHeaderNote(header(c.sort)).holds, c.holds) << c.name;

    // Sort is placed 10 points away on the same line, a passing position, so the single chip is
    // what fails the note.
    HelpFinishHeader chip = header(QRectF(630, 20, 60, 28));
    chip.chips = 1;
    EXPECT_FALSE(helpFinishHeaderNote(chip).holds) << "a needs chip";
    HelpFinishHeader none = header(QRectF(630, 20, 60, 28));
    none.waiting = 0;
    EXPECT_FALSE(helpFinishHeaderNote(none).holds) << "no part ideas";
    // Nothing was found on screen. The gap is then written as -1, and the note fails but still
    // gives a readable line.
    HelpFinishHeader missing;
    EXPECT_EQ(helpFinishHeaderNote(missing).text, "\"Help me finish\" is in the song's header beside Sort (-1 points "
                                                  "apart), with 0 waiting; the line under it is plain words (0 chips)");
    EXPECT_FALSE(helpFinishHeaderNote(missing).holds);
}

TEST(HelpFinishNotes, RowsNothingLinesAddAndNotThisOne)
{
    // The loose idea's row has to start higher than the other song's row: 100 against 150. The
    // order alone is not enough, since a false first argument fails the note with the same frames.
    EXPECT_TRUE(helpFinishRowsNote(true, QRectF(0, 100, 10, 40), QRectF(0, 150, 10, 40), "Porch", "Blue").holds);
    EXPECT_FALSE(helpFinishRowsNote(true, QRectF(0, 150, 10, 40), QRectF(0, 100, 10, 40), "Porch", "Blue").holds)
        << "the loose row below";
    EXPECT_FALSE(helpFinishRowsNote(false, QRectF(0, 100, 10, 40), QRectF(0, 150, 10, 40), "Porch", "Blue").holds);
    EXPECT_EQ(helpFinishRowsNote(true, {}, {}, "Porch", "Blue").text,
              "it opens the side panel \"Bits that could fit Porch\", the loose idea's row above the one from Blue");

    const HelpFinish::Idea idea{"m", QString("Verse"), std::nullopt, "Might fit"};
    // With no empty section the text falls back to the part passed in, Bridge. In the second call
    // the first empty section, Outro, takes its place, both in the list and in the sentence.
    EXPECT_EQ(helpFinishNothingNote({{"Verse", {idea}}}, "Bridge", true).text,
              "a part with nothing says so ([]: \"Nothing yet for the bridge. Record one and it'll show up here.\")");
    EXPECT_EQ(helpFinishNothingNote({{"Verse", {idea}}, {"Outro", {}}}, "Bridge", false).text,
              "a part with nothing says so ([\"Outro\"]: \"Nothing yet for the outro. Record one and it'll show up "
              "here.\")");

    const HelpFinishFixtures fx = fixturesForNotes();
    // A reading in which everything went well. The variants below are copies with one field
    // changed, so each failure has a single cause.
    HelpFinishAdd add{true, true, "Moved from Blue.", true, true, false};
    EXPECT_TRUE(helpFinishAddNote(add, fx, "Porch", "Blue").holds);
    EXPECT_EQ(helpFinishAddNote(add, fx, "Porch", "Blue").text,
              "\"Add to Porch\" moves it in as the bridge (true, true) and says \"Moved from Blue.\"; Undo puts it back "
              "(true)");
    HelpFinishAdd elsewhere = add;
    // The message must name the song the memo came from, Blue, and not the one it went to.
    elsewhere.toast = "Moved from Porch.";
    EXPECT_FALSE(helpFinishAddNote(elsewhere, fx, "Porch", "Blue").holds) << "another song's name";
    HelpFinishAdd noToken = add;
    noToken.hadToken = false;
    EXPECT_FALSE(helpFinishAddNote(noToken, fx, "Porch", "Blue").holds);
    HelpFinishAdd partKept = add;
    // partNow tells whether the memo still has the part once Undo has run, so true means that the
    // undo was incomplete.
    partKept.partNow = true;
    EXPECT_FALSE(helpFinishAddNote(partKept, fx, "Porch", "Blue").holds) << "the undo left the part";

    // All three readings count: a false second argument means the row is still on screen, and a
    // true third one means the idea only moved to the More list.
    EXPECT_TRUE(helpFinishNotThisNote(true, true, false).holds);
    EXPECT_FALSE(helpFinishNotThisNote(true, false, false).holds) << "its row still on screen";
    EXPECT_FALSE(helpFinishNotThisNote(true, true, true).holds) << "under Show me more";
}

TEST_F(LaterProbeModel, TheRunsUndoLeavesAUsersOwnStep)
{
    make({memo("a", "One"), memo("b", "Two")}, sortOf({song("Porch", {"a"})}, {"b"}));
    SongsModel &songs = app->songs();
    songs.markNotThisSong("b", songID("Porch"), true); // the user's own step, before the run
    ASSERT_TRUE(songs.canUndo());
    // The floor has to be taken after the user's step and before the run's first one. What is on
    // the stack at this moment is then out of reach for undoRunStep.
    const UndoFloor runFloor(songs);
    const qsizetype steps = songs.undoStack().size();
    // The songs model could undo here, since the user's step is on the stack, but that step lies
    // below the floor. The helper answers false and leaves the stack as it is.
    EXPECT_FALSE(undoRunStep(songs, runFloor)) << "Not this one never happened";
    EXPECT_EQ(songs.undoStack().size(), steps);
    EXPECT_TRUE(songs.notThisSets().value("b").contains(songID("Porch")));

    // Now one step lies above the floor. The helper takes back that one and stops, so the stack
    // returns to its earlier size.
    songs.markNotThisSong("a", songID("Porch"), true); // the run's step
    EXPECT_TRUE(undoRunStep(songs, runFloor));
    EXPECT_EQ(songs.undoStack().size(), steps);
    EXPECT_TRUE(songs.notThisSets().value("b").contains(songID("Porch"))) << "the user's step stays";
}

// ---- Home ----------------------------------------------------------------------------------------------

TEST(HomeNotes, TheBigCardsSong)
{
    // The song A is closest to finished, then the reading moves to C after the touch and to D
    // after the pick. The second call still has A where the touch should have changed it, and so
    // fails.
    const QList<QUuid> open{songID("A"), songID("B"), songID("C"), songID("D")};
    EXPECT_TRUE(bigCardSongNote(open[0], open[2], open[3], open, "A").holds);
    EXPECT_FALSE(bigCardSongNote(open[0], open[0], open[3], open, "A").holds) << "the touch was not kept (a tour)";
    // With no big card at all the note fails without a crash, and the name passed in is used as it
    // stands in the text.
    const LaterNote none = bigCardSongNote(std::nullopt, open[2], open[3], open, "none");
    EXPECT_FALSE(none.holds);
    EXPECT_EQ(none.text, "the big card's song: the closest to finished (none), then one opened in the last 14 days, "
                         "then the one picked");
}

TEST(HomeNotes, TheRowUnderTheBigCard)
{
    const QList<QUuid> open{songID("A"), songID("B"), songID("C"), songID("D")};
    const QRectF big(40, 100, 700, 300);
    // A row that keeps every rule: the three songs after the first, cards starting at y 420 below
    // the big card's bottom at 400, and the big song's own card frame inside the big card.
    const HomeCardsRow good{{open[1], open[2], open[3]},
                            {QRectF(40, 420, 220, 200), QRectF(280, 420, 220, 200), QRectF(520, 420, 220, 200)},
                            big, true, QRectF(60, 110, 660, 280), seeAllSongsText(12)};
    EXPECT_TRUE(homeCardsRowNote(good, open).holds);
    EXPECT_EQ(homeCardsRowNote(good, open).text, "under it \"Songs closest to finished\" has 3 cards, never the big "
                                                 "card's song, and \"See all 12 songs\" at the right");
    HomeCardsRow overlap = good;
    // QRectF::bottom() is exactly top plus height, 400 here, so the card starts at 399 and
    // overlaps by one point.
    overlap.cardFrames[1].moveTop(big.bottom() - 1);
    EXPECT_FALSE(homeCardsRowNote(overlap, open).holds) << "a card one point above the big card's bottom";
    HomeCardsRow ownCard = good;
    ownCard.bigSongCard = QRectF(40, 420, 220, 200);
    EXPECT_FALSE(homeCardsRowNote(ownCard, open).holds) << "a card for the big card's song in the row";
    HomeCardsRow bigCardOnly = good;
    // A missing card frame for the big song is accepted. The rule only forbids that card from
    // lying outside the big card.
    bigCardOnly.bigSongCard = std::nullopt;
    EXPECT_TRUE(homeCardsRowNote(bigCardOnly, open).holds);
    // Only the frames are cut to two while the song list keeps three, which shows that the cards
    // on screen are counted too.
    HomeCardsRow two = good;
    two.cardFrames.removeLast();
    EXPECT_FALSE(homeCardsRowNote(two, open).holds);
    HomeCardsRow withFirst = good;
    withFirst.closest[0] = open[0];
    EXPECT_FALSE(homeCardsRowNote(withFirst, open).holds);
    HomeCardsRow noSeeAll = good;
    noSeeAll.seeAllShown = false;
    EXPECT_FALSE(homeCardsRowNote(noSeeAll, open).holds);
}

TEST(HomeNotes, TheMenuAndTheLine)
{
    const QStringList names{"Blue", "Porch", "Loose ideas"};
    // The expected order is the heading row, the songs in the order of names, then the closing
    // row. Swapping two songs or adding a seventh row fails the note.
    const QStringList six{"Pick another song", "Blue", "Porch", "Loose ideas", "", "See all songs"};
    EXPECT_TRUE(homeMenuNote(six, names, true).holds);
    EXPECT_EQ(homeMenuNote(six, names, true).text, "the card's menu: [\"Pick another song\", \"Blue\", \"Porch\", "
                                                   "\"Loose ideas\", \"\", \"See all songs\"]");
    QStringList seven = six;
    seven.insert(4, "Gold");
    EXPECT_FALSE(homeMenuNote(seven, names, true).holds) << "seven rows";
    QStringList swapped = six;
    swapped.swapItemsAt(1, 2);
    EXPECT_FALSE(homeMenuNote(swapped, names, true).holds);
    EXPECT_FALSE(homeMenuNote(six, names, false).holds) << "no menu button";
    // An empty menu must give false, with no attempt to read rows that are not there.
    EXPECT_FALSE(homeMenuNote({}, names, true).holds);

    EXPECT_TRUE(homeLineNote("4 memos. Verse is here.", true, true, true).holds);
    // The line has to speak of several memos: the singular form is refused even though the other
    // three readings are true.
    EXPECT_FALSE(homeLineNote("1 memo. Verse is here.", true, true, true).holds) << "one memo";
    EXPECT_FALSE(homeLineNote("4 memos.", true, false, true).holds);
}

TEST(HomeNotes, TheNewMemosColumn)
{
    // The column grows from 120 to 221 points, which is 101. The growth must be more than 100, so
    // the 220 in the next case, exactly 100 more, is refused.
    const NewMemosColumn good{QRectF(800, 100, 380, 120), QRectF(800, 100, 380, 221), true, 1, 1};
    EXPECT_TRUE(newMemosColumnNote(good).holds);
    EXPECT_EQ(newMemosColumnNote(good).text,
              "with nothing new the column says so (120 tall); with 3 new memos it says \"3 new memos. 1 already went "
              "into its song.\" and has a row each (221 tall), with Add on the 1 that are offered a song");
    NewMemosColumn exactly = good;
    exactly.after.setHeight(220);
    EXPECT_FALSE(newMemosColumnNote(exactly).holds) << "grown by exactly 100";
    // The number of Add buttons is judged against the number of memos that are offered a song:
    // none for none passes, none for one fails.
    NewMemosColumn noneOffered = good;
    noneOffered.offered = 0;
    noneOffered.adds = 0;
    EXPECT_TRUE(newMemosColumnNote(noneOffered).holds) << "no Add button needed";
    NewMemosColumn missingAdd = good;
    missingAdd.adds = 0;
    EXPECT_FALSE(newMemosColumnNote(missingAdd).holds);
    NewMemosColumn noColumn = good;
    // A null frame means that the column was not found before the memos arrived, so there is no
    // height to compare with.
    noColumn.before = QRectF();
    EXPECT_FALSE(newMemosColumnNote(noColumn).holds);
}

TEST(HomeNotes, TheColumnBesideOrUnder)
{
    // The big card ends at x 740 and the closest row ends at y 620. A column beside starts right
    // of 740 and no lower than the big card's top at 100; a column under starts below 620 and
    // lines up with the closest row at x 40.
    const QRectF big(40, 100, 700, 300), closest(40, 420, 700, 200);
    const QRectF besideColumn(760, 90, 380, 300), underColumn(40, 640, 700, 200);
    const HomeLayoutReading wide = homeLayoutReading(besideColumn, closest, big, 1400, 1.0);
    const HomeLayoutReading narrow = homeLayoutReading(underColumn, closest, big, 1000, 1.0);
    EXPECT_TRUE(wide.beside && wide.room);
    EXPECT_TRUE(narrow.under && !narrow.room);
    EXPECT_TRUE(homeLayoutNote(wide, narrow, 1000).holds);
    EXPECT_EQ(homeLayoutNote(wide, narrow, 1000).text,
              "at 1400 wide the new memos column sits beside the cards (true); at 1000 it drops under the song cards "
              "(true), and the window is no wider for it (1000)");
    // The last argument is the width the window really took. If its smallest width keeps it at
    // 1040, the narrow layout was never tried at 1000, so the note fails.
    EXPECT_FALSE(homeLayoutNote(wide, narrow, 1040).holds) << "a window whose smallest width is 1040";
    // Room depends on the scale as well as on the width: the same 1400 is enough at 1.0 and too
    // little at 1.25.
    EXPECT_FALSE(homeLayoutReading(besideColumn, closest, big, 1400, 1.25).room) << "1330 < 1392.5";
    EXPECT_FALSE(homeLayoutReading(QRectF(760, 110, 380, 300), closest, big, 1400, 1.0).beside)
        << "starts lower than the big card";
    // The left edges may differ by a fraction of a point but not by a whole one: 40.5 against 40
    // passes, 41 does not.
    EXPECT_FALSE(homeLayoutReading(QRectF(41, 640, 700, 200), closest, big, 1000, 1.0).under) << "one point right";
    EXPECT_TRUE(homeLayoutReading(QRectF(40.5, 640, 700, 200), closest, big, 1000, 1.0).under);
    EXPECT_FALSE(homeLayoutReading(QRectF(), closest, big, 1400, 1.0).beside) << "no column";
}

TEST(HomeNotes, OpenSong)
{
    // The text gives the middle of the button with the fractions cut off, not rounded: 600.6 + 60
    // = 660.6 becomes 660, and 300.2 + 16.45 = 316.65 becomes 316.
    HomeOpenSong open{true, true, QRectF(600.6, 300.2, 120, 32.9), true, songID("A"), true};
    EXPECT_TRUE(homeOpenSongNote(open).holds);
    EXPECT_EQ(homeOpenSongNote(open).text,
              "\"Open song\" opens the song (true, true, button at 660, 316), and it stays the one to pick up");
    // No button was found, so the place is written as "nowhere" and the note fails while its text
    // stays whole.
    HomeOpenSong nowhere{false, false, std::nullopt, false, songID("A"), false};
    EXPECT_EQ(homeOpenSongNote(nowhere).text,
              "\"Open song\" opens the song (false, false, button at nowhere), and it stays the one to pick up");
    EXPECT_FALSE(homeOpenSongNote(nowhere).holds);
    HomeOpenSong untouched = open;
    untouched.touched = false;
    EXPECT_FALSE(homeOpenSongNote(untouched).holds);
}

TEST(HomePutBack, AMemoThatArrivedDuringTheRunKeepsItsMark)
{
    const QDateTime during = minute(50), old = minute(-100);
    // Before the run two memos are known and only "kept" is unseen. During the run three more
    // arrive, of which two belong to the check.
    NewMemosFile saved;
    saved.arrived = {{"kept", old}, {"check-old", old}};
    saved.unseen = {"kept"};
    NewMemosFile now = saved;
    now.arrived.insert("check-a", during);
    now.arrived.insert("check-b", during);
    now.arrived.insert("arrived", during);
    now.unseen = {"kept", "check-a", "check-b", "arrived"};
    // Only the IDs named here are put back. check-a and check-b were not in the saved state, so
    // they go; "arrived" is not named, so it stays and is still unseen. Restoring the saved file
    // whole would lose it.
    const NewMemosFile back = newMemosPutBack(saved, now, {"check-a", "check-b"});
    EXPECT_EQ(back.arrived, (QMap<QString, QDateTime>{{"kept", old}, {"check-old", old}, {"arrived", during}}));
    EXPECT_EQ(back.unseen, QStringList({"kept", "arrived"}));

    // A check memo that was unseen before the run and seen by it is unseen again.
    NewMemosFile before;
    // This time the named memo was already known before the run, so putting it back means its
    // saved state, unseen mark included, and not its removal.
    before.arrived = {{"m", old}};
    before.unseen = {"m"};
    NewMemosFile after = before;
    after.unseen = {};
    EXPECT_EQ(newMemosPutBack(before, after, {"m"}), before);
}

// Runs on a plain window that shows no page, on a hand-driven clock.
class LaterCheckRun : public ModelTest
{
protected:
    // The window is set up but not shown. Each test that wants a main window shows it, and the
    // first test depends on it being hidden.
    void SetUp() override
    {
        ModelTest::SetUp();
        FrameMarks::shared().clear();
        window.setObjectName("main");
        window.resize(800, 600);
    }
    void TearDown() override
    {
        FrameMarks::shared().clear();
        ModelTest::TearDown();
    }
    // Runs one check to its end without real waiting. Gives what the check returned, or nullopt
    // when it never finished, so that a hang is not mistaken for a false.
    template <class Check>
    std::optional<bool> run(Check check)
    {
        std::optional<bool> result;
        // The lambda captures nothing on purpose. It is a temporary that is gone after this
        // statement, while the coroutine may still be suspended, and captures would be gone with
        // it. Parameters passed by value are kept in the coroutine's own frame, and the references
        // point at objects that outlive this statement.
        [](std::optional<bool> &out, AppModel &model, Check check) -> QCoro::Task<> {
            out = co_await check(model);
        }(result, *app, check);
        // Each turn moves the clock by 50 and then lets the event loop resume whatever became due.
        // The limit of 2000 turns, 100000 on the clock, ends a check that waits for something that
        // never comes.
        for (int i = 0; i < 2000 && !result; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        return result;
    }
    // Filters on the title followed by a colon, so the whole report line of one check is found
    // wherever the title stands in it.
    QStringList reports(const QString &title) const { return log.lines().filter(title + ": "); }

    QWidget window;
};

// The window is never shown here. Each check must end with a plain false before it reports
// anything; " test: " matches the titles of all three.
TEST_F(LaterCheckRun, NoMainWindowGivesFalseWithNoLineForEachCheck)
{
    make({memo("a", "Porch Light")}, sortOf({song("Porch Light", {"a"})}));
    EXPECT_EQ(run([](AppModel &m) { return helpFinishCheck(m); }), std::optional<bool>(false));
    EXPECT_EQ(run([](AppModel &m) { return home27Check(m); }), std::optional<bool>(false));
    EXPECT_EQ(run([](AppModel &m) { return notes27Check(m); }), std::optional<bool>(false));
    EXPECT_TRUE(log.lines().filter(" test: ").isEmpty());
}

TEST_F(LaterCheckRun, HelpFinishWithoutFixturesReportsTheOneNoteAndPutsBack)
{
    // A single song and no loose memo, so there is neither an idea to add nor another song to take
    // one from, and the chooser finds nothing.
    make({memo("a", "Verse"), memo("b", "Chorus"), memo("c", "Bridge"), memo("d", "Outro")},
         sortOf({song("Porch", {"a", "b", "c", "d"})}));
    window.show();
    // An override from before the run, so that the put-back has something to lose. An empty map
    // would pass even if the run wiped it.
    app->songParts().setPartOverrides({{"a", "Verse"}});
    EXPECT_EQ(run([](AppModel &m) { return helpFinishCheck(m); }), std::optional<bool>(false));
    EXPECT_EQ(reports("Help finish test"),
              QStringList({"Help finish test: a song missing a part, a loose idea and another song to try it on FAILED. "
                           "Holds: false"}));
    EXPECT_EQ(app->songParts().partOverrides(), (QMap<QString, QString>{{"a", "Verse"}}));
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
}

TEST_F(LaterCheckRun, HomeWithThreeOpenSongsReportsTheCountAndPutsThePickUpStateBack)
{
    // Three songs are one too few for the check, which needs four. The report names the number it
    // found.
    make({memo("a", "One"), memo("b", "Two"), memo("c", "Three")},
         sortOf({song("One", {"a"}), song("Two", {"b"}), song("Three", {"c"})}));
    window.show();
    PickUpStore &store = app->finish().pickUpStore();
    store.pick(songID("Two"));
    store.touch(songID("Three"), QDateTime::currentDateTimeUtc().addDays(-2));
    // Both values are read straight from the defaults, not through the store. The test then sees
    // what was saved, and asks the live store as well, since the two could disagree after a
    // careless put-back.
    const QString pickedBefore = Defaults::shared().stringValue("pickUpSong");
    const QVariant touchedBefore = Defaults::shared().value("songsTouched");
    EXPECT_EQ(run([](AppModel &m) { return home27Check(m); }), std::optional<bool>(false));
    EXPECT_EQ(reports("Home 27 test"),
              QStringList({"Home 27 test: four open songs to try it on (3) FAILED. Holds: false"}));
    EXPECT_EQ(Defaults::shared().stringValue("pickUpSong"), pickedBefore);
    EXPECT_EQ(Defaults::shared().value("songsTouched"), touchedBefore);
    EXPECT_EQ(store.picked(), std::optional<QUuid>(songID("Two")));
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
}

TEST_F(LaterCheckRun, HomeWithOneLooseMemoMakesNothingNewAndPutsTheWindowBack)
{
    // There are four songs, enough for the check to go on, but a single loose memo where it needs
    // two. Only the part about new memos can fail for lack of fixtures, and the layout part still
    // runs.
    make({memo("a", "One", 1), memo("b", "Two", 2), memo("c", "Three", 3), memo("d", "Four", 4), memo("l", "Loose", 5)},
         sortOf({song("One", {"a"}), song("Two", {"b"}), song("Three", {"c"}), song("Four", {"d"})}, {"l"}));
    window.show();
    // The check tries the window at other widths, so the 800 by 600 frame is kept here to be
    // compared after the run.
    const QRect frame = window.geometry();
    const NewMemosFile marksBefore = app->newMemos().file();
    EXPECT_EQ(run([](AppModel &m) { return home27Check(m); }), std::optional<bool>(false));
    const QStringList lines = reports("Home 27 test");
    // A run gives one line with its notes joined by "; ". The failed fixture note takes the place
    // of the column note, and the layout note follows it directly.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("; a memo in a song and two loose ones to call new FAILED; at 1400 wide"))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("with nothing new the column says so"));
    EXPECT_EQ(app->newMemos().file(), marksBefore) << "nothing was made new";
    EXPECT_EQ(window.geometry(), frame);
    // The run must also drop its permission for unusual window sizes, or later tests would run
    // with it.
    EXPECT_FALSE(framesUnconstrained());
}

TEST(NotesChoice, FifteenSecondsOrMoreWithMarkersFirst)
{
    // Makes a marker counter that gives 2 for the listed IDs and 0 for the rest. The set is copied
    // into the inner function because the argument is a temporary at each call.
    const auto withMarkers = [](const QSet<QString> &ids) {
        return [ids](const Memo &m) { return ids.contains(m.id) ? 2 : 0; };
    };
    // The rule on length comes first: 14.9 s and an unknown length are both out, 15.0 s is in.
    // Among those left a memo with markers wins, so "long" is chosen over the earlier "exact", and
    // without markers the first in the list is taken.
    const QList<Memo> memos{memo("short", "S", 0, 14.9), memo("unknown", "U", 0, std::nullopt),
                            memo("exact", "E", 0, 15.0), memo("long", "L", 0, 40.0)};
    EXPECT_EQ(chooseNotesMemo(memos, withMarkers({"long"}))->id, "long");
    EXPECT_EQ(chooseNotesMemo(memos, withMarkers({}))->id, "exact") << "a memo of exactly 15.0 s qualifies";
    // The two memos with markers are too short, so their markers count for nothing and the choice
    // falls to "exact".
    EXPECT_EQ(chooseNotesMemo(memos, withMarkers({"short", "unknown"}))->id, "exact");
    EXPECT_FALSE(chooseNotesMemo({memos[0], memos[1]}, withMarkers({"short", "unknown"})));
}

TEST(NotesNotes, HideMarkersPlaceAndTick)
{
    // The right edge is at 620 and the centre at y 712. A zoom button may start exactly at 620,
    // and its centre must be less than 14 points away: a top at 713.5 passes, 714 fails.
    const QRectF hide(500, 700, 120, 24);
    const struct
    {
        const char *name;
        std::optional<QRectF> zoom;
        int shown, markers;
        bool holds;
    } cases[] = {
        {"right of it on its row", QRectF(630, 700, 24, 24), 3, 3, true},
        {"starting at its right edge", QRectF(620, 700, 24, 24), 3, 3, true},
        {"overlapping it", QRectF(610, 700, 24, 24), 3, 3, false},
        {"centres 14 apart", QRectF(630, 714, 24, 24), 3, 3, false},
        {"centres 13.5 apart", QRectF(630, 713.5, 24, 24), 3, 3, true},
        {"no diamonds for markers", QRectF(630, 700, 24, 24), 0, 3, false},
        {"no markers: 0 of 0", QRectF(630, 700, 24, 24), 0, 0, true},
        {"no zoom button", std::nullopt, 3, 3, false},
    };
    // Diamonds must show when the memo has markers, so 0 of 3 fails. A memo without markers has
    // nothing to show, and 0 of 0 passes.
    for (const auto &c : cases)
        EXPECT_EQ(hideMarkersPlaceNote(hide, c.zoom, c.shown, c.markers).holds, c.holds) << c.name;
    EXPECT_EQ(hideMarkersPlaceNote(hide, cases[0].zoom, 0, 0).text,
              "\"Hide markers\" sits left of the zoom buttons, on their row (0 of 0 markers showing)");

    // Both halves are needed: no diamond left on the waveform, and the choice written to the
    // settings.
    EXPECT_TRUE(hideMarkersTickedNote(0, true).holds);
    EXPECT_FALSE(hideMarkersTickedNote(2, true).holds) << "markers still showing";
    EXPECT_FALSE(hideMarkersTickedNote(0, false).holds);
    EXPECT_EQ(hideMarkersTickedNote(0, true).text,
              "ticked with a click: 0 diamonds on the big waveform, and the choice is saved (true)");
}

TEST(NotesNotes, TheFieldAtTheFlag)
{
    // The waveform covers y 300 to 460 and the field starts inside it. The text gives the field's
    // top left corner with the fractions cut off, unlike the Open song note, which gives a middle.
    FlagFieldReading reading{true, true, true, true, false, QRectF(412.7, 388.2, 200, 28), QRectF(40, 300, 1000, 160)};
    EXPECT_TRUE(flagFieldNote(reading).holds);
    EXPECT_EQ(flagFieldNote(reading).text,
              "a new note opens a field at its flag on the waveform (412, 388), focused (true), and none in the Notes tab");
    FlagFieldReading noWave = reading;
    // Without a waveform there is no place to compare with, so that rule is dropped and the others
    // still apply.
    noWave.wave = std::nullopt;
    EXPECT_TRUE(flagFieldNote(noWave).holds) << "no waveform on screen: only the other rules decide";
    noWave.focused = false;
    EXPECT_FALSE(flagFieldNote(noWave).holds) << "no waveform, and the field not focused";
    FlagFieldReading below = reading;
    // The waveform ends at 460, so a field starting there lies wholly beneath it.
    below.field->moveTop(460);
    EXPECT_FALSE(flagFieldNote(below).holds) << "the field under the waveform";
    FlagFieldReading inRow = reading;
    inRow.editingAtFlag = false;
    EXPECT_FALSE(flagFieldNote(inRow).holds) << "focused but edited in its row";
    FlagFieldReading rowField = reading;
    rowField.rowFieldShown = true;
    EXPECT_FALSE(flagFieldNote(rowField).holds);
    // Every reading is unset. The position is written as "none" and the text is still complete.
    FlagFieldReading none{};
    EXPECT_EQ(flagFieldNote(none).text,
              "a new note opens a field at its flag on the waveform (none), focused (false), and none in the Notes tab");
}

TEST(NotesNotes, TypedWordsEditsAndTheMenu)
{
    // Saving must add exactly one note: from 2 to 3 passes, from 2 to 4 does not.
    EXPECT_TRUE(typedNoteNote(true, "lift here", 3, 2).holds);
    EXPECT_FALSE(typedNoteNote(true, "lift here", 4, 2).holds) << "the second note kept";
    EXPECT_EQ(typedNoteNote(false, "", 2, 2).text, "typing and Return save it (\"\")");

    // The last argument is the note's text after an edit was left with Esc. It must equal the
    // words typed earlier to the letter, and a note that is gone fails as well.
    EXPECT_TRUE(flagEditNote(true, true, true, QString("lift here")).holds);
    EXPECT_FALSE(flagEditNote(true, true, true, QString("lift herex")).holds) << "Esc kept the x";
    EXPECT_FALSE(flagEditNote(true, true, true, QString("Lift here")).holds) << "the comparison is exact";
    EXPECT_FALSE(flagEditNote(false, true, true, QString("lift here")).holds);
    EXPECT_FALSE(flagEditNote(true, true, true, std::nullopt).holds);

    const LaterNote menu = noteMenuNote({"Edit", "Colour", "", "Delete"});
    EXPECT_TRUE(menu.holds);
    EXPECT_EQ(menu.text, "the menu says Edit, not Rename: [\"Edit\", \"Colour\", \"\", \"Delete\"]");
    // An Edit row does not make up for a Rename row beside it. The title must also be exactly
    // "Edit", so the one with an ellipsis is refused.
    EXPECT_FALSE(noteMenuNote({"Rename", "Edit"}).holds);
    EXPECT_FALSE(noteMenuNote({"Edit…"}).holds);
}

TEST_F(LaterCheckRun, NotesWithoutALongMemoReportsTheOneNoteAndKeepsHideMarkers)
{
    // One memo is 12 seconds long and the other has no known length. Neither reaches 15 seconds,
    // so the check stops before it opens the big player.
    make({memo("a", "Short", 0, 12.0), memo("b", "Unknown", 1, std::nullopt)},
         sortOf({song("Porch", {"a", "b"})}));
    window.show();
    // Set before the run, so that a put-back to the default of false would be caught.
    Defaults::shared().setValue("hideMarkers", true);
    EXPECT_EQ(run([](AppModel &m) { return notes27Check(m); }), std::optional<bool>(false));
    EXPECT_EQ(reports("Notes 27 test"),
              QStringList({"Notes 27 test: a memo of 15 seconds or more to open FAILED. Holds: false"}));
    EXPECT_TRUE(Defaults::shared().boolValue("hideMarkers"));
    EXPECT_FALSE(app->showingBigPlayer());
}

TEST_F(LaterCheckRun, TheNotesReportSkipsTheMiniPlayerClause)
{
    // A 40 second memo gets the check past its first note. The plain window never records marks,
    // so the later notes fail, but the report must still be written with the mini player clause
    // marked as skipped.
    make({memo("a", "Long take", 0, 40.0)}, sortOf({song("Porch", {"a"})}));
    window.show();
    EXPECT_EQ(run([](AppModel &m) { return notes27Check(m); }), std::optional<bool>(false)) << "no views, no marks";
    const QStringList lines = reports("Notes 27 test");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("; the diamonds in the mini player skipped: the mini player is not looked at; "))
        << lines[0].toStdString();
    // The setting did not exist before the run. Writing false back would leave the key behind, so
    // the put-back has to remove it.
    EXPECT_FALSE(Defaults::shared().contains("hideMarkers")) << "put back unset, as it was";
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
}

} // namespace
} // namespace vellory::testing
