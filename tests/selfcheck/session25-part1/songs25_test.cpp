// The songs check: which two songs it takes, each stage's verdict on findings given directly,
// a colour mark left from an earlier page, a finished mark left as it was found, and what it
// must find put back at its end.
#include "model/finish/finish_model.h"
#include "model/model_fixture.h"
#include "selfcheck/session25-part1/songs25_notes.h"
#include "selfcheck/session25-part1/songs25_run.h"
#include "ui/design/environment/film_director.h"

#include <QHash>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Song A is the first song in stored order with three memos or more, and song B the first other
// song with two or more; unless both exist there is no pick at all. With counts 2, 1, 3, 5 song A
// is the third, and the search for song B starts again from the top, so it finds the first song
// and not the fourth.
TEST(Songs25, TakesTheFirstSongOfThreeAndAnotherOfTwoInStoredOrder)
{
    struct Case
    {
        const char *what;
        QList<int> memoCounts; // each song's memos, in stored order
        int a, b;              // 1-based; 0: no pick
    };
    const Case cases[] = {
        {"no song has three memos", {2, 2, 1}, 0, 0},
        {"a song of three but no other of two", {1, 3, 1}, 0, 0},
        {"the only song of two or more is song A itself", {4}, 0, 0},
        {"song B may come before song A", {2, 1, 3, 5}, 3, 1},
        {"two songs of three: the first is A, the second B", {3, 3}, 1, 2},
    };
    for (const Case &c : cases) {
        QHash<QUuid, QList<Memo>> table;
        QList<Song> songs;
        for (int n : c.memoCounts) {
            Song s;
            s.id = QUuid::createUuid();
            s.name = QStringLiteral("song %1").arg(songs.size() + 1);
            QList<Memo> memos;
            for (int i = 0; i < n; ++i)
                memos << test::memo(s.name + QString::number(i), s.name);
            table.insert(s.id, memos);
            songs << s;
        }
        // The lookup holds the table by reference and is used during this call; a song it doesn't
        // know would simply have an empty memo list.
        const auto pick = songs25Pick(songs, [&table](const QUuid &id) { return table.value(id); });
        // Has to be an ASSERT: with an unexpected pick in a row whose a is 0, the lines below
        // would read songs[-1].
        ASSERT_EQ(pick.has_value(), c.a != 0) << c.what;
        if (pick) {
            EXPECT_EQ(pick->first.id, songs[c.a - 1].id) << c.what;
            EXPECT_EQ(pick->second.id, songs[c.b - 1].id) << c.what;
        }
    }
}

TEST(Songs25, EachStageHoldsOnlyWhenEveryFigureIsRight)
{
    // The second argument says that a colour button was found, and the note writes its opposite,
    // so false here becomes "no colour button (true)".
    const Songs25Note gear = gearNote(true, false);
    EXPECT_EQ(gear.text, "the song's page has the settings gear (true) and no colour button (true); Song settings has "
                         "[\"Name\", \"Colour\", \"Naming style\", \"Finished\", \"Export song\", \"Break up song\"]");
    EXPECT_TRUE(gear.holds);
    EXPECT_FALSE(gearNote(true, true).holds) << "a colour button on screen";
    EXPECT_FALSE(gearNote(false, false).holds) << "no gear";

    // The two section lists are the page before and after sorting: Verse goes from b, a to a, b,
    // and Chorus has one memo and can't change. The titles at the end come from the app's own list
    // of orders, so renaming an order there fails this test too.
    SortFindings sort{QStringLiteral("Tide Line"),
                      {{"Verse", {"b", "a"}}, {"Chorus", {"c"}}},
                      {{"Verse", {"a", "b"}}, {"Chorus", {"c"}}},
                      true, true, true, true, memoSortTitles(allSongMemoSorts())};
    const Songs25Note sorted = sortNote(sort);
    EXPECT_EQ(sorted.text, "Sort by Name on Tide Line: sections stay in place (true), names in order inside each "
                           "([true, true]); remembered for the song (true), another song keeps My order (true); Clear "
                           "is My order again (true); the button is on the page (true)");
    EXPECT_TRUE(sorted.holds);
    SortFindings moved = sort;
    // Both sections are still sorted inside; only their places differ, so the failure can come
    // from nothing else.
    moved.after = {{"Chorus", {"c"}}, {"Verse", {"a", "b"}}};
    EXPECT_FALSE(sortNote(moved).holds) << "sections swapped places";
    SortFindings unordered = sort;
    // With the page unchanged, Verse still reads b, a and gives false, while the single memo of
    // Chorus counts as in order and gives true.
    unordered.after = sort.before;
    const Songs25Note shown = sortNote(unordered);
    EXPECT_TRUE(shown.text.contains("([false, true])"));
    EXPECT_TRUE(shown.holds) << "the names-in-order list is shown and judges nothing";
    SortFindings forgotten = sort;
    forgotten.remembered = false;
    EXPECT_FALSE(sortNote(forgotten).holds);
    SortFindings renamed = sort;
    renamed.orderTitles[0] = QStringLiteral("Custom");
    EXPECT_FALSE(sortNote(renamed).holds) << "the five orders' titles are a fixed rule";

    // The third argument says that the popup showed a second time; the note writes the opposite,
    // so "not again (true)" needs false here.
    const Songs25Note popup = soundsPopupNote(true, true, false);
    EXPECT_EQ(popup.text, "the first time Sounds opens its popup shows (true) headed \"Sounds\", \"Every memo, grouped by "
                          "what's in it. Pick keys, guitar or vocals to hear just those.\", and counts as seen (true); "
                          "not again (true)");
    EXPECT_TRUE(popup.holds);
    EXPECT_FALSE(soundsPopupNote(true, true, true).holds) << "it showed again";
    EXPECT_FALSE(soundsPopupNote(false, true, false).holds);
}

TEST(Songs25, TheGlowNoteWritesItsRadiusAndWantsHalfTheBlur)
{
    // The last number of the findings scales the blur: 14 times 1 is 14, and 14 times 1.25 is
    // 17.5, written as 17. The layer's radius has to be half of the uncut blur, so 8.75 is right
    // at 1.25 and 7.0 is not. A missing radius is written as "none" and fails, while the blur is
    // still shown, because it doesn't depend on the radius.
    struct Case
    {
        GlowFindings f;
        const char *figures; // the text from the blur on
        bool holds;
    };
    const Case cases[] = {
        {{true, true, true, 7.0, 1.0}, "a 14 point blur (layer radius 7.0), breathing 25 to 40% over 4 s (true)", true},
        {{true, true, true, 8.75, 1.25}, "a 17 point blur (layer radius 8.75), breathing 25 to 40% over 4 s (true)", true},
        {{true, true, true, 7.0, 1.25}, "a 17 point blur (layer radius 7.0)", false},
        {{true, true, false, 7.0, 1.0}, "breathing 25 to 40% over 4 s (false)", false},
        {{true, false, false, std::nullopt, 1.0}, "a 14 point blur (layer radius none)", false},
        {{false, true, true, 7.0, 1.0}, "(layer radius 7.0)", false},
    };
    for (const Case &c : cases) {
        const Songs25Note note = glowNote(c.f);
        const std::string shown = note.text.toStdString();
        EXPECT_TRUE(note.text.startsWith("a finished song: its page's title has the gold Finished tag (")) << shown;
        EXPECT_TRUE(note.text.contains(QString::fromLatin1(c.figures))) << shown;
        EXPECT_TRUE(note.text.endsWith("), 30% still with Reduce Motion")) << shown;
        EXPECT_EQ(note.holds, c.holds) << shown;
    }
}

TEST(Songs25, TheCardNotesWantTheirOwnTextsWithUndo)
{
    // The card's exact text and its Undo are judged together with whether the song came back; the
    // cases below break the last two one at a time.
    const CardReading brokenUp{QStringLiteral("Song broken up."), true};
    EXPECT_EQ(breakUpNote("Slow Train", brokenUp, true).text,
              "breaking up Slow Train: a card \"Song broken up.\" with Undo (true), which brings the song back (true)");
    EXPECT_TRUE(breakUpNote("Slow Train", brokenUp, true).holds);
    EXPECT_FALSE(breakUpNote("Slow Train", brokenUp, false).holds);
    EXPECT_FALSE(breakUpNote("Slow Train", {brokenUp.text, false}, true).holds) << "no Undo";
    // A reading left at its defaults stands for a card that never came: its text is written as
    // "none" and its Undo as false.
    const Songs25Note none = breakUpNote("Slow Train", {}, false);
    EXPECT_TRUE(none.text.contains("a card \"none\" with Undo (false)")) << none.text.toStdString();
    EXPECT_FALSE(none.holds);

    // The 8 at the end is the card's time on screen in seconds, which the note writes with one
    // decimal as 8.0. The variants below each change one field of this good set, so each failure
    // belongs to that field.
    CombineFindings f{{QStringLiteral("Songs combined."), true}, true, true, QStringLiteral("3 memos removed."), true, true,
                      8};
    const Songs25Note combined = combineNote(f);
    EXPECT_EQ(combined.text, "combining songs shows a card \"Songs combined.\" with Undo (true), and no toast (true); its "
                             "Undo puts the song back (true); 3 memos removed: \"3 memos removed.\"; with \"Don't show "
                             "this again\" chosen no card shows (true) and Ctrl+Z still undoes (true); it stays 8.0 "
                             "seconds, sliding in over 0.2 s");
    EXPECT_TRUE(combined.holds);
    CombineFindings wholeSong = f;
    // The text must be the one for removed memos; another card's text fails although every flag is
    // still true.
    wholeSong.removedCard = QStringLiteral("Song removed.");
    EXPECT_FALSE(combineNote(wholeSong).holds);
    CombineFindings toast = f;
    toast.noToast = false;
    EXPECT_FALSE(combineNote(toast).holds);
    CombineFindings shownWhenOff = f;
    shownWhenOff.noCardWhenOff = false;
    EXPECT_FALSE(combineNote(shownWhenOff).holds);
}

TEST(Songs25, TheAutoNoteNeedsFiveFiguresAndTheRulesExamples)
{
    // Two of the five figures are right when they are false, yet the note shows (true) five times:
    // it writes whether each figure is as wanted, not its raw value. Setting all five to true
    // would therefore not make a good set.
    const AutoFindings right{false, true, true, false, true};
    const Songs25Note note = autoNote(right, true);
    EXPECT_EQ(note.text, "Auto: light at noon (true), dark at 9 pm (true); at 9 am while something is being dragged or "
                         "typed it waits (true) and changes once that's over (true); with the desktop on Auto and dark, "
                         "dark at 9 am (true); the rules (examples) hold");
    EXPECT_TRUE(note.holds);
    // The second argument is the result of the rules' examples. It can fail the note on its own,
    // so a failed note with five true figures points to the examples.
    EXPECT_FALSE(autoNote(right, false).holds) << "five true figures, the examples failing";
    EXPECT_EQ(autoNote(right, false).text, note.text) << "the examples show only in the verdict";
    AutoFindings atOnce = right;
    atOnce.waited = false; // the tick applied at once although the busy hook was set
    EXPECT_FALSE(autoNote(atOnce, true).holds);
}

TEST(Songs25, TodayAtKeepsTheDayAndSetsTheHour)
{
    // The time has minutes and seconds in it, so any that were carried over into the result would
    // show. The second call starts from a result of the first kind and must still stay on the same
    // day.
    const QDateTime now(QDate(2026, 3, 7), QTime(23, 59, 30));
    EXPECT_EQ(todayAt(9, now), QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0)));
    EXPECT_EQ(todayAt(21, todayAt(12, now)), QDateTime(QDate(2026, 3, 7), QTime(21, 0, 0)));
}

TEST(Songs25, NamesWhatWasNotPutBack)
{
    Songs25Keep before;
    // One song with two memos, a colour and a stored flag are enough here; the fields not set keep
    // their defaults and so compare equal until a copy below changes them.
    before.songs = {song(QStringLiteral("Tide Line"), {QStringLiteral("a"), QStringLiteral("b")})};
    before.colourA = QStringLiteral("teal");
    before.cardsOff = QVariant(false);
    EXPECT_TRUE(songs25NotPutBack(before, before).isEmpty());
    Songs25Keep readBack = before;
    // The two variants differ in type, a bool against a string, so the comparison has to go by
    // what the flag means.
    readBack.cardsOff = QVariant(QStringLiteral("false"));
    EXPECT_TRUE(songs25NotPutBack(before, readBack).isEmpty()) << "a flag read back from the file as text";

    Songs25Keep after = before;
    after.songs[0].memoIDs.removeLast();
    after.finishedA = true;
    after.sortA = SongMemoSort::name;
    after.appearance = QStringLiteral("auto");
    after.soundsSeen = true;
    // The list is compared with its order, so a new kind of leftover has to be added at the
    // matching place here as well.
    EXPECT_EQ(songs25NotPutBack(before, after), QStringList({"songs", "finished mark", "memo order", "appearance",
                                                             "soundsIntroSeen"}));
    Songs25Keep removed = before;
    removed.removedIDs = {QStringLiteral("a")};
    removed.colourB = QStringLiteral("red");
    // An empty variant means that nothing is stored, and that is a difference from a stored false,
    // unlike the text "false" above. In the same copy, changing only the second colour is enough
    // to report "colours".
    removed.cardsOff = QVariant();
    EXPECT_EQ(songs25NotPutBack(before, removed), QStringList({"removed memos", "colours", "bigChangeCardsOff"}));
}

// The tests start a stage as a coroutine, which runs up to its first wait, and then move the
// fixture's clock by hand to let it go on.
class Songs25Stages : public ModelTest
{
protected:
    void TearDown() override
    {
        // The registry is shared by the whole process, so a mark recorded in one test would still
        // be there for the next one.
        FrameMarks::shared().clear();
        ModelTest::TearDown();
    }
};

// A colour button's mark left in the registry from an earlier page is forgotten before the
// wait; only a button that publishes it again meanwhile counts.
TEST_F(Songs25Stages, AColourMarkFromAnEarlierPageDoesNotCount)
{
    const QUuid id = songID(QStringLiteral("Tide Line"));
    // Qt writes a UUID in lower case, and the mark's name has it in upper case without braces; a
    // different spelling would be a different mark.
    const QString mark = QStringLiteral("songcolour:") + id.toString(QUuid::WithoutBraces).toUpper();
    for (const bool republished : {false, true}) {
        // Both rounds start with the old mark in place, so the second one passes only because the
        // mark is recorded anew during the wait.
        FrameMarks::shared().recordMark(mark, QRectF(10, 10, 20, 20));
        std::optional<bool> onScreen;
        // The lambda captures nothing and gets its state as parameters: it is a temporary, gone
        // after this statement while the coroutine is still waiting, and captures would go with
        // it. The variable behind the reference has to outlive the wait.
        [](std::optional<bool> &out, QUuid song) -> QCoro::Task<> {
            out = co_await colourButtonOnScreen(song);
        }(onScreen, id);
        EXPECT_FALSE(onScreen) << "it waits";
        EXPECT_FALSE(FrameMarks::shared().contains(mark)) << "forgotten before the wait";
        if (republished)
            FrameMarks::shared().recordMark(mark, QRectF(10, 10, 20, 20));
        clock.advance(200);
        ASSERT_TRUE(onScreen);
        EXPECT_EQ(*onScreen, republished);
    }
}

// Whatever the stage reads, song A's finished mark is as it was found when it ends.
TEST_F(Songs25Stages, AFinishedSongStaysFinishedAndAnotherIsUnmarkedAgain)
{
    for (const bool wasFinished : {false, true}) {
        AppModel &model = make({memo("a1", "Tide Line"), memo("a2", "Tide Line"), memo("a3", "Tide Line"),
                                memo("b1", "Slow Train"), memo("b2", "Slow Train")},
                               sortOf({song("Tide Line", {"a1", "a2", "a3"}), song("Slow Train", {"b1", "b2"})}));
        const Song a = model.songs().state().songs.at(0);
        if (wasFinished)
            model.finish().markFinished(a.id);
        // There is no window in this run, so the tag and the glow can't be found and the note
        // fails. The stage still has to reach its end and put the mark back.
        Songs25Run run{model, nullptr, a, model.songs().state().songs.at(1), {}};
        bool ended = false;
        [](Songs25Run &r, bool &done) -> QCoro::Task<> {
            co_await songs25FinishedStage(r);
            done = true;
        }(run, ended);
        // In the first round nobody marked the song beforehand, so the stage itself must have done
        // it before its first wait.
        EXPECT_TRUE(model.finish().isFinished(a.id)) << "marked finished while its page and card are read";
        // The stage has to be over after these two steps of the clock; if its waits grow longer,
        // the steps must grow too, or the ASSERT on its end fails.
        clock.advance(500);
        clock.advance(900);
        ASSERT_TRUE(ended);
        EXPECT_EQ(model.finish().isFinished(a.id), wasFinished);
        ASSERT_EQ(run.checks.notes.size(), 1);
        EXPECT_FALSE(run.checks.holds) << "no window here: no tag, no glow";
        // The run refers to the model, so the app may go only after the stage has ended, which the
        // ASSERT above makes sure of. The next round then builds a new one.
        app.reset();
    }
}

} // namespace
} // namespace vellory::testing
