// The interface scale: the Auto rule, the size choices, settling and its debounce,
// the smallest window, and the page column's margins.
#include "design_test_support.h"

#include "platform/defaults.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>

namespace vellory {
namespace {

using test::DesignTest;

// The scale is one object shared by the whole process, so what a test sets would reach the next
// one. The fixture stores the auto choice before each test, and afterwards clears the test width
// and closes the main window.
class InterfaceScaleTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("auto"));
    }

    void TearDown() override
    {
        // With no test width set, the scale goes by the real main window again.
        scale.setWidthForTest(std::nullopt);
        main.reset();
        DesignTest::TearDown();
    }

    // A main window (its identifier contains "main") of the given width.
    QWidget *showMain(int width)
    {
        // The fixture keeps ownership, so callers use the returned pointer but don't delete it. A
        // second call destroys the earlier window.
        main = std::make_unique<QWidget>();
        main->setObjectName(QStringLiteral("main"));
        main->resize(width, 600);
        main->show();
        return main.get();
    }

    InterfaceScale &scale = InterfaceScale::shared();
    std::unique_ptr<QWidget> main;
};

TEST_F(InterfaceScaleTest, AutoGrowsWithTheMainWindowInSteps)
{
    struct Case
    {
        double width;
        double scale;
    };
    // Up to 1600 the scale stays 1.0. The first step is at 1680 and the others follow every 160
    // points, each adding 0.05, until 2480 gives 1.3 and the growth stops. The .99 widths sit just
    // under a step and must still give the lower value.
    const Case cases[] = {{900, 1.0},     {1512, 1.0},   {1600, 1.0},    {1679.99, 1.0}, {1680, 1.05},  {1839.99, 1.05},
                          {1840, 1.1},    {2000, 1.15},  {2160, 1.2},    {2319.99, 1.2}, {2320, 1.25},  {2479.99, 1.25},
                          {2480, 1.3},    {2560, 1.3},   {5000, 1.3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(InterfaceScale::autoScale(c.width), c.scale);
    }
    EXPECT_TRUE(InterfaceScale::autoRuleHolds());
}

TEST_F(InterfaceScaleTest, ChoicesAndTheirStoredTexts)
{
    struct Case
    {
        const char *stored;
        InterfaceScale::Choice choice;
        double scale;
    };
    // The choice called standard is stored as "default", so the text "standard" is as unknown as
    // "huge" and falls back to auto.
    const Case cases[] = {{"small", InterfaceScale::Choice::small, 0.9},
                          {"default", InterfaceScale::Choice::standard, 1.0},
                          {"large", InterfaceScale::Choice::large, 1.2},
                          {"standard", InterfaceScale::Choice::auto_, 1.3},
                          {"huge", InterfaceScale::Choice::auto_, 1.3}};
    // At 2560 auto gives 1.3, which none of the fixed sizes does, so a fall back to auto can't be
    // mistaken for one of them.
    scale.setWidthForTest(2560);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), QString::fromLatin1(c.stored));
        EXPECT_EQ(InterfaceScale::currentChoice(), c.choice);
        scale.settle();
        EXPECT_DOUBLE_EQ(scale.value(), c.scale);
    }
    QStringList texts;
    for (InterfaceScale::Choice choice : InterfaceScale::allChoices())
        texts << InterfaceScale::storedText(choice);
    EXPECT_EQ(texts, QStringList({"auto", "small", "default", "large"}));
    // Not a self-check build: no developer override.
    Defaults::shared().setValue(QStringLiteral("devInterfaceScale"), 1.25);
    EXPECT_EQ(InterfaceScale::forcedScale(), std::nullopt);
}

TEST_F(InterfaceScaleTest, WithNoMainWindowAutoKeepsThePreviousValue)
{
    useScale(1.2);
    // Stored again after useScale so that the settle below goes by the auto rule, whatever choice
    // useScale left behind.
    Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("auto"));
    scale.setWidthForTest(std::nullopt);
    scale.settle();
    EXPECT_DOUBLE_EQ(scale.value(), 1.2);
    showMain(2560);
    scale.settle();
    EXPECT_DOUBLE_EQ(scale.value(), 1.3);
}

TEST_F(InterfaceScaleTest, ASettleThatChangesNothingTellsNobodyAndTheLogKeepsTwoHundred)
{
    QSignalSpy told(&scale, &InterfaceScale::valueChanged);
    scale.setWidthForTest(1600);
    scale.settle();
    EXPECT_EQ(told.count(), 0);
    for (int i = 0; i < 210; ++i) {
        // Even turns give 1.3 and odd ones 1.0, so each of the 210 settles is a real change.
        scale.setWidthForTest(i % 2 ? 1600 : 2560);
        scale.settle();
    }
    EXPECT_EQ(told.count(), 210);
    ASSERT_EQ(scale.changes().size(), 200);
    // The last turn, 209, is odd and so ends at 1.0. Finding it at the end shows that the log
    // drops its oldest entries and not its newest.
    EXPECT_DOUBLE_EQ(scale.changes().last().to, 1.0);
}

TEST_F(InterfaceScaleTest, ABurstOfResizesSettlesOnce150MillisecondsAfterTheLast)
{
    QWidget *window = showMain(1512);
    // Settled before the spy is made, so the start at 1512 isn't counted among the changes.
    scale.settle();
    QSignalSpy told(&scale, &InterfaceScale::valueChanged);
    for (int width : {1700, 1900, 2200, 2560}) {
        window->resize(width, 600);
        scale.windowChanged(window, InterfaceScale::WindowEvent::resized);
        clock.advance(100);
    }
    EXPECT_EQ(told.count(), 0); // each resize pushed the settle back
    // The last resize came at 300 and the clock now stands at 400. The wait therefore ends at 450:
    // nothing at 449, and one change at 450 that goes straight to the value for 2560.
    clock.advance(49);
    EXPECT_EQ(told.count(), 0);
    clock.advance(1);
    EXPECT_EQ(told.count(), 1);
    EXPECT_DOUBLE_EQ(scale.value(), 1.3);
}

TEST_F(InterfaceScaleTest, AWindowDragSettlesOnlyAfterItEnds)
{
    QWidget *window = showMain(1512);
    scale.settle();
    scale.setDraggingForTest(true);
    window->resize(2560, 600);
    QCoreApplication::processEvents(); // the window takes its new size now, not at some later turn
    scale.windowChanged(window, InterfaceScale::WindowEvent::resized);
    // Far longer than the 150 of a usual wait, so it is the drag that holds the settle back and
    // not the clock.
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(scale.value(), 1.0);
    scale.setDraggingForTest(false);
    scale.windowChanged(window, InterfaceScale::WindowEvent::endedLiveResize);
    // The end of the drag starts a wait of its own; the time spent dragging doesn't count towards
    // it.
    clock.advance(150);
    EXPECT_DOUBLE_EQ(scale.value(), 1.3);
    // Other windows are not the main window and change nothing, even when a settle now would.
    // The main window's width is set aside rather than resized: a watch started by another
    // test would rightly settle on the main window's own resize.
    QWidget other;
    other.resize(1000, 500);
    other.show();
    scale.setWidthForTest(1512);
    scale.windowChanged(&other, InterfaceScale::WindowEvent::resized);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(scale.value(), 1.3);
}

TEST_F(InterfaceScaleTest, TheWatchFollowsRealResizesOfTheMainWindow)
{
    QWidget *window = showMain(1512);
    scale.start();
    window->resize(2000, 600);
    // Delivers the resize to the watch first. Advancing the clock before that would find no wait
    // to finish.
    QCoreApplication::processEvents();
    clock.advance(150);
    EXPECT_DOUBLE_EQ(scale.value(), 1.15);
}

TEST_F(InterfaceScaleTest, ASizePickedInSettingsTakesEffectAtOnce)
{
    scale.setWidthForTest(2000);
    scale.start();
    scale.settle();
    EXPECT_DOUBLE_EQ(scale.value(), 1.15);
    // The clock isn't advanced between storing and checking: a picked size skips the wait that
    // window resizes go through.
    Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("small"));
    EXPECT_DOUBLE_EQ(scale.value(), 0.9);
    Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("auto"));
    EXPECT_DOUBLE_EQ(scale.value(), 1.15);
}

TEST_F(InterfaceScaleTest, TheSmallestWindowGrowsWithTheScaleButFitsTheScreen)
{
    useScale(1.0);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Both sides are capped by the screen, with 32 points of its height kept free. On a free area
    // of 800 by 600 the result would be 800 by 568. At 1.2 the sizes are 1176 and 729.6, the
    // latter rounded to 730.
    EXPECT_EQ(scale.minimumWindowSize(), QSize(std::min(980, visible.width()), std::min(608, visible.height() - 32)));
    useScale(1.2);
    EXPECT_EQ(scale.minimumWindowSize(), QSize(std::min(1176, visible.width()), std::min(730, visible.height() - 32)));
}

TEST_F(InterfaceScaleTest, PageMarginsCentreAColumnOfAtMost1456Points)
{
    struct Case
    {
        double scale, width, margin;
    };
    // The margin is half of what the column leaves, rounded up, but at least 28 times the scale.
    // For 1513 at 1.0, (1513 - 1456) / 2 is 28.5 and gives 29. For 2000 at 1.15 the column is
    // 1674.4 wide, so 162.8 gives 163. For 1100 at 0.9 the column doesn't fit and the least
    // margin, 25.2, holds.
    const Case cases[] = {{1.0, 0, 28},      {1.0, 1280, 28},  {1.0, 1512, 28},    {1.0, 1513, 29},
                          {1.0, 1600, 72},   {1.15, 2000, 163}, {1.3, 2560, 334},   {0.9, 1100, 25.2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(pageSideMargin(c.width, c.scale), c.margin, 1e-9);
    }
    PageColumn &column = PageColumn::shared();
    column.update(1600);
    EXPECT_DOUBLE_EQ(pageSideMargin(), 72);
    useScale(1.3);
    // Without arguments the margin uses the column's last width and the current scale. At 1.3 the
    // column would be 1892.8, wider than 1600, so the result is the least margin of 36.4.
    EXPECT_DOUBLE_EQ(pageSideMargin(), std::max(28 * 1.3, std::ceil((1600 - 1456 * 1.3) / 2)));
}

TEST_F(InterfaceScaleTest, PageWidthChangesUnderHalfAPointAreDropped)
{
    PageColumn &column = PageColumn::shared();
    column.update(1000.0);
    QSignalSpy told(&column, &PageColumn::pageWidthChanged);
    column.update(1000.3);
    EXPECT_DOUBLE_EQ(column.pageWidth(), 1000.0);
    // The difference is taken from the width kept, not the last one offered. Had 1000.3 been
    // remembered, this would be a change of only 0.2 and be dropped; against 1000.0 it is exactly
    // half a point and counts.
    column.update(1000.5);
    EXPECT_DOUBLE_EQ(column.pageWidth(), 1000.5);
    EXPECT_EQ(told.count(), 1);
}

} // namespace
} // namespace vellory
