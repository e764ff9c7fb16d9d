// The year-in-review story check's and the pick-to-finish check's rules: what counts as a
// song named on a card, which memo titles are looked for, the picture and numbers notes,
// the card's three songs and its notes.
#include "selfcheck/session27/pick_finish_check.h"
#include "selfcheck/session27/story_check.h"
#include "study/pick_to_finish.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Feeds plain values to the rules behind two checks: text and names in, found names or a note out,
// with no window or model involved. A note pairs a sentence with a holds flag, and the tests pin
// both, so new wording has to be changed here along with the rule. storyPNG supplies the pictures,
// flat or with a gradient across the top, which go through wrappedPNGCheck before a card note is
// made from them. The other tests build stats, lists or flags by hand. No state is shared, so the
// tests can run in any order.
QByteArray storyPNG(bool gradientOnTop)
{
    QImage image(1080, 1920, QImage::Format_RGB32);
    image.fill(QColor(250, 240, 230));
    if (gradientOnTop) {
        // The painter lives only inside this block, so painting has ended before the image is
        // saved below.
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1080, 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        // The gradient covers rows 0 to 249, the very band the card note calls the top 250 px. The
        // bottom stays flat, so only the top verdict may change.
        painter.fillRect(QRect(0, 0, 1080, 250), gradient);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

TEST(StoryCheck, ANameCountsWhereverItStandsAndEmptyNamesAreNeverLookedFor)
{
    // Matching is by plain substring and exact case, and the result follows the order of the
    // names, not of the text: "Blue Tape and Porch Light" gives Porch Light first because the list
    // does. An empty name needs its own rule, since every string contains the empty one and an
    // untitled song would count as named on any card.
    const struct
    {
        const char *name;
        QString text;
        QStringList names;
        QStringList found;
    } cases[] = {
        {"inside a longer word", QStringLiteral("Closest: Rainbow."), {QStringLiteral("Rain")}, {QStringLiteral("Rain")}},
        {"case counts", QStringLiteral("Closest: rain."), {QStringLiteral("Rain")}, {}},
        {"song order kept", QStringLiteral("Blue Tape and Porch Light"),
         {QStringLiteral("Porch Light"), QStringLiteral("Blue Tape")},
         {QStringLiteral("Porch Light"), QStringLiteral("Blue Tape")}},
        {"an empty name", QStringLiteral("anything"), {QString()}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namesInStoryText(c.text, c.names), c.found) << c.name;
}

TEST(StoryCheck, OnlyTitlesLongerThanFiveThatAreNoSongsNameAreLookedFor)
{
    // "Hooks" has five characters and is dropped, "Hooks2" has six and stays. "Porch Light" is
    // long enough but is a song's name, so it goes too. What is left keeps the order of the
    // titles.
    const QStringList titles{QStringLiteral("Hooks"), QStringLiteral("Hooks2"), QStringLiteral("Porch Light"),
                             QStringLiteral("Late night idea")};
    EXPECT_EQ(storyMemoTitles(titles, {QStringLiteral("Porch Light")}),
              (QStringList{QStringLiteral("Hooks2"), QStringLiteral("Late night idea")}));
}

// A memo title counts wherever its text stands on a card, as a song's name does, except in a
// bar's share: a take titled after its song and numbered is not read into the song's bar.
TEST(StoryCheck, AMemoTitleCountsWhereverItsTextStands)
{
    // What follows the match decides. In "Porch Light 17%" and "Porch Light 1%" the title's text
    // runs on into a percentage, so it is read as the bar of the song Porch Light. A percentage
    // elsewhere on the card, as in "Blue Tape 12% Porch Light 1", changes nothing.
    const struct
    {
        const char *name;
        QString text;
        QStringList found;
    } cases[] = {
        {"the title itself", QStringLiteral("Closest: Porch Light 1."), {QStringLiteral("Porch Light 1")}},
        {"a bar whose share begins with its number", QStringLiteral("Your songs, Porch Light 17%"), {}},
        {"a bar's share of its own number", QStringLiteral("Porch Light 1%"), {}},
        {"inside a longer word", QStringLiteral("xPorch Light 1x"), {QStringLiteral("Porch Light 1")}},
        {"at the very end", QStringLiteral("Blue Tape 12% Porch Light 1"), {QStringLiteral("Porch Light 1")}},
        {"another number", QStringLiteral("Porch Light 2"), {}},
        {"case counts", QStringLiteral("porch light 1"), {}},
    };
    // The title first has to pass storyMemoTitles. It does, because "Porch Light 1" is not equal
    // to the song's name, only begins with it.
    for (const auto &c : cases)
        EXPECT_EQ(memoTitlesOnCards(c.text, storyMemoTitles({QStringLiteral("Porch Light 1")}, {QStringLiteral("Porch Light")})),
                  c.found)
            << c.name;
}

TEST(StoryCheck, TheCardsTextHoldsEveryNameTheStatsCarryAndHidingDropsThem)
{
    WrappedStats stats;
    stats.memos = 40;
    stats.songsOnTheGo = 3;
    // 0.657 shows how a bar's number is cut: the note below expects 65, where rounding would give
    // 66.
    stats.closest = {{QStringLiteral("Porch Light"), 0.657}, {QStringLiteral("Blue Tape"), 0.5}};
    stats.mostRecorded = QStringLiteral("Rain");
    stats.mostRecordedCount = 9;
    const QStringList songs{QStringLiteral("Porch Light"), QStringLiteral("Blue Tape"), QStringLiteral("Rain")};
    EXPECT_EQ(namesInStoryText(wrappedStoryText(stats), songs), songs);
    // hidingNames gives a second set of stats and leaves the first as it was, so the two can be
    // compared: the names go, the counts and fractions stay.
    const WrappedStats hidden = stats.hidingNames();
    EXPECT_TRUE(namesInStoryText(wrappedStoryText(hidden), songs).isEmpty());

    const StoryNote same = storyNumbersNote(stats, hidden);
    EXPECT_TRUE(same.holds);
    EXPECT_EQ(same.text, QStringLiteral("and the numbers are the same (40 memos, 3 songs, bars [65, 50], favourite 9 memos)"));
    // One bar out of step is enough to fail the note: here the second goes from 0.5 to 0.4 while
    // all the counts still agree.
    WrappedStats changed = hidden;
    changed.closest[1].fraction = 0.4;
    EXPECT_FALSE(storyNumbersNote(stats, changed).holds);

    // With nothing recorded the note still holds, and it writes an empty bar list and "none" for
    // the favourite.
    WrappedStats bare;
    EXPECT_EQ(storyNumbersNote(bare, bare.hidingNames()).text,
              QStringLiteral("and the numbers are the same (0 memos, 0 songs, bars [], favourite none)"));
}

// The text is written whether or not the card passes, so a failing card still reports its size and
// both bands. Bytes that are no picture read as 0 by 0 with neither band clear.
TEST(StoryCheck, CardNotesReadThePicturesBands)
{
    const struct
    {
        const char *name;
        std::optional<WrappedPNGCheck> bands;
        QString text;
        bool holds;
    } cases[] = {
        {"plain bands", wrappedPNGCheck(storyPNG(false)),
         QStringLiteral("named card 2: 1080 by 1920, top 250 px clear true, bottom 340 px clear true"), true},
        {"a gradient in the top band", wrappedPNGCheck(storyPNG(true)),
         QStringLiteral("named card 2: 1080 by 1920, top 250 px clear false, bottom 340 px clear true"), false},
        {"no picture", wrappedPNGCheck(QByteArray("not a png")),
         QStringLiteral("named card 2: 0 by 0, top 250 px clear false, bottom 340 px clear false"), false},
    };
    for (const auto &c : cases) {
        const StoryNote note = storyCardNote(QStringLiteral("named"), 2, c.bands);
        EXPECT_EQ(note.text, c.text) << c.name;
        EXPECT_EQ(note.holds, c.holds) << c.name;
    }
    const QByteArray png = storyPNG(false);
    EXPECT_TRUE(fourStoryPNGs({png, png, png, png}));
    EXPECT_FALSE(fourStoryPNGs({png, png, png}));
    // Four entries are not enough by themselves: the last one here is just the first two bytes of
    // a PNG signature, and the set is refused.
    EXPECT_FALSE(fourStoryPNGs({png, png, png, QByteArray("\x89P", 2)}));
}

TEST(PickCheck, TheCardOffersTheThreeClosestSongs)
{
    // Random ids carry no order of their own, so the result can only match by position: the first
    // three of the list, in the list's order. A shorter list is returned as it is, not padded.
    QList<QUuid> five;
    for (int i = 0; i < 5; ++i)
        five << QUuid::createUuid();
    EXPECT_EQ(pickOpenSongs(five), five.mid(0, 3));
    EXPECT_EQ(pickOpenSongs(five.mid(0, 2)).size(), 2); // two: the check's "three open songs" fails
}

TEST(PickCheck, NotesSayWhatTheCardShowsAndWhetherItIsDone)
{
    // A quote mark inside a name is escaped and an empty name is shown as an empty pair of quotes.
    // Neither makes the note fail.
    const PickNote card = pickCardNote({QStringLiteral("Loose ideas"), QStringLiteral("Blue \"Tape\""), QString()},
                                       true, true, true, true);
    EXPECT_TRUE(card.holds);
    EXPECT_EQ(card.text, QStringLiteral("the card: \"Which one do you want to finish first?\" with the 3 closest songs "
                                        "([\"Loose ideas\", \"Blue \\\"Tape\\\"\", \"\"]) and Not now"));
    EXPECT_FALSE(pickCardNote({}, true, true, false, true).holds);

    // The state that holds is done, not owed and not showing. Each failing row differs from it in
    // one of those three flags, so each flag is shown to matter by itself.
    const struct
    {
        bool done, owed, showing, busy, holds;
    } cases[] = {
        {true, false, false, true, true}, // busy is only reported
        {false, false, false, false, false},
        {true, true, false, false, false},
        {true, false, true, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pickOnceNote(c.done, c.owed, c.showing, c.busy).holds, c.holds);
    EXPECT_EQ(pickOnceNote(true, false, false, true).text,
              QStringLiteral("the card never shows again (done true, owed false, showing false, busy true)"));
}

TEST(PickCheck, AStripOfASongWithNothingMissingSaysEverythingIsHere)
{
    // The line is joined with a space and its first letter lowered, so that "Everything's here."
    // reads on from the song's name.
    EXPECT_EQ(finishStripLine(QStringLiteral("Porch Light"), QStringLiteral("Everything's here.")),
              QStringLiteral("Porch Light everything's here."));
}

} // namespace
} // namespace vellory::testing
