// The memo screen's arithmetic: window, zoom, page-following, snapping, selection, showing
// a memo, and the stretch readouts.
#include "study/memo_study.h"

#include "platform/defaults.h"
#include "support/memos.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Memos in these tests differ only in id and length. A nullopt length makes a memo whose length is
// not known, which the show test uses for memo b.
Memo memoOf(const QString &id, std::optional<double> seconds) { return test::memo(id, QStringLiteral("Example"), 0, seconds); }

TEST(MemoStudyExamples, Hold) { EXPECT_TRUE(memoScreenZoomExamples()); }

TEST(MemoStudyWindow, ZoomKeepsThePointerTimeAndClampsToTheMemo)
{
    MemoStudy s;
    s.show(memoOf(QStringLiteral("long"), 1800));
    // The window starts as the whole memo, so 900 s of 1800 s falls at half of the 1000 width.
    EXPECT_DOUBLE_EQ(s.x(900, 1000), 500);
    // The span becomes 1800 / 4 = 450. The pointer time 450 lay a quarter of the way across and
    // has to stay there, so the start is 450 - 450 / 4 = 337.5.
    s.zoom(4, 450);
    EXPECT_DOUBLE_EQ(s.span(), 450);
    EXPECT_DOUBLE_EQ(s.start(), 337.5);

    struct Case
    {
        const char *name;
        std::function<void(MemoStudy &)> act;
        double start, span;
    };
    // Each row sets its own window first, because all rows share one study and would otherwise
    // inherit the window of the row before. The span is limited to 5 s up to the memo's length,
    // and the start then has to leave room for it: 1800 - 100 = 1700. A step in halves the span
    // around its middle: 100 to 200 becomes 125 to 175. Revealing 500 leaves a tenth of the span
    // before it, 500 - 10 = 490.
    const Case cases[] = {
        {"far before the start", [](MemoStudy &m) { m.setWindow(-5000, 100); }, 0, 100},
        {"past the end", [](MemoStudy &m) { m.setWindow(5000, 100); }, 1700, 100},
        {"narrower than 5 s", [](MemoStudy &m) { m.setWindow(10, 1); }, 10, 5},
        {"wider than the memo", [](MemoStudy &m) { m.setWindow(10, 4000); }, 0, 1800},
        {"zoom by 0 ignored", [](MemoStudy &m) { m.setWindow(10, 100), m.zoom(0, 50); }, 10, 100},
        {"zoom by -2 ignored", [](MemoStudy &m) { m.setWindow(10, 100), m.zoom(-2, 50); }, 10, 100},
        {"zoom by NaN ignored", [](MemoStudy &m) { m.setWindow(10, 100), m.zoom(std::nan(""), 50); }, 10, 100},
        {"zoom step in around the middle", [](MemoStudy &m) { m.setWindow(100, 100), m.zoomStep(true); }, 125, 50},
        {"reveal outside the window", [](MemoStudy &m) { m.setWindow(0, 100), m.reveal(500); }, 490, 100},
        {"reveal inside changes nothing", [](MemoStudy &m) { m.setWindow(0, 100), m.reveal(50); }, 0, 100},
        {"pan", [](MemoStudy &m) { m.setWindow(0, 100), m.pan(30); }, 30, 100},
    };
    for (const Case &c : cases) {
        c.act(s);
        EXPECT_DOUBLE_EQ(s.start(), c.start) << c.name;
        EXPECT_DOUBLE_EQ(s.span(), c.span) << c.name;
    }
    s.setWindow(0, 100);
    EXPECT_DOUBLE_EQ(s.time(-50, 1000), 0) << "times from x stay within the memo";
    // With the width raised to 1, x = 5 is five whole spans to the right: 5 * 100 = 500.
    EXPECT_DOUBLE_EQ(s.time(5, 0.5), 500) << "widths below 1 count as 1";
    EXPECT_DOUBLE_EQ(s.time(std::nan(""), 1000), 0);
    s.setWindow(1700, 100);
    // Unclamped this would be 1700 + 5 * 100 = 2200, so the upper limit is the memo's end and not
    // the window's.
    EXPECT_DOUBLE_EQ(s.time(5000, 1000), 1800);

    // For a memo shorter than the 5 s minimum span, the memo's length wins. The window stays at 3
    // s and zooming in changes nothing.
    MemoStudy shortOne;
    shortOne.show(memoOf(QStringLiteral("short"), 3));
    shortOne.zoom(8, 1);
    EXPECT_TRUE(shortOne.isWhole());
    EXPECT_DOUBLE_EQ(shortOne.span(), 3);
}

TEST(MemoStudyWindow, FollowTurnsPagesOnlyWhileThePlayheadWasInView)
{
    MemoStudy s;
    s.show(memoOf(QStringLiteral("long"), 1800));
    s.setWindow(0, 10);
    s.follow(9.9);
    EXPECT_EQ(s.start(), 0);
    // The playhead before this call, 9.9, was inside 0 to 10, and 10.02 is just past the edge, so
    // the page turns and the new window begins at the playhead itself.
    s.follow(10.02);
    EXPECT_DOUBLE_EQ(s.start(), 10.02);
    EXPECT_EQ(s.pages, 1);
    // The last playhead, 10.02, is inside the current window, so the view goes along with the
    // jump. A tenth of the span is kept before the playhead: 5 - 10 / 10 = 4.
    s.follow(5); // a loop jumped back
    EXPECT_DOUBLE_EQ(s.start(), 4);
    EXPECT_EQ(s.pages, 2);
    s.setWindow(310.02, 10); // the user scrolled away
    // The last playhead, 5, is not inside 310.02 to 320.02, so the view stays where the user put
    // it. The new playhead is still recorded, since the next call judges by it whether the
    // playhead was in view.
    s.follow(20.1);
    EXPECT_DOUBLE_EQ(s.start(), 310.02);
    EXPECT_EQ(s.lastPlayhead, 20.1);
    s.follow(1800); // past the end: no page
    EXPECT_DOUBLE_EQ(s.start(), 310.02);
}

TEST(MemoStudySelection, SnapSelectAndExtend)
{
    MemoStudy s;
    s.show(memoOf(QStringLiteral("long"), 1800));
    // 60 is 1 s away and takes the time over. In the next check the nearest mark is 10 s away, so
    // 70 is returned as given.
    EXPECT_EQ(s.snap(61, {0, 60, 120}, 1800), 60);
    EXPECT_EQ(s.snap(70, {0, 60, 120}, 1800), 70);
    // 90 is 30 s from both marks. They are listed out of order on purpose of the check: choosing
    // the smaller time would give 60.
    EXPECT_EQ(s.snap(90, {120, 60}, 1800, 6), 120) << "equally near: the first listed wins";
    EXPECT_EQ(s.snap(5, {}, 1800), 5);

    struct Case
    {
        const char *name;
        std::optional<TimeRange> before;
        std::function<void(MemoStudy &)> act;
        std::optional<TimeRange> after;
    };
    // The second argument of extendSelection is the playhead, used as the other end only when
    // nothing is selected. Otherwise the nearer edge moves: 12 is 2 s from 10 and 8 s from 20, so
    // 10 to 20 becomes 12 to 20. In the last row the lower edge moves to 9.99, and 10.05 - 9.99 =
    // 0.06 s is under the 0.1 s minimum.
    const Case cases[] = {
        {"drag forward", std::nullopt, [](MemoStudy &m) { m.select(30, 40); }, TimeRange{30, 40}},
        {"drag back", std::nullopt, [](MemoStudy &m) { m.select(40, 30); }, TimeRange{30, 40}},
        {"a click", TimeRange{1, 2}, [](MemoStudy &m) { m.select(30, 30.05); }, std::nullopt},
        {"clamped", std::nullopt, [](MemoStudy &m) { m.select(-5, 5000); }, TimeRange{0, 1800}},
        {"shift-click from the playhead", std::nullopt, [](MemoStudy &m) { m.extendSelection(12, 5); },
         TimeRange{5, 12}},
        {"shift-click moves the lower edge", TimeRange{10, 20}, [](MemoStudy &m) { m.extendSelection(12, 0); },
         TimeRange{12, 20}},
        {"shift-click moves the upper edge", TimeRange{10, 20}, [](MemoStudy &m) { m.extendSelection(18, 0); },
         TimeRange{10, 18}},
        {"shift-click near the upper edge", TimeRange{10, 20}, [](MemoStudy &m) { m.extendSelection(19.95, 0); },
         TimeRange{10, 19.95}},
        {"shift-click leaving under 0.1 s clears", TimeRange{10, 10.05},
         [](MemoStudy &m) { m.extendSelection(9.99, 0); }, std::nullopt},
    };
    for (const Case &c : cases) {
        // The range has to be stored as given, without the 0.1 s minimum. If 10 to 10.05 were
        // dropped here, the last row would select from the playhead, 0 to 9.99, instead of ending
        // with nothing.
        s.setSelection(c.before);
        c.act(s);
        EXPECT_EQ(s.selection(), c.after) << c.name;
    }
}

TEST(MemoStudyShow, SameMemoKeepsItsStateAnotherStartsClean)
{
    MemoStudy s;
    QSignalSpy spans(&s, &MemoStudy::spanChanged);
    s.show(memoOf(QStringLiteral("a"), 40));
    s.setWindow(10, 10);
    s.setSelection(TimeRange{10, 35});
    s.setTab(MemoStudy::Tab::notes);
    s.show(memoOf(QStringLiteral("a"), 40.005));
    EXPECT_EQ(s.start(), 10) << "a length within 0.01 s changes nothing";
    // The count is taken just before the repeated setWindow, because the earlier show and
    // setWindow calls may have sent signals of their own.
    const qsizetype spansBefore = spans.count();
    s.setWindow(10, 10);
    EXPECT_EQ(spans.count(), spansBefore) << "an equal value tells nobody";

    // Same id, but 10 s shorter: the window goes back to the whole memo and the selection 10 to 35
    // is cut to 10 to 30, while the chosen tab is kept.
    s.show(memoOf(QStringLiteral("a"), 30));
    EXPECT_EQ(s.start(), 0);
    EXPECT_EQ(s.span(), 30);
    EXPECT_EQ(s.selection(), (TimeRange{10, 30}));
    EXPECT_EQ(s.tab(), MemoStudy::Tab::notes);
    // This range lies wholly beyond the next length, 31 s, so cutting it leaves nothing and the
    // selection is cleared.
    s.setSelection(TimeRange{32, 38});
    s.show(memoOf(QStringLiteral("a"), 31));
    EXPECT_FALSE(s.selection());

    s.setEditingNote(QUuid::createUuid());
    s.setRenamingSnippet(QUuid::createUuid());
    s.setSelection(TimeRange{1, 2});
    // A new id resets the tab, the selection and both edits in progress, so none of them can be
    // applied to the wrong memo. The unknown length becomes 0.001 s, which keeps the duration
    // above zero.
    s.show(memoOf(QStringLiteral("b"), std::nullopt));
    EXPECT_EQ(s.tab(), MemoStudy::Tab::snippets);
    EXPECT_FALSE(s.selection());
    EXPECT_FALSE(s.editingNote());
    EXPECT_FALSE(s.renamingSnippet());
    EXPECT_DOUBLE_EQ(s.duration(), 0.001);
    EXPECT_TRUE(s.isWhole());
}

TEST(StretchReadouts, LengthTextsAndFileNames)
{
    // Both ends are rounded to whole seconds, but the length comes from the unrounded times: 30 to
    // 32.4 reads 0:32 and still 2.4s. Lengths under a minute get one decimal, dropped when it is
    // zero, so 10.02 and 9.96 both read 10s. A length of 90 s switches to 1:30.
    const struct
    {
        double a, b;
        const char *text;
    } lengths[] = {{30, 35, "0:30 to 0:35 · 5s"},    {30, 32.4, "0:30 to 0:32 · 2.4s"},
                   {10, 100, "0:10 to 1:40 · 1:30"}, {10, 20.02, "0:10 to 0:20 · 10s"},
                   {10, 19.96, "0:10 to 0:20 · 10s"}, {3600, 3605.55, "1:00:00 to 1:00:06 · 5.6s"}};
    for (const auto &c : lengths)
        EXPECT_EQ(stretchLengthText(c.a, c.b), QString::fromUtf8(c.text)) << c.a << " " << c.b;

    // The start is rounded down and the end up, so the name covers the whole stretch: 725.4 to
    // 725.9 gives 12m05 and 12m06. The end is at least one second after the start, hence 12 to 12
    // gives 0m13. Minutes run on past 59 instead of turning into hours: 3661 s is 61m01.
    const struct
    {
        const char *base;
        double a, b;
        const char *name;
    } names[] = {{"MemoName", 30, 35, "MemoName_0m30_0m35"},
                 {"Idea", 725.4, 725.9, "Idea_12m05_12m06"},
                 {"Same", 12, 12, "Same_0m12_0m13"},
                 {"Hour", 3599.5, 3661, "Hour_59m59_61m01"}};
    for (const auto &c : names)
        EXPECT_EQ(stretchFileName(QString::fromUtf8(c.base), c.a, c.b), QString::fromUtf8(c.name));
}

TEST(MemoStudyTabs, RawTextsMatchExactly)
{
    EXPECT_EQ(MemoStudy::tabFromRawText(QStringLiteral("Words")), MemoStudy::Tab::words);
    EXPECT_FALSE(MemoStudy::tabFromRawText(QStringLiteral("words")));
    EXPECT_FALSE(MemoStudy::tabFromRawText(QStringLiteral("Lyrics")));
    // Every listed tab has to survive the way to text and back, so a tab added to the list needs a
    // text that reads back as itself.
    for (MemoStudy::Tab t : MemoStudy::allTabs())
        EXPECT_EQ(MemoStudy::tabFromRawText(MemoStudy::rawText(t)), t);
}

TEST(ChapterSettingTest, ReadsOnlyABooleanAndAlwaysWritesTheKey)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("chaptersOnLongMemos");
    struct Case
    {
        const char *name;
        QVariant stored;
        bool on;
    };
    // Only a stored boolean counts. The text "no" is treated like a missing key and gives the
    // default, on.
    const Case cases[] = {{"absent", QVariant(), true}, {"text", QStringLiteral("no"), true},
                          {"false", false, false}, {"true", true, true}};
    int n = 0;
    for (const Case &c : cases) {
        // A separate file for each row keeps a stored value from reaching the next one, which
        // matters most for the absent row.
        Defaults defaults(dir.filePath(QStringLiteral("d%1.ini").arg(n++)));
        // An invalid QVariant marks the row without a key, so nothing may be written for it.
        if (c.stored.isValid())
            defaults.setValue(key, c.stored);
        EXPECT_EQ(ChapterSetting(defaults).on(), c.on) << c.name;
    }
    Defaults defaults(dir.filePath(QStringLiteral("e.ini")));
    ChapterSetting setting(defaults);
    QSignalSpy changes(&setting, &ChapterSetting::onChanged);
    // The setting is already on by default here, so there is no change to announce, yet the choice
    // is stored.
    setting.setOn(true);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(defaults.contains(key)) << "written even when unchanged";
    setting.setOn(false);
    EXPECT_EQ(changes.count(), 1);
    // A second ChapterSetting on the same defaults reads false, which shows that the value was
    // stored and not just held by the first object.
    EXPECT_FALSE(ChapterSetting(defaults).on());
}

} // namespace
} // namespace vellory
