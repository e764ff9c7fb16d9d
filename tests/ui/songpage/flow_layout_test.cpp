// The wrapping layout: where rows break, what it measures, and that a widget laid out by it
// places its children where the measuring said.
#include "ui/design_test_support.h"
#include "ui/panels/flow_layout.h"

#include <QWidget>
#include <cmath>

namespace vellory::testing {
namespace {

// Runs the row-breaking arithmetic on plain sizes first, without widgets, then through a live
// layout. Each table row goes through measure, and the height that returns becomes the bounds
// given to place, so the two must break rows alike for the corners to match. The widget test
// repeats this with real children and a gap of 6 instead of 4.
struct FlowCase
{
    const char *name;
    QList<QSizeF> sizes;
    double limit;
    QSizeF measured;
    QList<QPointF> corners; // top-left corners placed in bounds of the measured width
};

// Expected values assume a gap of 4 both ways. In the last row 30 + 4 + 30 = 64 fits in 70 and a
// further 4 + 60 does not, so the third child starts at y = 25 + 4 = 29.
const FlowCase kFlowCases[] = {
    {"nothing", {}, 100, {0, 0}, {}},
    {"open width is one row, no gap after the last", {{10, 5}, {20, 8}, {30, 4}}, FlowLayout::openWidth,
     {10 + 4 + 20 + 4 + 30, 8}, {{0, 0}, {14, 0}, {38, 0}}},
    {"exact fit stays on the row", {{40, 10}, {56, 10}}, 100, {100, 10}, {{0, 0}, {44, 0}}},
    {"one past the limit wraps", {{40, 10}, {57, 10}}, 100, {57, 24}, {{0, 0}, {0, 14}}},
    {"a wide first child takes the first row; the width is the limit", {{150, 10}, {20, 10}}, 100, {100, 24},
     {{0, 0}, {0, 14}}},
    {"a wide later child starts its own row", {{20, 10}, {150, 12}, {20, 10}}, 100, {100, 10 + 4 + 12 + 4 + 10},
     {{0, 0}, {0, 14}, {0, 30}}},
    {"the next row starts under the tallest", {{30, 10}, {30, 25}, {60, 6}}, 70, {64, 25 + 4 + 6},
     {{0, 0}, {34, 0}, {0, 29}}},
};

TEST(FlowLayoutRules, MeasuresAndPlacesRowsByTheTable)
{
    for (const FlowCase &c : kFlowCases) {
        SCOPED_TRACE(c.name);
        const QSizeF measured = FlowLayout::measure(c.sizes, c.limit, 4);
        EXPECT_EQ(measured, c.measured);
        // An infinite limit can't be the width of a rectangle, so the open case is placed in the
        // width it measured.
        const double width = std::isinf(c.limit) ? measured.width() : c.limit;
        const QList<QRectF> frames = FlowLayout::place(c.sizes, QRectF(0, 0, width, measured.height()), 4);
        // Stops here on a mismatch, since the loop indexes corners by frame.
        ASSERT_EQ(frames.size(), c.corners.size());
        for (int i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].topLeft(), c.corners[i]) << "child " << i;
            EXPECT_EQ(frames[i].size(), c.sizes[i]) << "child " << i << " keeps its ideal size";
        }
    }
}

TEST(FlowLayoutRules, PlacingInOffsetBoundsBreaksAtTheSameChildren)
{
    const QList<QSizeF> sizes = {{40, 10}, {56, 10}, {30, 10}};
    const QList<QRectF> frames = FlowLayout::place(sizes, QRectF(7, 3, 100, 30), 4);
    // The second child ends at 51 + 56 = 107, exactly the right edge 7 + 100, so it stays only if
    // the break counts from the left edge of the bounds.
    EXPECT_EQ(frames[1].topLeft(), QPointF(51, 3));
    EXPECT_EQ(frames[2].topLeft(), QPointF(7, 17));
}

class Sized : public QWidget
{
public:
    explicit Sized(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

class FlowLayoutWidgets : public test::DesignTest
{
};

TEST_F(FlowLayoutWidgets, AWidgetWrapsItsChildrenAndAsksHeightForWidth)
{
    QWidget host;
    auto *flow = new FlowLayout(6, &host);
    QList<Sized *> kids;
    for (int w : {50, 50, 50, 10}) {
        kids.append(new Sized(QSize(w, 20)));
        flow->addWidget(kids.back());
    }
    kids[3]->hide(); // a hidden child takes no room
    EXPECT_TRUE(flow->hasHeightForWidth());
    // Counting the hidden child would give 178, not 162.
    EXPECT_EQ(flow->sizeHint(), QSize(50 * 3 + 12, 20));
    // Two children take 50 + 6 + 50 = 106 of 110; the third wraps, giving 20 + 6 + 20.
    EXPECT_EQ(flow->heightForWidth(110), 46);
    EXPECT_EQ(flow->minimumSize().width(), 50);

    host.resize(110, 46);
    host.show();
    flow->activate();
    // Sets the rectangle directly, so the geometry checked below doesn't depend on the size the
    // shown window gets.
    flow->setGeometry(QRect(0, 0, 110, 46));
    EXPECT_EQ(kids[0]->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(kids[1]->geometry(), QRect(56, 0, 50, 20));
    EXPECT_EQ(kids[2]->geometry(), QRect(0, 26, 50, 20));
}

} // namespace
} // namespace vellory::testing
