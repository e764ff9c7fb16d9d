// The drop hint check's hover findings: the recordings of a seed, the tag's delay, the
// card's lift read from two pixels (with and without Reduce Motion, and off the window),
// and the effect each place must give.
#include "selfcheck/session24/drop_hint_notes.h"

#include "selfcheck/session24/drop_hint_check.h"

#include "songs/songs_model.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Effect = OutsideDrop::Effect;

// Each expected pitch is 300 plus the seed plus 37 for each step down the list, and each length is
// 6 seconds plus the index. Seed 199 therefore starts at 300 + 199 = 499 and its fourth recording
// sits at 499 + 3 * 37 = 610.
TEST(DropHintNotes, TheSeedNamesAndTunesTheFourRecordings)
{
    // Two times 199 seconds apart give seeds 0 and 199, the same two seeds that the table below
    // spells out in full.
    EXPECT_EQ(dropHintSeed(1767000000), 0);
    EXPECT_EQ(dropHintSeed(1767000199), 199);
    const struct
    {
        int seed;
        QStringList names;
        QList<double> hertz;
    } cases[] = {
        {0,
         {"Dropped on a card 0", "Dropped on a song page 0", "Dropped on loose ideas 0", "Dropped on the page 0"},
         {300, 337, 374, 411}},
        {199,
         {"Dropped on a card 199", "Dropped on a song page 199", "Dropped on loose ideas 199",
          "Dropped on the page 199"},
         {499, 536, 573, 610}},
    };
    for (const auto &c : cases) {
        const QList<DropHintRecording> recordings = dropHintRecordings(c.seed);
        // The size is asserted, not expected, because the loop indexes four entries and a shorter
        // list would be read past its end.
        ASSERT_EQ(recordings.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(recordings[i].name, c.names[i]) << c.seed;
            EXPECT_EQ(recordings[i].seconds, 6 + i) << c.seed;
            // The doubles can be compared exactly because all the expected pitches are whole
            // numbers.
            EXPECT_EQ(recordings[i].hertz, c.hertz[i]) << c.seed;
        }
    }
}

// The tag's delay is its time minus the 1000 passed as the moment the pointer arrived. The bound
// is inclusive: 1100 - 1000 = 100 holds and 1101 - 1000 = 101 does not.
TEST(DropHintNotes, TheCardsTagMustShowWithin100Ms)
{
    const QUuid song = QUuid::createUuid();
    const struct
    {
        const char *name;
        // The effect must be for the very song the card belongs to. The row with a fresh id has a
        // tag after 50 ms and still fails, as does the plain page effect.
        std::optional<Effect> effect;
        std::optional<qint64> tagAt;
        // True means the window is dimmed, which fails the note even when the song and the delay
        // are right.
        bool showing;
        bool holds;
    } cases[] = {
        {"in 100 ms", Effect::onSong(song), 1100, false, true},
        {"in 101 ms", Effect::onSong(song), 1101, false, false},
        {"never shown", Effect::onSong(song), std::nullopt, false, false},
        {"another song", Effect::onSong(QUuid::createUuid()), 1050, false, false},
        {"the page", Effect::page(), 1050, false, false},
        {"dimmed", Effect::onSong(song), 1050, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropHintCardNote("Porch Light", song, c.effect, c.tagAt, 1000, c.showing).holds, c.holds) << c.name;
    // The text states the claim in the same words whether or not the note holds, so the verdict
    // has to be read from holds. A tag that never showed is written as -1 ms, which no real delay
    // can be mistaken for.
    EXPECT_EQ(dropHintCardNote("Porch Light", song, Effect::onSong(song), std::nullopt, 1000, false).text,
              "over Porch Light's card: that song is the target, nothing dims, and the tag Add to Porch Light is on "
              "screen -1 ms after the pointer got there");
}

// The accent is not passed to the note, so the lift is judged by comparing samples: once the card
// has moved up, the pixel above its old top edge must look like the one just inside it, and no
// longer like the page.
TEST(DropHintNotes, TheLiftIsReadFromTwoPixelsAtTheCardsOldTopEdge)
{
    const QColor page(240, 240, 240);
    const QColor ink(200, 200, 200);
    const QColor accent(0, 120, 255);
    // Off from the accent by 5 of 255 in each channel, about 0.02. The first row needs the two to
    // count as the same colour, so an exact comparison in the note would break it.
    const QColor nearAccent(5, 125, 250);
    const struct
    {
        const char *name;
        // The samples are optional because a pixel off the window has no colour. With Reduce
        // Motion off, two missing samples must not pass as two equal ones.
        std::optional<QColor> aboveNow, insideNow;
        // With Reduce Motion on, the pixel above may stay page coloured and the one inside carries
        // the verdict: it must differ from the ink it was. A missing inside sample counts as
        // different there, so that row holds.
        bool reduceMotion;
        bool holds;
    } cases[] = {
        {"lifted with its accent edge", accent, nearAccent, false, true},
        {"accent edge but not lifted", page, accent, false, false},
        {"nothing changed", page, ink, false, false},
        {"off the window", std::nullopt, std::nullopt, false, false},
        {"Reduce Motion: only the edge changes", page, accent, true, true},
        {"Reduce Motion: nothing changed", page, ink, true, false},
        {"Reduce Motion: no sample inside counts as a change", page, std::nullopt, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropHintLiftNote(page, ink, c.aboveNow, c.insideNow, c.reduceMotion).holds, c.holds) << c.name;
    // Colours are written as fractions of 1 with two decimals: 240 / 255 is 0.94, 200 / 255 is
    // 0.78 and 120 / 255 is 0.47. A sample that could not be taken is written as none.
    EXPECT_EQ(dropHintLiftNote(page, ink, std::nullopt, accent, true).text,
              "the card has lifted 2 points and wears a 3 point accent edge (just above its old top edge was 0.94 0.94 "
              "0.94, page; now none, the same as just inside it, 0.00 0.47 1.00, which was 0.78 0.78 0.78, ink; "
              "Reduce Motion is on, so no lift is expected)");
    EXPECT_TRUE(dropHintLiftNote(page, ink, accent, nearAccent, false).text.endsWith("Reduce Motion is off)"));
}

TEST(DropHintNotes, EachPlaceGivesItsOwnEffect)
{
    // Loose ideas has a song id of its own, so dropping there uses the same kind of effect as
    // dropping on a song's card.
    const Effect loose = Effect::onSong(SongsModel::looseIdeasID());
    // Both halves are needed: a named taker and the flag. The next two lines take away one at a
    // time.
    EXPECT_TRUE(dropHintReachedNote(QString("DropPage"), true).holds);
    EXPECT_FALSE(dropHintReachedNote(std::nullopt, true).holds);
    EXPECT_FALSE(dropHintReachedNote(QString("DropPage"), false).holds);
    EXPECT_EQ(dropHintReachedNote(std::nullopt, false).text,
              "the drag reaches the window's own drop target (nothing took it)");

    // The page note wants the page effect, no dimming, a memo count that was 1 at some time, and
    // the pill's exact words. The pill text without the number fails even when the rest is right.
    EXPECT_TRUE(dropHintPageNote(Effect::page(), false, true, "Drop to add 1 memo").holds);
    EXPECT_FALSE(dropHintPageNote(Effect::page(), false, false, "Drop to add 1 memo").holds) << "count never 1";
    EXPECT_FALSE(dropHintPageNote(Effect::big(), true, true, "Drop to add 1 memo").holds);
    EXPECT_FALSE(dropHintPageNote(Effect::page(), false, true, "Drop to add memos").holds);

    // The expected spot is the rectangle's centre: 600 + 82 / 2 = 641 and 280 + 22 / 2 = 291. The
    // pointer is off by 0.5 and 0.9 here, which is near enough, while 643 on the next line is off
    // by 2 and is not.
    EXPECT_TRUE(dropHintPointerNote({640.5, 291.9}, QRectF(600, 280, 82, 22)).holds);
    EXPECT_FALSE(dropHintPointerNote({643, 291}, QRectF(600, 280, 82, 22)).holds);
    // Coordinates are cut to whole numbers in the text, not rounded: 640.5 becomes 640 and 291.9
    // becomes 291. The height of 23 puts the centre at 291.5, which is also written as 291.
    EXPECT_EQ(dropHintPointerNote({640.5, 291.9}, QRectF(600, 280, 82, 23)).text,
              "the pointer is where the drag says it is (640, 291 for 641, 291)");

    EXPECT_TRUE(dropHintLooseNote(loose, false).holds);
    EXPECT_FALSE(dropHintLooseNote(Effect::page(), false).holds);
    // The right effect is not enough by itself: the flag alone turns the verdict.
    EXPECT_FALSE(dropHintLooseNote(loose, true).holds);

    // After the drag has left, no effect at all may remain. Even the mild page effect on the next
    // line fails.
    EXPECT_TRUE(dropHintLeftNote(std::nullopt, false, false).holds);
    EXPECT_FALSE(dropHintLeftNote(Effect::page(), false, false).holds);
    EXPECT_FALSE(dropHintLeftNote(std::nullopt, true, false).holds);

    EXPECT_TRUE(dropHintTabNote("Sounds", Effect::page(), true, false).holds);
    EXPECT_FALSE(dropHintTabNote("Sounds", Effect::big(), true, true).holds) << "the big effect belongs to All";
    EXPECT_FALSE(dropHintTabNote("Sounds", Effect::page(), false, false).holds);
    // The tab's name goes into the text, so one function serves Sounds and Connections alike.
    EXPECT_EQ(dropHintTabNote("Connections", Effect::page(), true, false).text,
              "on Connections, away from any card: the dashed edge and the pill, no dimming");

    // The All tab reverses what the other tabs want: here the big effect and the dimming are
    // required, and the page effect without dimming fails.
    EXPECT_TRUE(dropHintAllTabNote("Drop to add 1 memo", QString("MainWindow"), Effect::big(), true, true).holds);
    EXPECT_FALSE(dropHintAllTabNote("Drop to add 1 memo", QString("MainWindow"), Effect::page(), false, true).holds);
    // The brackets write out each value that was read, in the order of the last four arguments,
    // with nothing and none standing in for the two empty optionals.
    EXPECT_EQ(dropHintAllTabNote("Drop to add 1 memo", std::nullopt, std::nullopt, false, false).text,
              "on the All tab: the big effect, exactly as it was (the whole window dims, Drop to add 1 memo; taken "
              "by nothing, effect none, dimmed false, over the window false)");
}

// These notes take plain values read after a drop, so the tests below mostly change one value at a
// time from a set that holds, and a failure points at the rule it belongs to.
TEST(DropHintNotes, TheDropsFileWhereTheyLandWithOneToast)
{
    const QString added = "Added to Porch Light.";
    EXPECT_TRUE(dropHintOnCardNote("Porch Light", true, true, true, added, true).holds);
    EXPECT_FALSE(dropHintOnCardNote("Porch Light", true, true, true, added, false).holds) << "no undo";
    // The toast must name the song. The general "1 added." fails here, although it is the text
    // wanted for a drop on empty page space further down.
    EXPECT_FALSE(dropHintOnCardNote("Porch Light", true, true, true, QString("1 added."), true).holds);
    EXPECT_FALSE(dropHintOnCardNote("Porch Light", false, true, true, added, true).holds);
    EXPECT_FALSE(dropHintOnCardNote("Porch Light", true, true, false, added, true).holds) << "not in the song";
    // Of the readings, the text shows just whether the drop was taken. The toast it quotes is the
    // one wanted, not one that was seen, since none was passed here.
    EXPECT_EQ(dropHintOnCardNote("Porch Light", false, false, false, std::nullopt, false).text,
              "dropped on Porch Light's card (taken false): the memo is in, filed in that song at once, with the "
              "toast Added to Porch Light. and Undo");

    const struct
    {
        const char *name;
        // Empty texts are passed over when toasts are counted, so {"", added} is one toast. An
        // empty list fails as well: the drop must have given exactly one.
        QStringList toasts;
        bool holds;
    } oneToast[] = {
        {"just the one", {added}, true},
        {"an empty text beside it", {"", added}, true},
        {"a second toast", {added, "1 added."}, false},
        {"none", {}, false},
    };
    for (const auto &c : oneToast)
        EXPECT_EQ(dropHintOneToastNote("Porch Light", c.toasts).holds, c.holds) << c.name;
    // The text quotes the list as it was read, so the empty entry shows even though it is not
    // counted.
    EXPECT_EQ(dropHintOneToastNote("Porch Light", {"", added}).text,
              "no other toast came with it ([\"\", \"Added to Porch Light.\"])");

    // The toast alone decides this case: the effect and both flags are the same as in the line
    // below that holds.
    EXPECT_FALSE(dropHintOnPageNote(OutsideDrop::Effect::page(), true, true, {added}).holds)
        << "filed into a song from empty page space";
    EXPECT_TRUE(dropHintOnPageNote(OutsideDrop::Effect::page(), true, true, {"1 added."}).holds);
    EXPECT_FALSE(dropHintOnPageNote(OutsideDrop::Effect::big(), true, true, {"1 added."}).holds);

    EXPECT_TRUE(dropHintLooseAgainNote(true, true, true, {"Added to Loose ideas."}).holds);
    // The first toast is the right one, but a second one beside it is enough to fail the note.
    EXPECT_FALSE(dropHintLooseAgainNote(true, true, true, {"Added to Loose ideas.", "That one's already here."}).holds);
    EXPECT_FALSE(dropHintLooseAgainNote(true, true, false, {"Added to Loose ideas."}).holds) << "still removed";

    // Dropping a memo that is already in the song should still give the usual toast and an undo,
    // with the count staying at 1.
    EXPECT_TRUE(dropHintAlreadyInNote("Porch Light", true, true, true, 1, {added}).holds);
    EXPECT_FALSE(dropHintAlreadyInNote("Porch Light", true, true, true, 2, {added}).holds) << "a second copy";
    EXPECT_FALSE(dropHintAlreadyInNote("Porch Light", true, true, false, 1, {added}).holds) << "no undo";

    // The first flag must be false here and in the put-back note, while dropHintOutOfAppNote wants
    // its first true and its second false. The flags are bare bools, so swapping them compiles
    // without a warning.
    EXPECT_TRUE(dropHintOutOfSongNote(false, true).holds);
    EXPECT_FALSE(dropHintOutOfSongNote(true, true).holds);
    EXPECT_TRUE(dropHintPutBackNote(false, true).holds);
    EXPECT_FALSE(dropHintPutBackNote(false, false).holds);
    EXPECT_TRUE(dropHintOutOfAppNote(true, false).holds);
    EXPECT_FALSE(dropHintOutOfAppNote(true, true).holds) << "still among the memos";
    EXPECT_FALSE(dropHintListenedNote(false, true).holds);
    // The effect is for the page while the note is asked about a particular song id, so this
    // cannot hold.
    EXPECT_FALSE(dropHintSongPageNote("Porch Light", QUuid::createUuid(), OutsideDrop::Effect::page(), false, true)
                     .holds);
}

// The song the drops aim at: Home's first card, else the sort's first song.
TEST(DropHintNotes, TheSongIsHomesFirstCardElseTheSortsFirstSong)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const struct
    {
        const char *name;
        // In the first row the sort begins with a song that is not on Home, so the answer b can
        // come only from the cards. Had both lists begun alike, the row would pass with either
        // source.
        QList<QUuid> cards, sorted;
        // With both lists empty the answer is no song, not a null id, so a caller has to handle
        // the missing value.
        std::optional<QUuid> song;
    } cases[] = {
        {"Home's first card", {b, c}, {a, b, c}, b},
        {"no card on Home", {}, {a, b}, a},
        {"no song at all", {}, {}, std::nullopt},
    };
    for (const auto &t : cases)
        EXPECT_EQ(dropHintSong(t.cards, t.sorted), t.song) << t.name;
}

} // namespace
} // namespace vellory::testing
