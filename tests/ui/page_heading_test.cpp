// The page heading line and the quiet text link.
#include "design_test_support.h"

#include "ui/design/controls/count_line.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/tokens/interface_scale.h"

#include "ui/design/tokens/fonts.h"

#include <QFontMetrics>
#include <QHoverEvent>
#include <QTest>
#include <QWidget>

namespace vellory {
namespace {

using test::DesignTest;
using PageHeadingTest = DesignTest;

// Sends the event straight to the widget, so the tests do not depend on where the real pointer is.
void hover(QWidget *w, QEvent::Type type)
{
    const QPointF inside(2, 2);
    QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
    QCoreApplication::sendEvent(w, &event);
}

// Only 1 takes the singular; 0 reads as a plural. The text is checked through the accessible name.
TEST_F(PageHeadingTest, CountWordFollowsTheCount)
{
    const struct
    {
        qint64 count;
        const char *reads;
    } cases[] = {{0, "0 memos"}, {1, "1 memo"}, {2, "2 memos"}};
    for (const auto &c : cases) {
        PageHeading heading(QStringLiteral("All"), c.count, QStringLiteral("memo"), QStringLiteral("memos"));
        EXPECT_EQ(heading.countLine()->accessibleName(), QString::fromUtf8(c.reads));
    }
}

TEST_F(PageHeadingTest, ALongTitleStaysOnOneLineAndIsCutShort)
{
    PageHeading heading(QStringLiteral("Probably nothing, and a title far too long for the page it heads"), 12,
                        QStringLiteral("memo"), QStringLiteral("memos"));
    // Narrows the heading but keeps the height it asks for, so the title has to be cut; if it
    // wrapped, the heading would need more height than its hint.
    heading.resize(360, heading.sizeHint().height());
    heading.show();
    EXPECT_NE(heading.shownTitle(), heading.title());
    EXPECT_TRUE(heading.shownTitle().endsWith(QChar(0x2026)));
    EXPECT_EQ(heading.height(), heading.sizeHint().height()) << "one line only";
    // The count line stays beside the title, inside the heading.
    const QRect count = heading.countLine()->geometry();
    // A long title must give way to the count line, not push it past the right edge.
    EXPECT_LE(count.right(), heading.width());
    EXPECT_GT(count.left(), 0);
}

TEST_F(PageHeadingTest, SizesFollowTheScale)
{
    useScale(1.0);
    EXPECT_DOUBLE_EQ(PageHeading::titleSize(), 30);
    EXPECT_DOUBLE_EQ(PageHeading::gap(), 14);
    // The sizes are asked for again after the change, so they must follow the current scale and
    // not be kept from the first call. They are not rounded: 30 × 1.25 = 37.5 and 14 × 1.25 =
    // 17.5.
    useScale(1.25);
    EXPECT_DOUBLE_EQ(PageHeading::titleSize(), 37.5);
    EXPECT_DOUBLE_EQ(PageHeading::gap(), 17.5);
}

TEST_F(PageHeadingTest, QuietLinkUnderlinesOnlyUnderThePointerAndClicksAnywhereInIt)
{
    QWidget page;
    page.resize(400, 200);
    int clicks = 0;
    auto *link = new QuietLink(QStringLiteral("Use a different folder"), 12, QStringLiteral("Bring in memos from a folder"),
                               QuietLink::accent(), [&] { ++clicks; }, &page);
    link->move(20, 20);
    // The page has no layout to size the link, so it gets the size it asks for.
    link->resize(link->sizeHint());
    page.show();
    // The hover and click checks need a window that is really on screen, so the test stops here if
    // it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(link->toolTip(), QStringLiteral("Bring in memos from a folder"));
    EXPECT_FALSE(link->hovering());
    hover(link, QEvent::HoverEnter);
    EXPECT_TRUE(link->hovering());
    hover(link, QEvent::HoverLeave);
    EXPECT_FALSE(link->hovering()) << "moving off removes the underline at once";

    // Between the two words "different" and "folder": the gap takes the click too.
    const int gap = QFontMetrics(appFont(Face::instrumentSansRegular, 12)).horizontalAdvance(QStringLiteral("Use a different")) + 1;
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(gap, link->height() / 2));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace vellory
