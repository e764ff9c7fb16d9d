// Keyboard mode, the Space claim, pointer hover and its count, pointers, the plain
// button's dimming, the scrolled-down probe and the whole-view fade.
#include "design_test_support.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/environment.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/interaction/scrolled_down.h"
#include "ui/design/interaction/space_owner.h"
#include "ui/design/motion/whole_fade.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace vellory {
namespace {

using test::DesignTest;
using test::near;
using test::render;

// Keyboard and focus tests need a truly active window, which showActive waits for. Hover tests
// send the events themselves and so don't depend on where the real pointer is.
class InputTest : public DesignTest
{
protected:
    void showActive(QWidget *window)
    {
        window->show();
        window->activateWindow();
        // Activation is up to the window system and may come later than the call, while focus and
        // the Space claim depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Sent straight to the widget and handled before the call returns, so the count and the setter
    // can be checked on the next line. The point (2, 2) lies inside every widget hovered here.
    static void hover(QWidget *w, QEvent::Type type)
    {
        const QPointF inside(2, 2);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    }
};

// The mode is shared and carries over from step to step, so the order of the table matters. The
// mouse move and the middle click follow a key and must leave the mode on; the lone key release
// follows a right click and must leave it off.
TEST_F(InputTest, KeysTurnKeyboardModeOnAndClicksTurnItOff)
{
    QWidget window;
    window.resize(200, 100);
    showActive(&window);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool keyboard;
    };
    const Step steps[] = {
        {"a key press", [&] { QTest::keyClick(&window, Qt::Key_A); }, true},
        {"a mouse move", [&] { QTest::mouseMove(&window, QPoint(50, 50)); }, true},
        {"a left click", [&] { QTest::mouseClick(&window, Qt::LeftButton); }, false},
        {"Tab", [&] { QTest::keyClick(&window, Qt::Key_Tab); }, true},
        {"a middle click", [&] { QTest::mouseClick(&window, Qt::MiddleButton); }, true},
        {"a right click", [&] { QTest::mouseClick(&window, Qt::RightButton); }, false},
        {"a key release alone", [&] { QTest::keyRelease(&window, Qt::Key_B); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(InputMode::shared().keyboard(), step.keyboard);
    }
}

TEST_F(InputTest, AFocusedControlClaimsSpaceOnlyInTheActiveWindow)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    // Only this field gets the modifier. The other one is there to take the focus without making a
    // claim, which is how the list comes to be empty.
    focusRingModifier(field, 6);
    window.resize(200, 100);
    // The list is shared by the whole process, so claims left by an earlier test would upset the
    // sizes below.
    spaceOwners().clear();
    showActive(&window);
    field->setFocus();
    EXPECT_EQ(spaceOwners().size(), 1);
    other->setFocus();
    EXPECT_TRUE(spaceOwners().isEmpty());
    field->setFocus();
    EXPECT_EQ(spaceOwners().size(), 1);
    // Another window becoming active takes the claim away.
    QWidget second;
    second.resize(200, 100);
    showActive(&second);
    EXPECT_TRUE(spaceOwners().isEmpty());
    // The field kept the focus inside its own window, so making that window active again is enough
    // to bring the claim back without a new setFocus().
    showActive(&window);
    EXPECT_EQ(spaceOwners().size(), 1);
    // A control that goes away leaves nothing behind.
    delete field;
    EXPECT_TRUE(spaceOwners().isEmpty());
}

TEST_F(InputTest, HoverLightsAndCountsAndGoesDarkWhenDimmedOrHidden)
{
    QWidget page;
    page.resize(200, 100);
    auto *row = new QWidget(&page);
    row->resize(100, 30);
    QList<bool> told;
    PointerHover::attach(row, true, [&told](bool lit) { told.append(lit); });
    page.show();
    // The count covers the whole process, so the checks are made against its value at the start
    // and not against zero.
    const qint64 before = PointerHover::litCount();

    hover(row, QEvent::HoverEnter);
    hover(row, QEvent::HoverMove); // still lit: nothing new to tell
    EXPECT_EQ(PointerHover::litCount(), before + 1);
    hover(row, QEvent::HoverLeave);
    EXPECT_EQ(PointerHover::litCount(), before);
    EXPECT_EQ(told, QList<bool>({true, false}));

    // A sheet dims the page: the lit row goes dark without a pointer move, and stays dark.
    hover(row, QEvent::HoverEnter);
    // Set on the page and not on the row, so this also checks that the value reaches a child that
    // is already lit.
    setEnvironmentValue(&page, env::behindDim, true);
    EXPECT_EQ(PointerHover::litCount(), before);
    hover(row, QEvent::HoverMove);
    EXPECT_EQ(PointerHover::litCount(), before);
    // Lifting the dim doesn't light the row again; that takes the next hover event. The list of
    // calls at the end has no extra true for this step.
    setEnvironmentValue(&page, env::behindDim, false);

    // A lit row that is hidden or removed lowers the count.
    hover(row, QEvent::HoverEnter);
    row->hide();
    EXPECT_EQ(PointerHover::litCount(), before);
    row->show();
    hover(row, QEvent::HoverEnter);
    EXPECT_EQ(PointerHover::litCount(), before + 1);
    delete row;
    EXPECT_EQ(PointerHover::litCount(), before);
    // The pairs are enter and leave, enter and dim, then enter and hide. The last true stands
    // alone: deleting the lit row lowered the count without calling the setter.
    EXPECT_EQ(told, QList<bool>({true, false, true, false, true, false, true}));
}

// A window of its own class whose hover setter would touch its members.
class HoverLamp : public QPushButton
{
public:
    HoverLamp(bool *gone, bool *toldAfterGone) : m_gone(gone)
    {
        // Captures the two flags and not the lamp itself, so the setter can be called at any time,
        // even late, and still record it. Once set, the second flag stays set.
        PointerHover::attach(this, false, [gone, toldAfterGone](bool) { *toldAfterGone |= *gone; });
    }
    // Runs before the destructors of QPushButton and its bases. A setter call made from any of
    // those finds this flag already true.
    ~HoverLamp() override { *m_gone = true; }

private:
    bool *m_gone;
};

TEST_F(InputTest, ALitWindowGoingAwayNeverCallsItsSetterAfterItsOwnPartIsGone)
{
    bool gone = false;
    bool toldAfterGone = false;
    const qint64 before = PointerHover::litCount();
    auto *lamp = new HoverLamp(&gone, &toldAfterGone);
    lamp->resize(50, 20);
    lamp->show();
    // The lamp must be lit when it is deleted, or there would be no state left to put out and the
    // test would prove nothing.
    hover(lamp, QEvent::HoverEnter);
    ASSERT_EQ(PointerHover::litCount(), before + 1);
    delete lamp;
    EXPECT_FALSE(toldAfterGone);
    EXPECT_EQ(PointerHover::litCount(), before);
}

TEST_F(InputTest, TheAppsHoverRulesDecide)
{
    QWidget row;
    row.resize(50, 20);
    bool lit = false;
    PointerHover::attach(&row, false, [&lit](bool value) { lit = value; });
    // The rule is shared by the whole process and not tied to this row, so it is put back to empty
    // below before the test ends.
    PointerHover::setAcceptHover([](bool, bool, QWidget *) { return false; });
    hover(&row, QEvent::HoverEnter);
    EXPECT_FALSE(lit);
    PointerHover::setAcceptHover({});
    // A move is enough to light the row once the rule allows it, with no second enter. This
    // matters when a rule changes while the pointer is already inside.
    hover(&row, QEvent::HoverMove);
    EXPECT_TRUE(lit);
}

TEST_F(InputTest, TheHandShowsOnlyOverEnabledUndimmedControls)
{
    QWidget page;
    auto *button = new QWidget(&page);
    handPointer(button, true);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    button->setEnabled(false);
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);
    button->setEnabled(true);
    // The button is enabled again by now, so the dim alone must account for the missing hand.
    setEnvironmentValue(&page, env::behindDim, true);
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);
    setEnvironmentValue(&page, env::behindDim, false);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    handPointer(button, false);
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);

    // A shaped region's pointer is replaced, not stacked.
    pointerShape(button, PointerShape::sideways);
    EXPECT_EQ(button->cursor().shape(), Qt::SizeHorCursor);
    pointerShape(button, PointerShape::text);
    EXPECT_EQ(button->cursor().shape(), Qt::IBeamCursor);
    pointerShape(button, PointerShape::openHand);
    EXPECT_EQ(button->cursor().shape(), Qt::OpenHandCursor);
}

// A plain painted rectangle, the same whatever palette or appearance is in force.
class Block : public QWidget
{
public:
    Block(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

TEST_F(InputTest, APlainButtonDimsItsWholeLabelWhilePressed)
{
    Block page(Qt::white, nullptr);
    page.resize(60, 40);
    auto *button = new PlainWholeButton(&page);
    button->resize(60, 40);
    // Two overlapping black squares: dimmed as one they show one grey, never a darker overlap.
    (new Block(Qt::black, button))->setGeometry(0, 0, 40, 40);
    (new Block(Qt::black, button))->setGeometry(20, 0, 40, 40);
    EXPECT_DOUBLE_EQ(button->labelOpacity(), 1.0);
    // setDown() changes the state but emits nothing, so the signal a real press would send is
    // emitted by hand. The release below is made the same way.
    button->setDown(true);
    emit button->pressed();
    EXPECT_DOUBLE_EQ(button->labelOpacity(), 0.75);
    const QImage pressed = render(&page);
    // The squares cover x 0 to 39 and 20 to 59, so x = 10 has one layer and x = 30 has two. Black
    // at 0.75 over white leaves 255 × 0.25, about 64. Were each square dimmed by itself, the
    // overlap would be near 16.
    EXPECT_TRUE(near(pressed.pixelColor(10, 20), pressed.pixelColor(30, 20), 2));
    EXPECT_TRUE(near(pressed.pixelColor(30, 20), QColor(64, 64, 64), 3)) << pressed.pixelColor(30, 20).name().toStdString();
    button->setDown(false);
    emit button->released();
    EXPECT_DOUBLE_EQ(button->labelOpacity(), 1.0);
    EXPECT_TRUE(near(render(&page).pixelColor(30, 20), Qt::black));
}

TEST_F(InputTest, WholeFadeShowsNoDarkerOverlap)
{
    Block page(Qt::white, nullptr);
    page.resize(80, 40);
    auto *group = new QWidget(&page);
    group->resize(80, 40);
    (new Block(Qt::black, group))->setGeometry(0, 0, 50, 40);
    (new Block(Qt::black, group))->setGeometry(30, 0, 50, 40);
    setWholeFade(group, 0.5);
    EXPECT_DOUBLE_EQ(wholeFade(group), 0.5);
    const QImage image = render(&page);
    // Here the squares share x 30 to 49, so x = 40 lies in the overlap and x = 10 doesn't. Half
    // black over white is about 128; two layers faded separately would give about 64.
    EXPECT_TRUE(near(image.pixelColor(10, 20), image.pixelColor(40, 20), 2));
    EXPECT_TRUE(near(image.pixelColor(40, 20), QColor(128, 128, 128), 3));
    setWholeFade(group, 1);
    // At full strength the effect is taken off altogether, so the group no longer pays for being
    // drawn through one.
    EXPECT_EQ(group->graphicsEffect(), nullptr);
}

TEST_F(InputTest, HeldUnderStacksBelowItsSiblingsAndReturns)
{
    QWidget parent;
    auto *a = new QWidget(&parent);
    auto *b = new QWidget(&parent);
    auto *c = new QWidget(&parent);
    // Qt keeps sibling widgets in stacking order in children(), the lowest first, so this list
    // shows what lies under what.
    auto order = [&parent] {
        QList<QObject *> widgets;
        for (QObject *child : parent.children())
            if (child->isWidgetType())
                widgets.append(child);
        return widgets;
    };
    setHeldUnder(b, true);
    EXPECT_EQ(order(), QList<QObject *>({b, a, c}));
    setHeldUnder(b, false);
    // The widget goes back between a and c. A plain raise() would have put it last, on top of c.
    EXPECT_EQ(order(), QList<QObject *>({a, b, c}));
}

TEST_F(InputTest, TheScrolledDownProbeTurnsTrueAfterAPointAndBack)
{
    QScrollArea area;
    auto *content = new QWidget;
    // Far taller than the 100 of the area, so the scroll bar has room for the values set below.
    content->resize(100, 1000);
    area.setWidget(content);
    area.resize(120, 100);
    area.show();
    QList<bool> told;
    ScrolledDown::watch(&area, [&told](bool scrolled) { told.append(scrolled); });
    area.verticalScrollBar()->setValue(1);
    area.verticalScrollBar()->setValue(2);
    area.verticalScrollBar()->setValue(50);
    area.verticalScrollBar()->setValue(0);
    // Only changes are told: 1, 2 and 50 together give a single true, and going back to 0 gives
    // the closing false. The first false is the state at the top.
    EXPECT_EQ(told, QList<bool>({false, true, false}));
}

} // namespace
} // namespace vellory
