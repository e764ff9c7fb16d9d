// The timeline check's pure pieces: its recording's name, length and chapters from the
// run's stamp, and the verdicts of its peaks, zoom and drag-out claims.
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/session24-memo/timeline/timeline_notes.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellory::testing {
namespace {

// Checks the timeline check's arithmetic and verdicts on values built by hand. The first tests
// derive a recording's title, length and chapters from a stamp; the later ones fill a record of
// what was seen, pass it to a note or verdict function and compare the result, at times the
// wording too. Limits are tried from both sides, and small lambdas build the records so that a row
// names only what differs. The tests keep no state between them.
TEST(TimelineNotes, TheRecordingsNameAndLengthComeFromTheStamp)
{
    // The number is the stamp's last three digits without leading zeros, so 007 gives 7 and 000
    // gives 0.
    EXPECT_EQ(timelineRecordingTitle(1767000007), "Half hour 7");
    EXPECT_EQ(timelineRecordingTitle(1767001000), "Half hour 0");
    // Each unit of the stamp's remainder by 97 adds a tenth of a second to the half hour: a
    // multiple of 97 adds nothing, and a remainder of 96 adds 9.6 s.
    EXPECT_DOUBLE_EQ(timelineNominalSeconds(97 * 5), 1800);
    EXPECT_DOUBLE_EQ(timelineNominalSeconds(97 * 5 + 96), 1809.6);
}

TEST(TimelineNotes, ChaptersStepThroughTheirLengthsUntilAMinuteBeforeTheEnd)
{
    const QList<Chapter> chapters = timelineChapters(1800);
    ASSERT_EQ(chapters.size(), 19);
    // The steps between these starts are 240, 20, 180, 2, 90 and 30 s, 562 in all, and then begin
    // again with 240. Three such rounds make 1686, the start of the nineteenth chapter.
    const double starts[] = {0, 240, 260, 440, 442, 532, 562, 802, 822, 1002};
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(chapters[i].start, starts[i]) << i;
    EXPECT_DOUBLE_EQ(chapters.last().start, 1686);
    EXPECT_EQ(chapters.last().label, "Keys and vocals");
    EXPECT_EQ(chapters[0].label, "Guitar and beat");
    EXPECT_EQ(chapters[3].label, "Guitar");
    EXPECT_EQ(chapters[4].label, "Guitar and beat");
    for (const Chapter &chapter : chapters)
        EXPECT_FALSE(chapter.soft.has_value());
    // The last start below the length less a minute: 1,686 < 1,740 ≤ the next start, 1,776.
    EXPECT_EQ(timelineChapters(1809.6).size(), 19);
    // A length of 60 s less the minute leaves 0, and the first start, 0, is not below that.
    EXPECT_TRUE(timelineChapters(60).isEmpty());
}

TEST(TimelineNotes, PeaksHoldOnLevelsDetailSpeedAndAFileOnDisk)
{
    TimelinePeaksSeen good;
    good.length = 1800;
    good.levels = 5;
    // The least that passes for 30 minutes: 199 values for each second, 358200 in all. One fewer
    // fails below.
    good.finest = 1800 * 199;
    good.fileBytes = 1;
    good.bars = 366;
    good.meanMs = 0.1234;
    good.worstMs = 3.999;
    const struct
    {
        const char *name;
        std::function<void(TimelinePeaksSeen &)> change;
        bool holds;
    } cases[] = {
        {"as needed", [](TimelinePeaksSeen &) {}, true},
        {"four levels", [](TimelinePeaksSeen &s) { s.levels = 4; }, false},
        {"too few values", [](TimelinePeaksSeen &s) { s.finest -= 1; }, false},
        {"4 ms at worst", [](TimelinePeaksSeen &s) { s.worstMs = 4.0; }, false},
        {"no file", [](TimelinePeaksSeen &s) { s.fileBytes = 0; }, false},
        {"already kept", [](TimelinePeaksSeen &s) { s.buildSeconds.reset(); }, true},
    };
    for (const auto &c : cases) {
        TimelinePeaksSeen seen = good;
        // Set before the row's change runs, so that the last row can clear it. No build time means
        // the peaks were already kept, which passes as well.
        seen.buildSeconds = 1.5;
        c.change(seen);
        EXPECT_EQ(timelinePeaksNote(seen).holds, c.holds) << c.name;
    }
    TimelinePeaksSeen kept = good;
    EXPECT_TRUE(timelinePeaksNote(kept).text.contains("built in no time (already kept);"));
    kept.buildSeconds = 2.345;
    const QString text = timelinePeaksNote(kept).text;
    EXPECT_TRUE(text.startsWith("a 30 minute memo: its peaks are kept at 5 levels")) << text.toStdString();
    EXPECT_TRUE(text.contains("built in 2.35 s; the 366 bars of one frame take 0.123 ms")) << text.toStdString();
    EXPECT_TRUE(text.contains("and 3.999 ms at worst")) << text.toStdString();
}

TEST(TimelineNotes, TheWheelZoomHoldsOnlyAtFiveSecondsWithEveryScrollCountedOnce)
{
    // The counter starts at 10, not 0, because only its growth is judged: it must equal the
    // scrolls made, so 18 or 16 for 17 scrolls both fail.
    const auto seen = [](double before, int scrolls, double span, double drift, qint64 counted) {
        TimelineZoomSeen s;
        s.spanBefore = before;
        s.scrolls = scrolls;
        s.span = span;
        s.anchor = 540;
        s.drift = drift;
        s.countBefore = 10;
        s.countAfter = 10 + counted;
        return s;
    };
    // The span must start wider than 5 s and end at 5 s, with a drift under one point. The row
    // with 120 scrolls fails because it is still at 6.2 s.
    const struct
    {
        const char *name;
        TimelineZoomSeen seen;
        bool holds;
    } cases[] = {
        {"to 5 s", seen(1800, 17, 5.0, 0.4, 17), true},
        {"already at 5 s", seen(5.0, 0, 5.0, 0, 0), false},
        {"over 120 scrolls", seen(1800, 120, 6.2, 0.2, 120), false},
        {"under 4 scrolls", seen(20, 3, 5.0, 0.1, 3), false},
        {"a scroll counted twice", seen(1800, 17, 5.0, 0.4, 18), false},
        {"a scroll not counted", seen(1800, 17, 5.0, 0.4, 16), false},
        {"drifting a point", seen(1800, 17, 5.0, 1.0, 17), false},
        {"past 5 s", seen(1800, 17, 4.998, 0.4, 17), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timelineZoomNote(c.seen).holds, c.holds) << c.name;
    // A start at 5 s leaves nothing to zoom, so the text reports 0 scrolls and no drift, whatever
    // the 3 and 0.7 passed in say. The anchor of 540 s is written as 9:00.
    const QString already = timelineZoomNote(seen(5.0, 3, 5.0, 0.7, 3)).text;
    EXPECT_TRUE(already.startsWith("Ctrl with scroll zooms in about the pointer: ")) << already.toStdString();
    EXPECT_TRUE(already.contains(": 0 scrolls take it")) << already.toStdString();
    EXPECT_TRUE(already.contains("(9:00) never moves more than 0.00 points")) << already.toStdString();
}

TEST(TimelineNotes, AStretchDraggedOutHoldsOnItsFormatLengthNameAndTime)
{
    const auto stretch = [](double seconds, double took, QString name = QStringLiteral("Half hour 7_0m30_0m35.wav")) {
        TimelineDragSeen s;
        s.from = 30;
        s.to = 35;
        s.fileName = std::move(name);
        s.rate = 22050;
        s.channels = 1;
        s.bits = 24;
        // A 44-byte header, then 3 bytes for each frame of 24-bit mono. The length is judged with
        // a tolerance of about 0.05 s: 5.04 s passes and 5.06 s does not.
        s.bytes = 44 + qint64(seconds * 22050 * 3);
        s.took = took;
        return s;
    };
    // The byte count stays that of 24-bit mono. Read as two channels it amounts to 2.5 s of sound,
    // and read as 16 bits to 7.5 s, so these two rows are off in length as well as in format.
    TimelineDragSeen stereo = stretch(5, 0.1);
    stereo.channels = 2;
    TimelineDragSeen sixteen = stretch(5, 0.1);
    sixteen.bits = 16;
    TimelineDragSeen later = stretch(59, 0.1, QStringLiteral("Half hour 7_1m40_2m39.wav"));
    later.from = 100;
    later.to = 159;
    const struct
    {
        const char *name;
        TimelineDragSeen seen;
        bool good;
    } cases[] = {
        {"5.00 s", stretch(5, 0.1), true},
        {"5.04 s", stretch(5.04, 0.1), true},
        {"5.06 s", stretch(5.06, 0.1), false},
        {"ready in 0.299 s", stretch(5, 0.299), true},
        {"ready in 0.300 s", stretch(5, 0.300), false},
        {"named otherwise", stretch(5, 0.1, QStringLiteral("Half hour 7_0m30_0m36.wav")), false},
        {"two channels", stereo, false},
        {"16 bits", sixteen, false},
        {"the second stretch has no fixed name", later, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timelineDragGood(c.seen), c.good) << c.name;
    EXPECT_EQ(timelineDragLine(stretch(5, 0.1234)),
              "5 s: Half hour 7_0m30_0m35.wav, 22050 Hz, 1 channel, 5.00 s long, ready in 123 ms");
}

TEST(TimelineNotes, MarkersHoldWithinAPointOfTheirTime)
{
    const QRectF at100(100, 0, 4, 10);
    EXPECT_EQ(markerOffset(std::nullopt, 100, 0), std::nullopt);
    // The offset runs from the expected x plus the shift to the rectangle's left edge, not its
    // middle: 100 - (108 - 8) = 0, and 100 - (101 - 2) = 1 on the next line.
    EXPECT_DOUBLE_EQ(*markerOffset(at100, 108, -8), 0);
    EXPECT_DOUBLE_EQ(*markerOffset(at100, 101, -2), 1);
    // One point either way is allowed, exactly 1.0 included. A single missing mark fails the set,
    // even with the other three at 0.
    const struct
    {
        const char *name;
        std::optional<double> block, flag, band, diamond;
        bool holds;
    } cases[] = {
        {"on the axis", 0, 0.3, -0.2, 0, true},
        {"a point off", 1.0, -1.0, 0, 0, true},
        {"1.1 points off", 0, 0, 1.1, 0, false},
        {"1.1 points the other way", 0, 0, 0, -1.1, false},
        {"a missing mark", std::nullopt, 0, 0, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markersOnTheAxis(c.block, c.flag, c.band, c.diamond), c.holds) << c.name;
    EXPECT_EQ(offsetText(std::nullopt), "missing");
    EXPECT_EQ(offsetText(1.24), "1.2");
}

TEST(TimelineNotes, ChapterNamesShowWhereTheyFitAndNoBlockIsTooNarrow)
{
    const auto seen = [](bool first, bool second, std::optional<double> shortBlock, QList<double> widths) {
        TimelineNamesSeen s;
        s.firstNamed = first;
        s.secondNamed = second;
        s.shortBlockWidth = shortBlock;
        s.blockWidths = std::move(widths);
        s.chapterCount = 3;
        // At a scale of 2 the narrowest block allowed is 6 * 2 = 12, and 12 itself passes. Three
        // chapters also need three widths, so a list of two fails although both are wide enough.
        s.scale = 2;
        return s;
    };
    const struct
    {
        const char *name;
        TimelineNamesSeen seen;
        bool holds;
    } cases[] = {
        {"as they should", seen(true, false, 12, {200, 12, 12}), true},
        {"the wide one unnamed", seen(false, false, 12, {200, 12, 12}), false},
        {"the narrow one named", seen(true, true, 12, {200, 12, 12}), false},
        {"the short block under 6 points times the scale", seen(true, false, 11.9, {200, 12, 12}), false},
        {"the short block missing", seen(true, false, std::nullopt, {200, 12, 12}), false},
        {"another block too narrow", seen(true, false, 12, {200, 11.9, 12}), false},
        {"a block missing", seen(true, false, 12, {200, 12}), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timelineNamesNote(c.seen).holds, c.holds) << c.name;
    // An empty list has no smallest width, so the text must fall back to 0.0.
    EXPECT_TRUE(timelineNamesNote(seen(true, false, std::nullopt, {})).text.endsWith(
        "is still missing points wide (the narrowest of 0 blocks is 0.0)"));
}

TEST(TimelineNotes, TheHoverLabelIsInTimeOrThePointerIsOverTheWave)
{
    // A label at 100 ms is still in time and one at 101 ms is late. With the pointer over the
    // wave, a late or absent label is accepted.
    const struct
    {
        bool found;
        qint64 ms;
        bool over;
        bool holds;
    } cases[] = {
        {true, 100, false, true}, {true, 101, false, false}, {true, 101, true, true},
        {false, 800, true, true}, {false, 800, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hoverLabelHolds(c.found, c.ms, c.over), c.holds) << c.found << " " << c.ms << " " << c.over;
    EXPECT_EQ(quotedList({"Add a note here", "Split here"}), "[\"Add a note here\", \"Split here\"]");
    EXPECT_EQ(quotedList({}), "[]");
}

Chapter timelineChapter(double start, const char *label)
{
    Chapter chapter;
    chapter.start = start;
    chapter.label = QString::fromLatin1(label);
    return chapter;
}

TEST(TimelineNotes, TheChapterAtAMomentIsTheFirstWithinHalfASecond)
{
    // 264.6 is 0.4 s away and 265.2 only 0.2 s, yet the earlier in the list is returned, not the
    // nearer. Below, 265.6 is 0.6 s away and too far.
    EXPECT_EQ(chapterNear({timelineChapter(260, "a"), timelineChapter(264.6, "b"), timelineChapter(265.2, "c")}, 265)
                  ->label,
              "b");
    EXPECT_FALSE(chapterNear({timelineChapter(260, "a"), timelineChapter(265.6, "b")}, 265));
    EXPECT_FALSE(chapterNear({}, 265));
}

TEST(TimelineNotes, ASplitOfAStretchCutsAtExactlyBothEnds)
{
    const QList<Chapter> before{timelineChapter(0, "Guitar and beat"), timelineChapter(240, "Talking")};
    const auto cut = [&before](double from, double to) {
        QList<Chapter> chapters = before;
        // The second insert relies on this one: 0, 230, 240 has three entries, so index 3 is the
        // end and the list becomes 0, 230, 240, 250. Each new chapter repeats the label of the one
        // it cuts.
        chapters.insert(1, timelineChapter(from, "Guitar and beat"));
        chapters.insert(3, timelineChapter(to, "Talking"));
        return chapters;
    };
    // Cut times are compared exactly, so 0.01 s off fails, and the list after the undo must equal
    // the one before the cut.
    const struct
    {
        const char *name;
        QList<Chapter> cut;
        QList<Chapter> afterUndo;
        bool holds;
    } cases[] = {
        {"at 230.0 and 250.0", cut(230, 250), before, true},
        {"at 230.01", cut(230.01, 250), before, false},
        {"one cut only", QList<Chapter>{before[0], timelineChapter(230, "x"), before[1]}, before, false},
        {"the undo left a cut", cut(230, 250), cut(230, 250), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitAtBothEnds(c.cut, before, c.afterUndo, 230, 250), c.holds) << c.name;
    const QList<Chapter> fresh = chaptersNotIn(cut(230, 250), before);
    ASSERT_EQ(fresh.size(), 2);
    EXPECT_EQ(fresh[0].start, 230);
    EXPECT_EQ(fresh[1].start, 250);
}

} // namespace
} // namespace vellory::testing
