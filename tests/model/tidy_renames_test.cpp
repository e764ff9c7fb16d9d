// Big-change cards, song renames carried into memo names, the names repair and automatic
// names for new memos.
#include "platform/defaults.h"
#include "songs/song_renames.h"
#include "tidy_fixture.h"

namespace vellory::testing {
namespace {

using BigChangeTest = TidyModelTest;

TEST_F(BigChangeTest, AChangeWithAnUndoStepShowsACardForItsOwnEightSeconds)
{
    make(6);
    BigChangeCards &cards = tidy->bigChangeCards();
    // The action does nothing, so the undo stack stays as it was, and that is what
    // withBigChangeCard goes by.
    tidy->withBigChangeCard("Nothing happened.", [] {});
    EXPECT_FALSE(cards.current()) << "no undo step, no card";

    // Put in by hand so that the clearing below has something to clear.
    links.toasts.append({"older toast", std::nullopt});
    tidy->withBigChangeCard("Songs combined.", [&] { songs->makeSong({"m001", "m002"}); });
    ASSERT_TRUE(cards.current());
    EXPECT_TRUE(links.toasts.isEmpty()) << "a big change clears the toast";
    EXPECT_EQ(cards.current()->token, songs->undoStack().last().token);
    clock.advance(5000);
    // Unlike withBigChangeCard, tellBigChange shows its card even without an undo token.
    tidy->tellBigChange("Sorted again from scratch.", std::nullopt);
    // The first card would have ended at 8000 ms, which is 3000 ms into this wait. The second card
    // must outlast that moment and go only at 5000 + 8000 = 13000 ms, one millisecond after this
    // step.
    clock.advance(7999);
    ASSERT_TRUE(cards.current());
    EXPECT_EQ(cards.current()->text, "Sorted again from scratch.");
    clock.advance(1);
    EXPECT_FALSE(cards.current());
    EXPECT_EQ(cards.shown(), (QStringList{"Songs combined.", "Sorted again from scratch."}));
}

TEST_F(BigChangeTest, UndoFromTheCardUndoesOnlyItsOwnStep)
{
    make(6);
    tidy->withBigChangeCard("Songs combined.", [&] { songs->makeSong({"m001", "m002"}); });
    // Taken with the new song in place, so any difference after undoFromCard means that the step
    // was undone.
    const SortState after = songs->state();
    tidy->undoFromCard();
    EXPECT_FALSE(tidy->bigChangeCards().current());
    EXPECT_NE(songs->state(), after) << "undone";

    tidy->withBigChangeCard("Songs combined.", [&] { songs->makeSong({"m001", "m002"}); });
    // This puts a newer change on top of the card's step. Undoing the last step would now take
    // back the typed name instead, so the card must refuse and say why in a toast.
    songs->renameMemo("m005", "Typed since");
    const SortState later = songs->state();
    tidy->undoFromCard();
    EXPECT_EQ(songs->state(), later) << "another change came since";
    ASSERT_FALSE(links.toasts.isEmpty());
    EXPECT_EQ(links.toasts.last().first, "Something changed since. Ctrl+Z steps back one change at a time.");
}

TEST_F(BigChangeTest, DontShowAgainSwitchesTheCardsOffForGood)
{
    make(6);
    // A made-up token is enough here, since the test looks at the card and never uses its undo.
    tidy->tellBigChange("Songs combined.", QUuid::createUuid());
    tidy->bigChangeCards().dontShowAgain();
    EXPECT_FALSE(tidy->bigChangeCards().current());
    // The choice is kept in the defaults, so it doesn't depend on this model staying alive.
    EXPECT_TRUE(Defaults::shared().boolValue("bigChangeCardsOff"));
    links.toasts.append({"a toast", std::nullopt});
    // With cards off, the action itself must still run, clear the toast and stay undoable; only
    // the card is left out.
    tidy->withBigChangeCard("Songs combined.", [&] { songs->makeSong({"m001", "m002"}); });
    EXPECT_FALSE(tidy->bigChangeCards().current());
    EXPECT_TRUE(links.toasts.isEmpty()) << "the toast is still cleared";
    EXPECT_TRUE(songs->canUndo());
}

using SongRenameTest = TidyModelTest;

TEST_F(SongRenameTest, UpdateSwapsTheOldSongNameAsOneUndoableStep)
{
    make(6);
    songs->renameMemo("m000", "Velvet Sky chorus");
    songs->renameMemo("m001", "Velvet Sky verse");
    // This title already holds the name the song is about to get, so it must be neither counted
    // nor changed.
    songs->renameMemo("m002", "Blue Moon verse");
    songs->renameSong(songID("Velvet Sky"), "Blue Moon");
    ASSERT_TRUE(SongRenames::shared().asking());
    EXPECT_EQ(SongRenames::shared().asking()->count, 2) << "a title holding the new name is not counted";

    // Taken after the song's rename but before the memos', so the undo below is expected to take
    // back the memo names alone.
    const QHash<QString, QString> before = songs->names();
    // The id is still the one made from the first name, since renaming a song keeps its id. The
    // old name has to be passed along, because the song itself is already called Blue Moon.
    EXPECT_EQ(tidy->applySongRename(songID("Velvet Sky"), QString("Velvet Sky")), 2);
    EXPECT_EQ(songs->names().value("m000"), "Blue Moon chorus");
    EXPECT_EQ(songs->names().value("m002"), "Blue Moon verse");
    ASSERT_FALSE(links.toasts.isEmpty());
    EXPECT_EQ(links.toasts.last().first, "2 memos renamed.");
    EXPECT_EQ(links.toasts.last().second, songs->undoStack().last().token);
    songs->undo();
    EXPECT_EQ(songs->names(), before);

    EXPECT_EQ(tidy->applySongRename(songID("Velvet Sky"), QString("Gone Name")), 0) << "nothing carries it";
}

TEST_F(SongRenameTest, SongStyleRenamesTheSongsMemosAndLogs)
{
    make(6);
    songs->renameMemo("m000", "velvet sky chorus");
    // The style is stored before anything is planned, because applySongStyle is given only the
    // song's id and no scheme.
    SongNaming::shared().setStyle(NamingScheme::songPartKeyBPM, songID("Velvet Sky"));
    const QHash<QString, QString> planned = tidy->namesInSongStyle(songID("Velvet Sky"), std::nullopt);
    ASSERT_FALSE(planned.isEmpty());
    // The example shown for a style must be a name the song really gets: the one planned for m000,
    // its first memo.
    EXPECT_EQ(tidy->songStyleExample(songID("Velvet Sky"), NamingScheme::songPartKeyBPM), planned.value("m000"));
    EXPECT_EQ(tidy->applySongStyle(songID("Velvet Sky")), planned.size());
    EXPECT_TRUE(log.contains(QString("Song naming style applied: %1 memos renamed").arg(planned.size())));
    EXPECT_EQ(tidy->applySongStyle(QUuid::createUuid()), 0) << "no such song";
}

using RepairTest = TidyModelTest;

TEST_F(RepairTest, RepairGivesBackMendsKeepsAndWaits)
{
    // m000 has a tidy own title; m001 a messy one with a name saying a word twice.
    make(6, {{"m000", "Velvet Sky Chorus"}});
    // m002 gets a name with nothing to mend. m005 says a word twice like m001, but will be away
    // when the repair runs.
    songs->applyNames({{"m000", "Something Else"}, {"m001", "Sky_Sky_Verse"}, {"m002", "Porch Idea"},
                       {"m005", "Away_Away_Name"}});
    // renameMemo counts as typing by hand while applyNames doesn't, and the repair tells the two
    // apart.
    songs->renameMemo("m003", "Typed Name");
    QList<Memo> all = songs->allMemos();
    const Memo away = songs->memos().value("m005");
    // A refresh without m005 makes the memo leave the library; the copy kept in away lets it
    // return later.
    all.removeIf([](const Memo &m) { return m.id == "m005"; });
    songs->takeInRefresh(all);
    ASSERT_FALSE(songs->memos().contains("m005"));
    ASSERT_TRUE(songs->names().contains("m005")) << "a memo away keeps its name";
    const TidyModel::NamesRepairReport report = tidy->repairNames();
    // The five memos with a name fall into one group each: m000 goes back to its own title, m001
    // is mended, m002 is kept, m003 was typed and m005 waits. m004 was given no name and is in no
    // count.
    EXPECT_EQ(report.back, 1);
    EXPECT_EQ(report.mended, 1);
    EXPECT_EQ(report.kept, 1);
    EXPECT_EQ(report.typedByHand, 1);
    EXPECT_EQ(report.waiting, 1);
    EXPECT_FALSE(songs->names().contains("m000"));
    EXPECT_EQ(songs->names().value("m003"), "Typed Name");
    EXPECT_EQ(songs->names().value("m002"), "Porch Idea");
    EXPECT_NE(songs->names().value("m001"), "Sky_Sky_Verse");
    EXPECT_TRUE(dataExists("names-before-session23.json"));
    // The waiting ids are stored in the defaults, which is how the next call knows to look at m005
    // alone.
    EXPECT_EQ(Defaults::shared().value("namesRepair23Waiting").toStringList(), QStringList{"m005"});
    EXPECT_EQ(links.naming, 1);

    // A later call looks only at the waiting memo: still away, then back.
    const TidyModel::NamesRepairReport again = tidy->repairNames();
    EXPECT_EQ(again.waiting, 1);
    EXPECT_EQ(again.back + again.mended + again.kept, 0);
    all.append(away);
    songs->takeInRefresh(all);
    const TidyModel::NamesRepairReport back = tidy->repairNames();
    EXPECT_EQ(back.waiting, 0);
    // Once m005 is there again its doubled word is mended, and with nobody left to wait for, the
    // stored list is removed.
    EXPECT_EQ(back.mended, 1);
    EXPECT_FALSE(Defaults::shared().contains("namesRepair23Waiting"));
    EXPECT_EQ(tidy->repairNames(), TidyModel::NamesRepairReport{}) << "nothing waits: nothing to do";
}

TEST_F(RepairTest, WithoutAHandNamesFileNothingIsTouched)
{
    make(4);
    // This name says a word twice and would be mended if the file of typed names were there.
    // Without that file a typed name can't be told from a given one, so it has to stay.
    songs->applyNames({{"m001", "Sky_Sky_Verse"}});
    QFile::remove(stateFileLocation("handnames.json"));
    const TidyModel::NamesRepairReport report = tidy->repairNames();
    EXPECT_TRUE(report.declined);
    EXPECT_EQ(songs->names().value("m001"), "Sky_Sky_Verse");
    EXPECT_TRUE(log.contains("Names not repaired: this library doesn't say which names were typed by hand, so none "
                             "was touched"));
    // The report is an empty one, with declined no longer set, so the refusal is remembered after
    // the first call.
    EXPECT_EQ(tidy->repairNames(), TidyModel::NamesRepairReport{}) << "never tried again";
}

using AutoNamesTest = TidyModelTest;

TEST_F(AutoNamesTest, WaitingMemosAreNamedOnlyWithTheSettingOn)
{
    make(8);
    links.pending = {"m006", "m007", "m005"};
    tidy->nameWaitingMemos();
    // With the setting off the waiting list is still emptied, so these memos aren't named later
    // when the setting is turned on.
    EXPECT_TRUE(links.pending.isEmpty());
    EXPECT_TRUE(songs->names().isEmpty());
    EXPECT_FALSE(log.contains("Named 0 new memos"));

    Defaults::shared().setValue("keepNewMemosTidy", true);
    // Each of the three has its own fate: m006 is set aside, m005 has a typed name, and m007 alone
    // is named, which gives the 1 in the log line.
    links.pending = {"m006", "m007", "m005"};
    links.junk.insert("m006", "Silence");
    songs->renameMemo("m005", "Typed");
    tidy->nameWaitingMemos();
    EXPECT_TRUE(links.pending.isEmpty());
    EXPECT_TRUE(songs->names().contains("m007"));
    EXPECT_FALSE(songs->names().contains("m006")) << "set aside in Probably nothing";
    EXPECT_EQ(songs->names().value("m005"), "Typed");
    EXPECT_TRUE(log.contains("Named 1 new memos"));
}

} // namespace
} // namespace vellory::testing
