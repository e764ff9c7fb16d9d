/*
 * Checks the arithmetic that places the main window, the guide and Settings, on plain rectangles:
 * the screens are arguments, and the tests create no window. Tables pair inputs with exact frames,
 * so a changed default, minimum or rounding shows as different numbers. Stored main window sizes
 * below 980 by 640 are raised to it.
 */
#include "app/window_frame.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Spans x 0 to 1512 and y 70 to 925 as origin plus size; QRect::right() and bottom() return one
// less.
const QRect kVisible(0, 70, 1512, 855);

TEST(WindowFrame, FirstLaunchIsCentredAtAComfortableSize)
{
    // A side grows to 80% of a large screen, 2560 to 2048, but 1512 keeps 1280 because 80% is only
    // 1209.6. A screen smaller than the default is filled. Halves round up: 70 + 35 / 2 = 87.5
    // becomes 88.
    const struct
    {
        QRect visible, frame;
    } cases[] = {{kVisible, {116, 88, 1280, 820}},
                 {{0, 0, 2560, 1415}, {256, 142, 2048, 1132}},
                 {{0, 25, 1180, 700}, {0, 25, 1180, 700}},
                 {{0, 0, 1920, 1055}, {192, 106, 1536, 844}}};
    for (const auto &c : cases)
        EXPECT_EQ(centredMainWindowFrame(c.visible), c.frame) << c.visible.x() << "," << c.visible.width();
}

TEST(WindowFrame, SavedFrameOpensWhereLeftOrIsPulledBack)
{
    // The second row moves only sideways, to 1512 - 1100 = 412, since 200 + 700 stays above 925.
    // Too much width alone, 1600 against 1512, drops the stored frame.
    const struct
    {
        std::optional<QRect> saved;
        QRect frame;
    } cases[] = {{QRect(212, 131, 1100, 700), {212, 131, 1100, 700}},
                 {QRect(3000, 200, 1100, 700), {412, 200, 1100, 700}},
                 {QRect(100, 100, 300, 200), {100, 100, 980, 640}},
                 {std::nullopt, {116, 88, 1280, 820}},
                 // Larger than the screen: as on a first launch.
                 {QRect(-5000, -5000, 9000, 9000), {116, 88, 1280, 820}},
                 {QRect(0, 70, 1600, 700), {116, 88, 1280, 820}}};
    for (const auto &c : cases)
        EXPECT_EQ(restoredMainWindowFrame(c.saved, {kVisible}, kVisible), c.frame);
}

// The guide opens where it was left while that place is on a screen; a stored place off every
// screen (a screen since unplugged, a hand-edited setting) brings it back on the primary one.
TEST(WindowFrame, TheGuideOpensWhereLeftOrBackOnThePrimaryScreen)
{
    const QRect second(1512, 0, 1920, 1080);
    const QRect main(116, 88, 1280, 820);
    const QSize size(980, 680);
    // The fallback is 266, 158 by either route: over the main window, 116 + 300 / 2 and 88 + 140 /
    // 2; on the primary screen, 532 / 2 and 70 + 175 / 2 = 157.5, rounded up.
    const struct
    {
        const char *name;
        std::optional<QRect> saved;
        std::optional<QRect> main;
        QRect frame;
    } cases[] = {
        {"left on the primary screen", QRect(300, 120, 980, 680), main, {300, 120, 980, 680}},
        {"left on the second screen", QRect(1800, 100, 980, 680), main, {1800, 100, 980, 680}},
        {"stored far off every screen", QRect(-9000, 4000, 980, 680), main, {266, 158, 980, 680}},
        {"stored below every screen", QRect(1490, 1100, 980, 680), std::nullopt, {266, 158, 980, 680}},
        {"nothing stored", std::nullopt, main, {266, 158, 980, 680}},
        {"no main window", std::nullopt, std::nullopt, {266, 158, 980, 680}},
        {"a main window off the screen", std::nullopt, QRect(-8000, 0, 1280, 820), {266, 158, 980, 680}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guideWindowFrame(c.saved, {kVisible, second}, kVisible, size, c.main), c.frame) << c.name;
    // A primary screen smaller than the guide: the whole window fits on it.
    const QRect small(0, 0, 800, 600);
    EXPECT_EQ(guideWindowFrame(std::nullopt, {small}, small, size, std::nullopt), QRect(0, 0, 800, 600));
}

TEST(WindowFrame, TiledFramesAreRecognised)
{
    for (QRect tiled : {QRect(0, 70, 1512, 855), QRect(0, 70, 980, 855), QRect(532, 70, 980, 855), QRect(8, 78, 980, 839),
                        QRect(0, 285, 1512, 640), QRect(532, 285, 980, 640)})
        EXPECT_TRUE(looksTiled(tiled, kVisible)) << tiled.x() << "," << tiled.y();
    // The second frame meets the left edge and, at 125 + 800 = 925, the bottom: touching two edges
    // does not make a window tiled.
    for (QRect floating : {QRect(212, 131, 1100, 700), QRect(0, 125, 1300, 800)})
        EXPECT_FALSE(looksTiled(floating, kVisible)) << floating.x() << "," << floating.y();
}

TEST(WindowFrame, FloatingSize)
{
    // A stored size within a few points of the whole screen, 1508 by 850, is dropped, but full
    // width alone is kept. The default does not fit 1280 by 715, so the last row leaves 80 and 60
    // free.
    const struct
    {
        QRect visible;
        std::optional<QSize> saved;
        QSize size;
    } cases[] = {{kVisible, QSize(1100, 700), {1100, 700}}, {kVisible, std::nullopt, {1280, 820}},
                 {kVisible, QSize(2000, 1400), {1280, 820}}, {kVisible, QSize(1512, 855), {1280, 820}},
                 {kVisible, QSize(1508, 850), {1280, 820}},  {kVisible, QSize(1512, 700), {1512, 700}},
                 {kVisible, QSize(300, 200), {980, 640}},    {{0, 23, 1280, 715}, std::nullopt, {1200, 655}}};
    for (const auto &c : cases)
        EXPECT_EQ(floatingSize(c.visible, c.saved), c.size);
}

TEST(WindowFrame, DoubleClickFillsAndReturns)
{
    const QRect visible(0, 70, 1512, 878);
    const QRect floating(200, 150, 1100, 700);
    EXPECT_EQ(fillToggleTarget(floating, visible, std::nullopt, std::nullopt), visible);
    EXPECT_EQ(fillToggleTarget(visible, visible, floating, std::nullopt), floating);
    // With no frame to return to, the default is centred: 70 + (878 - 820) / 2 = 99.
    EXPECT_EQ(fillToggleTarget(visible, visible, std::nullopt, std::nullopt), QRect(116, 99, 1280, 820));
}

TEST(WindowFrame, TheSnappedWindowExamplesHold)
{
    EXPECT_TRUE(snappedWindowExamplesHold());
}

TEST(WindowFrame, StoredTextsParseOnlyWhenSound)
{
    EXPECT_EQ(parseFrameText(QStringLiteral("{{212, 131}, {1100, 700}}")), QRect(212, 131, 1100, 700));
    EXPECT_EQ(parseFrameText(frameText(QRect(-40, 12, 1000, 650))), QRect(-40, 12, 1000, 650));
    // A size needs two positive numbers, while the origin may be negative. 1e300 is beyond int,
    // and NaN makes each ordered comparison false, so it slips past a test that only rejects
    // values out of range.
    for (const char *garbage : {"", "nonsense", "{{1, 2}, {0, 700}}", "{{1, 2}, {1100}}", "{{1e300, 2}, {1100, 700}}",
                                "{{nan, 2}, {1100, 700}}", "{{1, 2}, {-5, 700}}"})
        EXPECT_FALSE(parseFrameText(QString::fromUtf8(garbage))) << garbage;
    EXPECT_EQ(parseSizeText(QStringLiteral("{1100, 700}")), QSize(1100, 700));
    EXPECT_EQ(parseSizeText(sizeText(QSize(980, 640))), QSize(980, 640));
    for (const char *garbage : {"", "{0, 5}", "{1100}", "1100, 700"})
        EXPECT_FALSE(parseSizeText(QString::fromUtf8(garbage))) << garbage;
}

TEST(WindowFrame, SettingsOpensCentredOverTheMainWindowInsideTheScreen)
{
    const QSize settings(720, 520);
    EXPECT_EQ(settingsOrigin(settings, QRect(116, 88, 1280, 820), kVisible), QPoint(396, 238));
    EXPECT_EQ(settingsOrigin(settings, QRect(1200, 88, 1280, 820), kVisible), QPoint(792, 238));
    // Without a screen nothing is clamped: 1200 + 560 / 2 = 1480 stands, where the screen held it
    // to 1512 - 720 = 792.
    EXPECT_EQ(settingsOrigin(settings, QRect(1200, 88, 1280, 820), std::nullopt), QPoint(1480, 238));
    // Larger than the screen: against its left and top edges.
    EXPECT_EQ(settingsOrigin(QSize(2000, 1000), QRect(116, 88, 1280, 820), kVisible), QPoint(0, 70));
}

} // namespace
} // namespace vellory
