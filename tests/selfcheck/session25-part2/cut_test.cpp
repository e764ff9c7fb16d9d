// The cut check's judging: the picture difference over every fourth row and column with its
// 24-step tolerance, the frame labels, and which switches are clean.
#include "selfcheck/session25-part2/cut_check.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

QImage plainPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(Session25Cut, PicturesDifferBySamplesPastTheTolerance)
{
    // Both pictures are of one colour, so all samples agree or all differ, and the result is 0 or
    // 1. One channel past the tolerance is enough, in either direction: 76 is 24 away from 100 and
    // passes, 75 is 25 away and doesn't.
    const QImage grey = plainPicture({16, 16}, QColor(100, 100, 100));
    const struct
    {
        QColor other;
        double difference;
    } cases[] = {
        {QColor(124, 100, 100), 0.0}, // 24 counts as the same
        {QColor(125, 100, 100), 1.0},
        {QColor(100, 76, 100), 0.0},
        {QColor(100, 100, 75), 1.0},
        {QColor(100, 100, 100, 10), 1.0}, // premultiplied: the colour falls with the alpha
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(pictureDifference(grey, plainPicture({16, 16}, c.other)), c.difference) << c.other.name().toStdString();
    // Pictures of different sizes count as wholly different, even where the part they share is the
    // same.
    EXPECT_EQ(pictureDifference(grey, plainPicture({16, 17}, QColor(100, 100, 100))), 1.0);
    EXPECT_EQ(pictureDifference(grey, plainPicture({17, 16}, QColor(100, 100, 100))), 1.0);
    EXPECT_EQ(pictureDifference(QImage(), QImage()), 1.0) << "no sample";
}

TEST(Session25Cut, OnlyEveryFourthRowAndColumnIsLookedAt)
{
    const QImage grey = plainPicture({16, 16}, QColor(100, 100, 100));
    QImage marked = grey;
    // Paints column 1 and row 3 white, between the sampled positions 0, 4, 8 and 12.
    for (int i = 0; i < 16; ++i) {
        marked.setPixelColor(1, i, Qt::white); // columns 1 to 3 and rows 1 to 3 are never sampled
        marked.setPixelColor(i, 3, Qt::white);
    }
    EXPECT_EQ(pictureDifference(grey, marked), 0.0);
    marked.setPixelColor(4, 8, Qt::white);
    EXPECT_DOUBLE_EQ(pictureDifference(grey, marked), 1.0 / 16) << "one of sixteen samples";
}

TEST(Session25Cut, FramesAreOldNewOrMixedAndCleanSwitchesGoOneWay)
{
    // The first number is the difference from the old screen, the second from the new page; under
    // one percent names the frame. Otherwise both are written as percentages cut to whole numbers,
    // 45.67 as 45.
    EXPECT_EQ(labelCutFrame(0.009, 0.5).text, "old");
    EXPECT_EQ(labelCutFrame(0.3, 0.0099).text, "new");
    EXPECT_EQ(labelCutFrame(0.4567, 0.129).text, "mixed 45%/12%");
    using F = CutFrame;
    // A clean switch is any number of old frames, even none, followed by new ones to the end, with
    // at least one new frame.
    const struct
    {
        QList<CutFrame> frames;
        bool clean;
    } cases[] = {
        {{F::oldScreen, F::oldScreen, F::newPage, F::newPage}, true},
        {{F::newPage}, true},
        {{F::oldScreen, F::newPage, F::oldScreen}, false},
        {{F::oldScreen, F::oldScreen}, false},
        {{F::oldScreen, F::mixed, F::newPage}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cutIsClean(c.frames), c.clean) << c.frames.size();
}

} // namespace
} // namespace vellory::testing
