// Session 27's examples: the three sample tables it owns hold on the app's rules and fail on
// a rule moved across one of its bounds, and the list writes its nineteen lines in order.
#include "model/model_fixture.h"
#include "selfcheck/examples/session27_examples.h"
#include "selfcheck/examples/session_examples.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// With factor 3 and bounds 1.5 and 10, a window of 0.4 s gives 1.2 and is raised to 1.5, 2 s gives
// 6, and 4 s gives 12 and is cut to 10. std::clamp requires least to be no greater than most,
// which holds for the values used below.
double clampedWait(double window, double factor, double least, double most)
{
    return std::clamp(factor * window, least, most);
}

TEST(Session27Examples, TheGiveWayWaitSamplesCatchEachBoundMoved)
{
    EXPECT_TRUE(giveWayWaitExamplesHold());
    EXPECT_TRUE(giveWayWaitExamplesHold([](double w) { return clampedWait(w, 3, 1.5, 10); }));
    // Each row departs from 3, 1.5 and 10 in one number, so a row that passes unnoticed points to
    // the bound the samples do not reach.
    const struct
    {
        const char *name;
        double factor, least, most;
    } moved[] = {{"1.4 s at least", 3, 1.4, 10}, {"1.6 s at least", 3, 1.6, 10}, {"9.5 s at most", 3, 1.5, 9.5},
                 {"11 s at most", 3, 1.5, 11},   {"2 windows long", 2, 1.5, 10}};
    for (const auto &m : moved)
        EXPECT_FALSE(giveWayWaitExamplesHold([&](double w) { return clampedWait(w, m.factor, m.least, m.most); })) << m.name;
}

TEST(Session27Examples, ThePageColumnSamplesCatchEachBoundMoved)
{
    EXPECT_TRUE(pageColumnExamplesHold());
    // At scale 1 the two terms meet at a width of 1512, where (1512 - 1456) / 2 is 28. At 1600 the
    // sides grow to 72. Rounding up keeps the column within its widest: 1513 gives 28.5, so sides
    // of 29 and a column of 1455.
    const auto rule = [](double side, double widest) {
        return [side, widest](double width, double scale) {
            return std::max(side * scale, std::ceil((width - widest * scale) / 2));
        };
    };
    EXPECT_TRUE(pageColumnExamplesHold(rule(28, 1456)));
    EXPECT_FALSE(pageColumnExamplesHold(rule(27, 1456))) << "27 point sides";
    EXPECT_FALSE(pageColumnExamplesHold(rule(29, 1456))) << "29 point sides";
    EXPECT_FALSE(pageColumnExamplesHold(rule(28, 1455))) << "a narrower column";
    EXPECT_FALSE(pageColumnExamplesHold(rule(28, 1460))) << "a wider column";
    // Equal to the real rule at scale 1, so it can fail only through a sample taken at another
    // scale.
    EXPECT_FALSE(pageColumnExamplesHold([](double width, double) { return std::max(28.0, std::ceil((width - 1456) / 2)); }))
        << "sides that ignore the scale";
}

TEST(Session27Examples, TheSmallestWindowSamplesCatchEachBoundMoved)
{
    EXPECT_TRUE(smallestWindowExamplesHold());
    // At scale 1.25 the size is 1225 by 760. With a usable area of 1200 by 700 and a 32 high title
    // bar it is cut to 1200 by 668. Without a usable area there is nothing to cut to and the
    // scaled size stands.
    const auto rule = [](int titleBar, bool capped) {
        return [titleBar, capped](double scale, const std::optional<QRect> &usable) {
            QSize size(int(std::round(980 * scale)), int(std::round(608 * scale)));
            if (capped && usable)
                size = size.boundedTo(QSize(usable->width(), usable->height() - titleBar));
            return size;
        };
    };
    EXPECT_TRUE(smallestWindowExamplesHold(rule(32, true)));
    EXPECT_FALSE(smallestWindowExamplesHold(rule(0, true))) << "no room for the title bar";
    EXPECT_FALSE(smallestWindowExamplesHold(rule(40, true))) << "more room than the title bar";
    EXPECT_FALSE(smallestWindowExamplesHold(rule(32, false))) << "past the screen";
    EXPECT_FALSE(smallestWindowExamplesHold([](double, const std::optional<QRect> &) { return QSize(980, 608); }))
        << "the same at every scale";
}

// TEST_F takes its suite name from the fixture class, and googletest does not allow TEST and
// TEST_F under one suite name, so the model tests need a name apart from Session27Examples.
class Session27ExampleLines : public ModelTest
{
};

TEST_F(Session27ExampleLines, NineteenLinesInOrderEachTrueOrNotBuilt)
{
    make();
    runSession27Examples();
    QStringList lines;
    for (const QString &line : log.lines())
        if (line.startsWith("Self test"))
            lines << line;
    const QList<Session27Example> examples = session27Examples();
    // These two must be ASSERTs, since the loop and the lookup of examples[4] index both lists on
    // the strength of them.
    ASSERT_EQ(examples.size(), 19);
    ASSERT_EQ(lines.size(), 19);
    for (int i = 0; i < 19; ++i) {
        const Session27Example &example = examples[i];
        // An example without a check function expects the skipped line. One whose check fails does
        // not log "hold: true", so it shows up here as a mismatch.
        const QString expected = example.check ? "Self test. " + example.claim + " hold: true"
                                               : "Self test skipped. " + example.claim + ": not built in this build";
        EXPECT_EQ(lines[i], expected) << i + 1;
    }
    EXPECT_EQ(examples[4].claim, "the page column: 28 points a side on a laptop, wider sides past 1512, never over 1456 "
                                 "times the scale");
}

} // namespace
} // namespace vellory::testing
