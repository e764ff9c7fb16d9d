// The memo screen check's choices and verdicts: which memo it takes, the cut texts, and each
// stage's bounds, on findings given directly.
#include "selfcheck/session25-part1/memo_screen25_notes.h"

#include <QHash>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Feeds made-up findings to the functions that judge each stage of a memo screen check, with no
// screen or player involved. Each such function returns a verdict and a line of text. The tests
// start from findings that pass and then spoil one at a time, which shows that each counts on its
// own. The memo and song helpers serve the pick test, which looks songs up in a table. Most failed
// expectations print the note's own text, so the log shows which figure was judged.
Memo screen25Memo(const char *id, std::optional<double> seconds)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    memo.title = memo.id;
    memo.duration = seconds;
    return memo;
}

// Besides returning the song it enters its memos in the caller's table under the new id, which is
// how the picker's lookup finds them.
Song screen25SongOf(const char *name, const QList<Memo> &memos, QHash<QUuid, QList<Memo>> &table)
{
    Song song;
    song.id = QUuid::createUuid();
    song.name = QString::fromLatin1(name);
    table.insert(song.id, memos);
    return song;
}

TEST(MemoScreen25, PicksTheFirstSongWithAMemoOverFifteenSeconds)
{
    struct Case
    {
        const char *what;
        QList<QList<Memo>> songs; // each song's memos, oldest first
        const char *song;         // none: no pick
        const char *memo;
    };
    // The bound is strict, so 15.0 is out and 15.2 is in. In the last case song 1 has nothing long
    // enough and song 2 gives "c": "d" is longer but comes later, and song 3 is never needed.
    const Case cases[] = {
        {"no song has a long memo (the long ones are loose)", {{screen25Memo("a", 10)}, {screen25Memo("b", 12)}}, nullptr,
         nullptr},
        {"exactly 15 s and an unknown length do not count", {{screen25Memo("a", 15.0), screen25Memo("b", std::nullopt)}},
         nullptr, nullptr},
        {"the first song in stored order, its first long memo",
         {{screen25Memo("a", 3)}, {screen25Memo("b", 9), screen25Memo("c", 15.2), screen25Memo("d", 40)}, {screen25Memo("e", 30)}},
         "song 2", "c"},
    };
    for (const Case &c : cases) {
        QHash<QUuid, QList<Memo>> table;
        QList<Song> songs;
        int n = 0;
        // The temporary bytes last until the end of this statement, and the helper has copied them
        // into a QString by then. Numbering starts at 1, so the expected "song 2" is the second
        // list.
        for (const QList<Memo> &memos : c.songs)
            songs << screen25SongOf(QStringLiteral("song %1").arg(++n).toLatin1().constData(), memos, table);
        const auto pick = memoScreen25Pick(songs, [&table](const QUuid &id) { return table.value(id); });
        // Has to stop the test on a mismatch, since the lines below read c.song as text and it is
        // null in the cases without a pick.
        ASSERT_EQ(pick.has_value(), c.song != nullptr) << c.what;
        if (pick) {
            EXPECT_EQ(pick->first.name, QString::fromLatin1(c.song)) << c.what;
            EXPECT_EQ(pick->second.id, QString::fromLatin1(c.memo)) << c.what;
        }
    }
}

TEST(MemoScreen25, CutTextsKeepWhatFitsAndTrimBeforeTheEllipsis)
{
    // The pill keeps 18 characters and the label 24. "Chorus idea starts here " is exactly 24 with
    // its last space, so the space is trimmed and the ellipsis follows "here". A line break stays
    // in the pill but becomes a space in the label.
    const struct
    {
        QString text;
        QString pill, label;
    } cases[] = {
        {QStringLiteral("Eighteen chars ok!"), QStringLiteral("Eighteen chars ok!"), QStringLiteral("Eighteen chars ok!")},
        {QStringLiteral("Twenty characters!!"), QStringLiteral("Twenty characters!\u2026"),
         QStringLiteral("Twenty characters!!")},
        {QStringLiteral("Long song name Long song name "), QStringLiteral("Long song name Lon\u2026"),
         QStringLiteral("Long song name Long song\u2026")},
        {QStringLiteral("Chorus idea starts here and keeps going a while"), QStringLiteral("Chorus idea starts\u2026"),
         QStringLiteral("Chorus idea starts here\u2026")},
        {QStringLiteral("Two lines\nof a note that is 24"), QStringLiteral("Two lines\nof a not\u2026"),
         QStringLiteral("Two lines of a note that\u2026")},
        {QStringLiteral("exactly twenty-four char"), QStringLiteral("exactly twenty-fou\u2026"),
         QStringLiteral("exactly twenty-four char")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(backPillCut(c.text), c.pill) << c.text.toStdString();
        EXPECT_EQ(noteFlagLabel(c.text), c.label) << c.text.toStdString();
    }
}

TEST(MemoScreen25, TheBackPillNeedsEveryPageNameTheCutSongNameAndTheWayBack)
{
    // Findings that pass in full, and the base for each spoiled copy below. The song's name is
    // longer than 18 characters, so the pill has to show it cut after "man".
    BackPillFindings good;
    good.names = {QStringLiteral("All"), QStringLiteral("Sounds"), QStringLiteral("Connections"), QStringLiteral("Home")};
    good.songName = QStringLiteral("A song name of many words");
    good.fromSongPage = QStringLiteral("A song name of man\u2026");
    good.markThere = true;
    good.wentBack = true;
    const Screen25Note held = backPillNote(good);
    EXPECT_TRUE(held.holds) << held.text.toStdString();
    // This sample cut is in the note whatever the findings hold: "Long song name" appears in none
    // of them.
    EXPECT_TRUE(held.text.contains(QStringLiteral("(cut at 18: Long song name Lon\u2026)")));

    BackPillFindings uncut = good;
    // The full name fails here because it is over the limit. A short name would be shown whole.
    uncut.fromSongPage = good.songName;
    BackPillFindings reordered = good;
    // All four names are still present, so only their order can fail this one.
    std::swap(reordered.names[0], reordered.names[1]);
    BackPillFindings noMark = good;
    noMark.markThere = false;
    BackPillFindings stayed = good;
    stayed.wentBack = false;
    for (const BackPillFindings &bad : {uncut, reordered, noMark, stayed})
        EXPECT_FALSE(backPillNote(bad).holds) << backPillNote(bad).text.toStdString();
}

TEST(MemoScreen25, StageVerdictsFollowTheirBounds)
{
    const QString title = QStringLiteral("Tide Line 3");
    EXPECT_TRUE(titleNote({title, title}, title).holds);
    // Both readings have to equal the title. One right reading does not make up for a wrong one,
    // whichever place it is in.
    EXPECT_FALSE(titleNote({QStringLiteral("screen: a field opened"), title}, title).holds);
    EXPECT_FALSE(titleNote({title, QStringLiteral("bar: no title")}, title).holds);

    // The third tab flag has to agree with the second lone flag, the one for chapters: both off or
    // both on passes. The last two rows spoil the first lone flag and the tab name in turn.
    const struct
    {
        TabFindings f;
        bool holds;
    } tabs[] = {
        {{{true, true, false}, true, false, QStringLiteral("Snippets")}, true},
        {{{true, true, true}, true, true, QStringLiteral("Snippets")}, true},
        {{{true, true, false}, true, true, QStringLiteral("Snippets")}, false}, // chapters shown, no tab
        {{{true, true, true}, true, false, QStringLiteral("Snippets")}, false}, // a tab without chapters
        {{{true, true, false}, false, false, QStringLiteral("Snippets")}, false},
        {{{true, true, false}, true, false, QStringLiteral("Notes")}, false},
    };
    for (const auto &c : tabs)
        EXPECT_EQ(tabsNote(c.f).holds, c.holds) << tabsNote(c.f).text.toStdString();

    EXPECT_TRUE(noteFlagsNote(3, 3, QStringLiteral("Chorus idea starts here\u2026")).holds);
    EXPECT_FALSE(noteFlagsNote(3, 2, QStringLiteral("Chorus idea starts here\u2026")).holds);
    // Equal counts are not enough: two found of two fails where three of three passes.
    EXPECT_FALSE(noteFlagsNote(2, 2, QStringLiteral("Chorus idea starts here\u2026")).holds);

    // The figures are where the note landed, where the pointer was, and where Undo left it. 6.6
    // against 6.4 is 0.2 s off and passes, while 6.8 is 0.4 s off and fails. Undo has to come back
    // to 2.4, so 2.405 passes and 2.42 does not.
    const struct
    {
        NoteDragFindings f;
        bool holds;
    } drags[] = {
        {{6.6, 6.4, 2.405}, true},
        {{6.6, 6.4, 2.42}, false}, // not put back within 0.01 s
        {{6.8, 6.4, 2.4}, false},  // away from the pointer
        {{0, 6.4, 2.4}, false},    // the note was not found
    };
    for (const auto &c : drags)
        EXPECT_EQ(noteDragNote(c.f).holds, c.holds) << noteDragNote(c.f).text.toStdString();
    // The 2.4 s it moved from is not among the three figures, so it is the note function's own
    // starting point. The others are written with two decimals.
    EXPECT_EQ(noteDragNote({6.6, 6.4, 2.4}).text,
              QStringLiteral("dragged a quarter of the way along, the note moved from 2.4 s to 6.60 s (the pointer: "
                             "6.40 s); Undo put it back at 2.40 s"));

    // A 25 s memo: a fifth of the strip is 5 s.
    EXPECT_TRUE(stretchSlideNote(8.4, 10.4, 25).holds);
    // Still 2 s long like the passing stretch, so it is the place that fails: 8.4 is near enough
    // and 8.6 is not.
    EXPECT_FALSE(stretchSlideNote(8.6, 10.6, 25).holds);
    // The length has become 2.05 s where the passing stretch has 2 s. A slide has to keep the
    // length as well as reach the place.
    EXPECT_FALSE(stretchSlideNote(8.0, 10.05, 25).holds);
    EXPECT_FALSE(stretchSlideNote(0, 0, 25).holds);

    // Nothing to look at counts as holding, and the text says so. Only a definite "false" fails.
    EXPECT_TRUE(colourDotsNote(std::nullopt).holds);
    EXPECT_TRUE(colourDotsNote(std::nullopt).text.contains(QStringLiteral("(no snippet to look at)")));
    EXPECT_TRUE(colourDotsNote(true).holds);
    EXPECT_FALSE(colourDotsNote(false).holds);
}

TEST(MemoScreen25, HintsShowOnThreeOfFourOpeningsAndGoOnceDone)
{
    // Fields not set here keep their defaults, which stand for no hint. Zoom shows on three
    // openings, and picking a stretch then brings the loop hint.
    HintFindings good;
    good.zoomShows = 3;
    good.first = MemoHints::Kind::zoom;
    good.afterPick = MemoHints::Kind::loop;
    EXPECT_TRUE(hintsNote(good).holds) << hintsNote(good).text.toStdString();
    EXPECT_TRUE(hintsNote(good).text.contains(QStringLiteral("brings \"Press L to loop this.\" (loop)")));

    HintFindings four = good;
    // A hint shown on all four openings fails, so the count has to be met exactly rather than as a
    // minimum.
    four.zoomShows = 4;
    HintFindings stayed = good;
    stayed.afterZoom = MemoHints::Kind::zoom;
    HintFindings again = good;
    again.nextOpen = MemoHints::Kind::zoom;
    HintFindings noLoopHint = good;
    // A hint that is missing fails as surely as one that stays too long.
    noLoopHint.afterPick.reset();
    HintFindings secondPick = good;
    secondPick.afterSecondPick = MemoHints::Kind::loop;
    for (const HintFindings &bad : {four, stayed, again, noLoopHint, secondPick})
        EXPECT_FALSE(hintsNote(bad).holds) << hintsNote(bad).text.toStdString();
}

TEST(MemoScreen25, SpaceTwiceNeedsAllFiveFindings)
{
    const SpaceFindings all{true, true, true, true, true};
    EXPECT_TRUE(spaceNote(all).holds);
    for (int i = 0; i < 5; ++i) {
        SpaceFindings one = all;
        // The pointers aim into this round's own copy, so the array is made anew each time and
        // "all" stays whole. Each round turns off exactly one finding.
        bool *fields[] = {&one.pausedAtOnce, &one.restarted, &one.pauseAndPlay, &one.thirdPauses, &one.noJump};
        *fields[i] = false;
        EXPECT_FALSE(spaceNote(one).holds) << i;
    }
}

TEST(MemoScreen25, PlainWordsReadTheAppsOwnReadouts)
{
    const Screen25Note note = plainWordsNote();
    EXPECT_TRUE(note.holds) << note.text.toStdString();
    // Only the start is compared, so the why lines after the bracket can change without breaking
    // this test. The verdict above still covers them.
    EXPECT_TRUE(note.text.startsWith(
        QStringLiteral("varispeed reads 1.55x, higher, 0.8x, lower, 1x, with \"7.6 semitones up\" on hover; why lines [")))
        << note.text.toStdString();
}

} // namespace
} // namespace vellory::testing
