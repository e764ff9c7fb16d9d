// The back pill: its texts, click, hover fill, hit shape and size.
#include "design_test_support.h"

#include "ui/design/controls/back_pill.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QHoverEvent>
#include <QTest>
#include <QWidget>

namespace vellory {
namespace {

using test::DesignTest;
using BackPillTest = DesignTest;

// A real pill is placed in a shown window, driven with synthetic mouse and hover events, and read
// back through its getters. Each test waits for the window to be exposed before it sends events or
// measures sizes. The pills are created with a parent widget, which deletes them. The colour is
// handed over as a function of the widget, so ink is looked up for the widget passed in and can
// follow its appearance.
BackPill::Colour inkForPill()
{
    return [](const QWidget *w) { return Theme::ink.in(w); };
}

TEST_F(BackPillTest, ReadsItsTitleOrItsOwnLabelAndRunsTheActionOnAClick)
{
    const struct
    {
        const char *name;
        std::optional<QString> accessibility;
        // Without a label of its own the pill speaks "Back to " followed by its title. A given
        // label replaces that whole text.
        const char *label;
    } cases[] = {
        {"no label of its own", std::nullopt, "Back to Velvet Sky"},
        {"its own label", QStringLiteral("Back to Songs"), "Back to Songs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(300, 100);
        int clicks = 0;
        auto *pill = new BackPill(QStringLiteral("Velvet Sky"), inkForPill(), QStringLiteral("Back to the song (Esc)"),
                                  c.accessibility, [&] { ++clicks; }, &page);
        pill->move(10, 10);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(pill->title(), QStringLiteral("Velvet Sky"));
        EXPECT_EQ(pill->toolTip(), QStringLiteral("Back to the song (Esc)"));
        EXPECT_EQ(pill->accessibleName(), QString::fromUtf8(c.label));
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        EXPECT_EQ(clicks, 1);
        // This point lies inside the widget's rectangle but outside the rounded shape, so the
        // count has to stay at 1.
        QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(clicks, 1) << "the capsule's rounded corner misses";
    }
}

TEST_F(BackPillTest, HoverDeepensTheFillAtOnce)
{
    QWidget page;
    page.resize(200, 100);
    // The action is empty here, which is enough because this test only hovers and never clicks.
    auto *pill = new BackPill(QStringLiteral("Songs"), inkForPill(), QString(), std::nullopt, {}, &page);
    pill->move(40, 40); // away from where the pointer rests
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QPointF inside = QRectF(pill->rect()).center();
    QHoverEvent away(QEvent::HoverLeave, inside, pill->mapToGlobal(inside), inside);
    QCoreApplication::sendEvent(pill, &away); // wherever an earlier test left the pointer
    EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.12);
    QHoverEvent enter(QEvent::HoverEnter, inside, pill->mapToGlobal(inside), inside);
    // sendEvent delivers before it returns, so reading 0.22 on the next lines proves that the fill
    // jumps from 0.12 without an animation.
    QCoreApplication::sendEvent(pill, &enter);
    EXPECT_TRUE(pill->hovering());
    EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.22);
    QHoverEvent leave(QEvent::HoverLeave, inside, pill->mapToGlobal(inside), inside);
    QCoreApplication::sendEvent(pill, &leave);
    EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.12);
}

TEST_F(BackPillTest, ALongTitleWidensThePillAndANarrowRowNeverSqueezesIt)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *shortPill = new BackPill(QStringLiteral("All"), inkForPill(), QString(), std::nullopt, {}, &row);
    auto *longPill = new BackPill(QStringLiteral("A very long song name indeed"), inkForPill(), QString(), std::nullopt,
                                  {}, &row);
    layout->addWidget(shortPill);
    layout->addWidget(longPill);
    // Far too narrow for the long title, so a pill that let the layout shrink it would end up
    // smaller than its sizeHint.
    row.resize(60, 40);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_GT(longPill->width(), shortPill->width());
    EXPECT_EQ(longPill->size(), longPill->sizeHint()) << "kept at its content's size in a narrow row";
    EXPECT_EQ(shortPill->height(), longPill->height()) << "one line whatever the length";

    const int before = shortPill->width();
    // The width is read with no event processing in between, so setTitle has to resize the pill
    // itself. The spoken label must be rebuilt too, as this pill was given none of its own.
    shortPill->setTitle(QStringLiteral("Connections"));
    EXPECT_GT(shortPill->width(), before);
    EXPECT_EQ(shortPill->accessibleName(), QStringLiteral("Back to Connections"));
}

} // namespace
} // namespace vellory
