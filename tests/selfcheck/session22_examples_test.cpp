// Session 22's examples lists: each holds, they are written in their order, and the two
// lists of this session's own rules hold for the reasons they name.
#include "app/window_frame.h"
#include "platform/logger.h"
#include "selfcheck/examples/session22_examples.h"
#include "selfcheck/examples/verdict_lines.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Each list is checked directly first, then the whole run is checked through its log lines and the
// tally, so a list that holds but is never written, or is written out of order, still fails.
TEST(Session22Examples, TheSixCheckedListsHoldAndAllSevenAreWrittenInOrder)
{
    const QStringList names = {
        "the Remove row is red examples",
        "question sheet words examples",
        "words in the same order examples",
        "forgiving lyric search examples",
        "a piano isn't a guitar examples",
        "not the same stays not the same examples",
        "window opening place examples",
    };
    const QList<ExampleEntry> lists = Session22Tests::examplesLists();
    ASSERT_EQ(lists.size(), names.size());
    for (qsizetype i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i].name, names[i]);
        // The second list has no check attached. That is told apart from a check that returns
        // false, and the run must report it as skipped.
        if (i == 1)
            EXPECT_FALSE(lists[i].holds) << "the question sheet's words have nothing to check";
        else
            EXPECT_TRUE(lists[i].holds && lists[i].holds()) << lists[i].name.toStdString();
    }

    LogCapture log;
    // The tally isn't reset here and may already hold counts from earlier checks, so only the
    // difference made by this run is compared: 6 passed and 1 skipped out of 7.
    const VerdictTally before = verdictTally();
    Session22Tests::runExamples();
    QStringList written;
    for (const QString &line : log.lines())
        for (const QString &name : names)
            if (line.endsWith(selfTestLine(name, true)) || line.endsWith(skippedLine(name, "nothing is measured for it")))
                written << name;
    // Only a passing or skipped line matches, so a failed list leaves a gap in the names. Joined
    // in log order, they also show a repeat or a swap.
    EXPECT_EQ(written.join(" | ").toStdString(), names.join(" | ").toStdString());
    EXPECT_EQ(verdictTally().passed - before.passed, names.size() - 1);
    EXPECT_EQ(verdictTally().skipped - before.skipped, 1) << "the question sheet's words: a skip, never a pass";
}

TEST(Session22Examples, CentringRoundsTheOriginHalfAwayFromZero)
{
    // In the first row y is 70 + (855 - 700) / 2 = 147.5, which becomes 148. In the third x is
    // -1511 + 255.5 = -1255.5, which becomes -1256: away from zero means down when negative. A
    // window as large as the area stays at its origin.
    const struct
    {
        QRect visible;
        QSize size;
        QRect centred;
    } cases[] = {
        {QRect(0, 70, 1512, 855), QSize(1000, 700), QRect(256, 148, 1000, 700)}, // 147.5 goes up
        {QRect(0, 25, 1440, 875), QSize(1280, 820), QRect(80, 53, 1280, 820)},
        {QRect(-1511, 0, 1511, 900), QSize(1000, 700), QRect(-1256, 100, 1000, 700)}, // -1255.5 goes down
        {QRect(0, 0, 800, 600), QSize(800, 600), QRect(0, 0, 800, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(centredFrame(c.visible, c.size), c.centred) << c.visible.x() << "," << c.visible.y();
    EXPECT_TRUE(windowPlaceExamplesHold());
    EXPECT_TRUE(Session22Tests::windowOpeningPlaceExamplesHold());
}

// The opening place examples catch an opening rule that gets a saved frame wrong: one that
// never grows a tiny frame, one that never pulls a lost frame back, one that forgets it.
TEST(Session22Examples, TheOpeningPlaceExamplesCatchAWrongSavedFrame)
{
    EXPECT_TRUE(windowPlaceExamplesHold(restoredMainWindowFrame));
    // Keeps the right corner but puts the saved size back whenever the saved width is under 980.
    const MainFrameRule neverGrows = [](const std::optional<QRect> &saved, const QList<QRect> &screens,
                                        const QRect &visible) {
        const QRect frame = restoredMainWindowFrame(saved, screens, visible);
        return saved && saved->width() < 980 ? QRect(frame.topLeft(), saved->size()) : frame;
    };
    // Returns the saved frame untouched when it starts beyond the right edge. Other frames get the
    // real rule, so only the lost window is handled wrongly.
    const MainFrameRule neverPullsBack = [](const std::optional<QRect> &saved, const QList<QRect> &screens,
                                            const QRect &visible) {
        return saved && saved->x() > visible.right() ? *saved : restoredMainWindowFrame(saved, screens, visible);
    };
    // Ignores the saved frame and the screens and centres every time.
    const MainFrameRule forgets = [](const std::optional<QRect> &, const QList<QRect> &, const QRect &visible) {
        return centredMainWindowFrame(visible);
    };
    EXPECT_FALSE(windowPlaceExamplesHold(neverGrows));
    EXPECT_FALSE(windowPlaceExamplesHold(neverPullsBack));
    EXPECT_FALSE(windowPlaceExamplesHold(forgets));
}

TEST(Session22Examples, ANotTheSameAnswerOutlivesTheConnectionAndAnOlderFile)
{
    EXPECT_TRUE(Session22Tests::notTheSameExamplesHold());
}

} // namespace
} // namespace vellory
