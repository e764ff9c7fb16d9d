// The kit's synthetic input on a real widget tree, offscreen: posted presses go through
// the window-system path (filters, double clicks, shortcut overrides), the straight path
// delivers before it returns, wheels scroll, and the real pointer moves only on the
// harness's own display.
#include "selfcheck/kit/input.h"
#include "app/playback_keys.h"
#include "support/eventually.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Writes down the events it gets, by kind.
class EventLog : public QWidget
{
public:
    using QWidget::QWidget;
    // Kept in order of arrival, because some tests compare the sequence and not just the counts.
    QList<QEvent::Type> seen;
    int count(QEvent::Type type) const { return int(seen.count(type)); }

protected:
    bool event(QEvent *e) override
    {
        // Other kinds, such as paint, move and focus events, are left out, so that `seen` can be
        // compared as a whole or expected to be empty.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            seen << e->type();
            break;
        default:
            break;
        }
        // Accepted and ended here: QWidget would ignore a press, and it would travel up to the
        // parent window.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

// Counts what an application-wide filter sees for one widget.
class FilterLog : public QObject
{
public:
    QObject *watched = nullptr;
    int presses = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // A filter on the application sees the events of each object in the main thread, and the
        // same press may pass through the window's object first, so only the watched one is
        // counted.
        if (object == watched && event->type() == QEvent::MouseButtonPress)
            ++presses;
        // False lets the event go on to its receiver; true would swallow it and the widget would
        // log nothing.
        return false;
    }
};

// One window split into two logging halves, each 200 wide. `right` takes the keyboard focus, so
// keys land there, while `left` shows whether anything went astray.
class KitInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        left = new EventLog(&window);
        left->setGeometry(0, 0, 200, 300);
        right = new EventLog(&window);
        right->setGeometry(200, 0, 200, 300);
        right->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        // A failed assertion in SetUp keeps the test body from running, so no test posts input to
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        right->setFocus();
    }

    // The centre of `child` as a checks' window point (origin bottom left).
    QPointF centreOf(QWidget *child)
    {
        // The child's geometry is already in its parent's coordinates, and both halves are direct
        // children of the window, so no further mapping is needed.
        return windowPointFromWidgetPoint(&window, QPointF(child->geometry().center()));
    }

    QWidget window;
    // Both are owned by `window` as their parent and are deleted with it.
    EventLog *left = nullptr;
    EventLog *right = nullptr;
};

TEST_F(KitInput, APostedClickReachesTheChildUnderThePointThroughTheFilters)
{
    FilterLog filter;
    filter.watched = right;
    qApp->installEventFilter(&filter);
    postMouseEvent(MouseAction::leftDown, &window, centreOf(right));
    postMouseEvent(MouseAction::leftUp, &window, centreOf(right));
    EXPECT_TRUE(right->seen.isEmpty()) << "posted, not delivered at once";
    ASSERT_TRUE(test::eventually([&] { return right->count(QEvent::MouseButtonRelease) == 1; }));
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(right->count(QEvent::MouseButtonPress), 1);
    EXPECT_EQ(filter.presses, 1);
    EXPECT_TRUE(left->seen.isEmpty());
}

TEST_F(KitInput, ASecondPressWithCountTwoIsOneDoubleClick)
{
    struct Case
    {
        const char *name;
        bool firstPair; // a count-1 pair before the count-2 pair
    };
    for (const Case &c : {Case{"after a click", true}, Case{"alone", false}}) {
        right->seen.clear();
        // Earlier presses lie more than a double-click interval back.
        postMouseEvent(MouseAction::leftDown, &window, centreOf(left));
        postMouseEvent(MouseAction::leftUp, &window, centreOf(left));
        if (c.firstPair) {
            postMouseEvent(MouseAction::leftDown, &window, centreOf(right), 1);
            postMouseEvent(MouseAction::leftUp, &window, centreOf(right), 1);
        }
        postMouseEvent(MouseAction::leftDown, &window, centreOf(right), 2);
        postMouseEvent(MouseAction::leftUp, &window, centreOf(right), 2);
        // Two releases are expected in both cases. After a click they come from the two posted
        // pairs; alone, only one pair is posted to `right`, so the count of two has to bring its
        // own first click.
        ASSERT_TRUE(test::eventually([&] { return right->count(QEvent::MouseButtonRelease) == 2; })) << c.name;
        // A little more time for the event loop, so that a surplus double click would arrive and
        // be counted.
        QTest::qWait(20);
        EXPECT_EQ(right->count(QEvent::MouseButtonDblClick), 1) << c.name;
    }
    // Two single clicks, however close, never make one.
    right->seen.clear();
    for (int i = 0; i < 2; ++i) {
        postMouseEvent(MouseAction::leftDown, &window, centreOf(right), 1);
        postMouseEvent(MouseAction::leftUp, &window, centreOf(right), 1);
    }
    ASSERT_TRUE(test::eventually([&] { return right->count(QEvent::MouseButtonRelease) == 2; }));
    EXPECT_EQ(right->count(QEvent::MouseButtonDblClick), 0);
}

TEST_F(KitInput, APostedKeyFiresItsShortcutOnceAfterTheOverride)
{
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &window);
    int fired = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    // A window's shortcut fires only while that window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    postKeyPress(45, QStringLiteral("n"), &window, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return fired > 0; }));
    // The wait above ends at the first firing; this one gives a second firing the chance to show.
    QTest::qWait(20);
    EXPECT_EQ(fired, 1);
    ASSERT_FALSE(right->seen.isEmpty());
    // Qt first offers a key to the focused widget as an override. The log does not accept it, so
    // the shortcut gets the key and no key press follows.
    EXPECT_EQ(right->seen.first(), QEvent::ShortcutOverride);
    EXPECT_EQ(right->count(QEvent::KeyPress), 0) << "the shortcut took the key";
}

TEST_F(KitInput, TheStraightPathDeliversBeforeItReturns)
{
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), &window);
    int fired = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    sendKeyPress(0, QStringLiteral("a"), &window);
    // Compared without running the event loop in between, so all three events must have been
    // delivered, in this order, before the call returned.
    EXPECT_EQ(right->seen, (QList<QEvent::Type>{QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}));

    right->seen.clear();
    sendKeyPress(14, QStringLiteral("e"), &window, Qt::ControlModifier);
    EXPECT_EQ(fired, 1) << "a key a shortcut takes fires it once";
    EXPECT_EQ(right->count(QEvent::KeyPress), 0);

    right->seen.clear();
    pressKey(36, QStringLiteral("\r"), false, &window);
    EXPECT_EQ(right->count(QEvent::KeyPress), 1);
}

// A typed key is read against the main window when no window has the keys, from then on.
TEST_F(KitInput, ATypedKeyReachesTheMainWindowWithoutAKeyWindow)
{
    // This is a reference to a flag that outlives the test, so it is cleared here and again at the
    // end to keep the tests independent of their order.
    keysWithoutKeyWindow() = false;
    QWidget main;
    ASSERT_EQ(keyWindowFor(nullptr, &main, false), nullptr);
    // Runs the event loop until the typing is done. The lookup that gave null before must then
    // give the main window.
    QCoro::waitFor(typeKey(0, QStringLiteral("a"), Qt::NoModifier, &window));
    EXPECT_EQ(keyWindowFor(nullptr, &main, false), &main);
    // Typing a second time shows that the flag is set and not toggled.
    QCoro::waitFor(typeKey(0, QStringLiteral("a"), Qt::NoModifier, &window));
    EXPECT_TRUE(keysWithoutKeyWindow()) << "typing never clears it";
    keysWithoutKeyWindow() = false;
}

TEST_F(KitInput, KeyCodesMapToTheirKeys)
{
    struct Case
    {
        quint16 code;
        int key;
    };
    for (const Case &c : {Case{36, Qt::Key_Return}, Case{53, Qt::Key_Escape}, Case{51, Qt::Key_Backspace},
                          Case{117, Qt::Key_Delete}, Case{48, Qt::Key_Tab}, Case{49, Qt::Key_Space},
                          Case{123, Qt::Key_Left}, Case{124, Qt::Key_Right}, Case{125, Qt::Key_Down},
                          Case{126, Qt::Key_Up}, Case{0, Qt::Key_A}, Case{45, Qt::Key_N}, Case{14, Qt::Key_E},
                          Case{37, Qt::Key_L}, Case{18, Qt::Key_1}, Case{19, Qt::Key_2}, Case{29, Qt::Key_0}})
        EXPECT_EQ(qtKeyForCode(c.code), std::optional<int>(c.key)) << c.code;
    // An unknown code gives an empty optional rather than a zero, since code 0 is a real key, A.
    EXPECT_FALSE(qtKeyForCode(10));
    EXPECT_FALSE(qtKeyForCode(200));
}

TEST_F(KitInput, AWheelScrollsTheListUnderThePoint)
{
    // Added last, so it lies above the two halves and takes the wheel. The window is already
    // shown, and a child added after that stays hidden until its own `show`.
    QScrollArea area(&window);
    area.setGeometry(0, 0, 400, 300);
    auto *tall = new QWidget;
    tall->resize(380, 3000);
    // The scroll area takes ownership of `tall`, which at 3000 high is ten times the area's height
    // and leaves plenty to scroll.
    area.setWidget(tall);
    area.show();
    QTest::qWait(10);
    const QPointF centre = windowPointFromWidgetPoint(&window, QPointF(200, 150));
    postScrollWheel(-120, &window, centre);
    ASSERT_TRUE(test::eventually([&] { return area.verticalScrollBar()->value() > 0; }));
    // A negative delta scrolls down and a positive one back up, so this position is kept to
    // compare the second wheel with.
    const int down = area.verticalScrollBar()->value();
    postScrollWheel(120, &window, centre);
    ASSERT_TRUE(test::eventually([&] { return area.verticalScrollBar()->value() < down; }));
}

TEST(KitPointer, TheRealPointerMovesOnlyOnTheHarnessDisplay)
{
    struct Case
    {
        const char *platform;
        const char *named;
        const char *display;
        bool harness;
    };
    // Offscreen counts without any display. On xcb the named display must be given and equal the
    // current one: ":99" with ":99" passes, ":99" with ":0" does not, nor does an empty name.
    // Wayland is refused even when the names match.
    for (const Case &c : {Case{"offscreen", "", "", true}, Case{"xcb", ":99", ":99", true},
                          Case{"xcb", "", ":0", false}, Case{"xcb", ":99", ":0", false},
                          Case{"wayland", ":99", ":99", false}})
        EXPECT_EQ(isHarnessDisplay(QString::fromLatin1(c.platform), c.named, c.display), c.harness)
            << c.platform << " " << c.named << " " << c.display;
    EXPECT_TRUE(onHarnessDisplay()) << "the tests run offscreen";
}

TEST_F(KitInput, AWindowClosedMidDriveEndsTheDriveQuietly)
{
    // Made on the heap because the test deletes it while the drag still holds its pointer.
    auto *doomed = new QWidget;
    doomed->resize(200, 200);
    doomed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(doomed));
    bool done = false;
    [](QWidget *w, bool &finished) -> QCoro::Task<> {
        co_await dragPointer(QPointF(10, 10), QPointF(150, 150), Qt::NoModifier, w);
        finished = true;
    }(doomed, done);
    // Runs the event loop for a moment with the drag started, before the window is taken away.
    QTest::qWait(60);
    delete doomed;
    // `finished` is set only after the awaited drag returns, so this shows that the drag ended
    // instead of hanging. It also keeps `done` alive until the coroutine has written to it.
    ASSERT_TRUE(test::eventually([&] { return done; }));
}

} // namespace
} // namespace vellory
