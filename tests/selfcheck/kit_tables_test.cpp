// The kit's small rules as tables: tall lists, the timed scroller, frame points, mark waits,
// outside drags, note texts and measures, the drop page's margins, menu titles, pixels.
#include "analysis/stems/chapter.h"
#include "devtools/diagnostics/scroll_views.h"
#include "platform/clock.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/outside_drag.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/kit/texts.h"
#include "support/eventually.h"
#include "ui/design/environment/film_director.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Runs a coroutine on a hand-driven clock, 16 ms a turn, until it has finished.
template<typename Done>
bool driveClock(ManualClock &clock, Done done, int turns = 5000)
{
    // done() is asked before each turn, so a coroutine that finishes without waiting costs no
    // clock time. The turns are bounded: 5000 of 16 ms is 80 s on the clock, after which a
    // coroutine that hangs fails the test instead of blocking it.
    for (int i = 0; i < turns && !done(); ++i) {
        QCoreApplication::processEvents();
        clock.advance(16);
    }
    // Asked once more, so that a coroutine which finishes in the very last turn still counts as
    // done.
    return done();
}

// Puts its own clock in the place of the shared one for the length of a test, so waits pass only
// when the test moves the clock. Each test gets a new fixture and with it a new clock.
class OnAManualClock : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setShared(&clock); }
    // The shared pointer points into this fixture and has to be cleared before the fixture dies,
    // or the next user of the shared clock would read a dead object.
    void TearDown() override { Clock::setShared(nullptr); }
    ManualClock clock;
};

// A window holding one list whose content is `extra` points taller than what it shows.
struct ListWindow
{
    // The order matters: the window is shown and laid out first, because only then does the
    // viewport have its final height to add `extra` to. With content `extra` points taller than
    // the viewport, the bar's range is 0 to `extra`.
    explicit ListWindow(int extra)
    {
        window.resize(400, 400);
        area = new QScrollArea(&window);
        area->setGeometry(0, 0, 400, 400);
        // Both bars are fixed, so that neither can come or go when the content is resized and
        // change the viewport under the sum made below.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        content = new QWidget;
        // The area takes ownership of the content here, and the window owns the area, so all three
        // go when the window does.
        area->setWidget(content);
        window.show();
        QCoreApplication::processEvents();
        content->resize(300, area->viewport()->height() + extra);
    }
    QWidget window;
    QScrollArea *area = nullptr;
    QWidget *content = nullptr;
};

TEST(KitLists, AListIsTallFromEightyOnePointsMore)
{
    // Both sides of the limit are tried: 80 points more than the viewport is not yet tall, 81 is.
    // The 2000 shows that nothing changes further up.
    for (const auto &[extra, tall] : {std::pair{80, false}, std::pair{81, true}, std::pair{2000, true}}) {
        ListWindow list(extra);
        EXPECT_EQ(tallScrollView(&list.window) != nullptr, tall) << extra;
    }
    // A null window gives an empty list, so a caller can loop over the result without a check of
    // its own.
    EXPECT_TRUE(scrollViews(nullptr).isEmpty());
}

TEST(KitLists, EqualWidthsKeepTheirTreeOrderWidestFirst)
{
    QWidget window;
    auto *narrow = new QScrollArea(&window);
    narrow->setGeometry(0, 0, 100, 100);
    auto *first = new QScrollArea(&window);
    first->setGeometry(0, 0, 300, 100);
    auto *second = new QScrollArea(&window);
    second->setGeometry(0, 0, 300, 100);
    // The narrow area was made first and still comes last, so width decides before age. The two of
    // 300 points keep the order they were made in, which needs a sort that leaves equals alone.
    // The window is not shown here: without the second argument, areas that are not on screen are
    // found too.
    EXPECT_EQ(scrollViews(&window), (QList<QAbstractScrollArea *>{first, second, narrow}));
}

TEST(KitLists, APageTheStackDoesNotShowHasNoShownListsToFind)
{
    QWidget window;
    window.resize(600, 400);
    auto *stack = new QStackedWidget(&window);
    stack->setGeometry(0, 0, 600, 400);
    auto tallArea = [](int width) {
        auto *area = new QScrollArea;
        // A fixed width keeps the two pages at 300 and 580 points though the stack that lays them
        // out is 600 wide. Without it the pages could end up equally wide, and the order by width
        // would prove nothing.
        area->setFixedWidth(width);
        auto *content = new QWidget;
        content->resize(width - 20, 5000);
        area->setWidget(content);
        return area;
    };
    QScrollArea *shown = tallArea(300);
    // The hidden page is the wider one on purpose: a search that forgot to look at visibility
    // would put it first and fail below.
    QScrollArea *hiddenWider = tallArea(580);
    stack->addWidget(shown);
    stack->addWidget(hiddenWider);
    stack->setCurrentWidget(shown);
    window.show();
    QCoreApplication::processEvents();
    // The second argument limits the search to areas that are shown, and the stack hides each page
    // but the current one.
    EXPECT_EQ(scrollViews(&window, true), (QList<QAbstractScrollArea *>{shown}));
    EXPECT_EQ(tallScrollView(&window, true), shown) << "never a list the user cannot see";
    EXPECT_EQ(scrollViews(&window), (QList<QAbstractScrollArea *>{hiddenWider, shown})) << "every list, widest first";
}

TEST_F(OnAManualClock, TheTimedScrollerSendsSixtyWheelsASecondThenStepsWhenTheyDoNotMove)
{
    ListWindow list(5000);
    QList<int> deltas;
    // This wheel only writes down what it was sent and leaves the bar where it is, which is what
    // makes the scroller turn to steps of its own.
    auto idleWheel = [&](int delta, QPointF) { deltas << delta; };
    std::optional<double> moved;
    // The lambda captures nothing and takes all it needs as parameters. Parameters passed by value
    // are kept in the coroutine's frame, while the closure is a temporary that is gone after this
    // statement, so a captured variable would dangle at the first wait. `out` is a reference, so
    // the variable behind it must outlive the run.
    [](QWidget *w, WheelPoster wheel, std::optional<double> &out) -> QCoro::Task<> {
        out = co_await scrollTallList(w, 1.0, wheel);
    }(&list.window, idleWheel, moved);
    ASSERT_TRUE(driveClock(clock, [&] { return moved.has_value(); }));
    // One second gives 60 wheels: two thirds of them, 40, go down by 34 and the last 20 go up by
    // 60. That is 1360 down and 1200 up, so a list that follows ends 160 below its start.
    ASSERT_EQ(deltas.size(), 60);
    EXPECT_EQ(deltas.count(-34), 40);
    EXPECT_EQ(deltas.count(60), 20);
    EXPECT_EQ(deltas.mid(0, 40), QList<int>(40, -34)) << "down first, up in the last third";
    // The wheels moved nothing: 60 steps of 30 points, each counted.
    EXPECT_DOUBLE_EQ(*moved, 60 * 30.0);
    // The bar stands at 59 * 30 = 1770 while 1800 was reported: the result adds up the steps and
    // is not a reading of where the bar ended.
    EXPECT_EQ(list.area->verticalScrollBar()->value(), 59 * 30);

    // Steps never pass the bottom of a short list.
    ListWindow shortList(100);
    // Emptied before the next run, because driveClock would otherwise find the old result and
    // return before the scroller had done anything.
    moved.reset();
    [](QWidget *w, WheelPoster wheel, std::optional<double> &out) -> QCoro::Task<> {
        out = co_await scrollTallList(w, 0.5, wheel);
    }(&shortList.window, idleWheel, moved);
    ASSERT_TRUE(driveClock(clock, [&] { return moved.has_value(); }));
    // Half a second is 30 steps, reported as 900 points, though this list can move by only 100.
    // The count goes on at the bottom while the bar stays within its range.
    EXPECT_DOUBLE_EQ(*moved, 30 * 30.0);
    EXPECT_LE(shortList.area->verticalScrollBar()->value(), 100);

    // No time: nothing sent, nothing moved.
    deltas.clear();
    moved.reset();
    [](QWidget *w, WheelPoster wheel, std::optional<double> &out) -> QCoro::Task<> {
        out = co_await scrollTallList(w, 0.0, wheel);
    }(&list.window, idleWheel, moved);
    // Checked without driving the clock: with no time to fill, the coroutine has to finish inside
    // the call that starts it.
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 0);
    EXPECT_TRUE(deltas.isEmpty());
}

TEST_F(OnAManualClock, WheelsThatMoveTheListAreMeasuredNotStepped)
{
    ListWindow list(5000);
    QScrollBar *bar = list.area->verticalScrollBar();
    // A negative delta scrolls down, as with a real wheel, so it is subtracted: -34 raises the
    // bar's value by 34. The list has 5000 points of room, so the 1360 points down are not cut off
    // at the bottom.
    auto wheel = [&](int delta, QPointF) { bar->setValue(bar->value() - delta); };
    std::optional<double> moved;
    [](QWidget *w, WheelPoster poster, std::optional<double> &out) -> QCoro::Task<> {
        out = co_await scrollTallList(w, 1.0, poster);
    }(&list.window, wheel, moved);
    ASSERT_TRUE(driveClock(clock, [&] { return moved.has_value(); }));
    // Ways in both directions are added up: 1360 down and 1200 up give 2560, not the 160 by which
    // the bar ends away from its start.
    EXPECT_DOUBLE_EQ(*moved, 40 * 34.0 + 20 * 60.0);
}

TEST(KitMarks, AFramePointIsTurnedToTheWindowsBottomLeftPoints)
{
    QWidget window;
    window.resize(500, 700);
    // The two fractions pick a point within the frame, and y is then counted from the window's
    // bottom edge: x is 100 + 0.5 * 200 = 200, y is 700 - (50 + 0.5 * 40) = 630.
    EXPECT_EQ(framePoint(QRectF(100, 50, 200, 40), 0.5, 0.5, &window), QPointF(200, 630));
    EXPECT_EQ(framePoint(QRectF(100, 50, 200, 40), 0, 0, &window), QPointF(100, 650));
    // Without a window there is no height to turn y by, and the answer is the origin.
    EXPECT_EQ(framePoint(QRectF(100, 50, 200, 40), 0.5, 0.5, nullptr), QPointF(0, 0));
    // The way back for the first point: 700 - 630 = 70, which is the frame's middle counted from
    // the top.
    EXPECT_EQ(widgetPointFromWindowPoint(&window, QPointF(200, 630)), QPointF(200, 70));
}

TEST_F(OnAManualClock, AMarkWaitLooksAtOnceEvery50MsAndOnceAtTheEnd)
{
    FrameMarks::shared().recordMark(QStringLiteral("kit:here"), QRectF(1, 2, 3, 4));
    // The marks are shared by the whole process, so the missing one is removed first in case
    // something else has recorded it.
    FrameMarks::shared().removeMark(QStringLiteral("kit:never"));
    struct Case
    {
        const char *id;
        double timeout;
        bool found;
        qint64 waitedMs;
    };
    // A mark that is there is found with no time passed, even with a timeout of 0, so the first
    // look comes before any check of the time. A missing mark uses up exactly its timeout: 0 ms or
    // 1000 ms.
    for (const Case &c : {Case{"kit:here", 3, true, 0}, Case{"kit:never", 0, false, 0}, Case{"kit:never", 1, false, 1000},
                          Case{"kit:here", 0, true, 0}}) {
        // Two layers: the outer optional says that the wait has ended, the inner one is its
        // answer, which may be that there is no mark.
        std::optional<std::optional<QRectF>> result;
        const qint64 start = clock.elapsedMs();
        [](QString id, double timeout, std::optional<std::optional<QRectF>> &out) -> QCoro::Task<> {
            out = co_await waitForMark(id, timeout);
        }(QString::fromLatin1(c.id), c.timeout, result);
        // The result is checked before each move of the clock, so a wait that ends at once is
        // measured as 0 ms. The limit of 100 moves is 5 s, more than the longest timeout in the
        // table.
        for (int i = 0; i < 100 && !result; ++i)
            clock.advance(50);
        ASSERT_TRUE(result) << c.id;
        EXPECT_EQ(result->has_value(), c.found) << c.id;
        EXPECT_EQ(clock.elapsedMs() - start, c.waitedMs) << c.id;
    }
    // A mark that shows during the wait is found at the next look.
    std::optional<std::optional<QRectF>> late;
    [](std::optional<std::optional<QRectF>> &out) -> QCoro::Task<> {
        out = co_await waitForMark(QStringLiteral("kit:late"), 3);
    }(late);
    clock.advance(100);
    // Recorded 100 ms into the wait, after the looks so far have found nothing. One more move of
    // 50 ms has to be enough, long before the 3 s are over.
    FrameMarks::shared().recordMark(QStringLiteral("kit:late"), QRectF(0, 0, 10, 10));
    clock.advance(50);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->has_value());
    // A mark that goes mid-wait is simply not there at the end.
    FrameMarks::shared().removeMark(QStringLiteral("kit:late"));
    // Marks outlive the test that records them, so those made here are taken out again.
    FrameMarks::shared().removeMark(QStringLiteral("kit:here"));
}

// A drop target that writes what it gets into a shared log.
class DropLog : public QWidget
{
public:
    // The log is held by reference and shared by several targets, which is how the order between
    // them can be seen. It has to live as long as events can still reach the widget.
    DropLog(const QString &name, QStringList &log, QWidget *parent) : QWidget(parent), m_name(name), m_log(log)
    {
        // Without this Qt sends the widget no drag events.
        setAcceptDrops(true);
    }
    // Both refusals are read when the event comes, so a test can change a target's mind between
    // two moves. The event is logged either way: the log shows who was asked, not who agreed.
    bool refuseMoves = false;
    bool refuseEnters = false;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        m_log << m_name + QStringLiteral(":enter");
        if (refuseEnters)
            e->ignore();
        else
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        m_log << m_name + QStringLiteral(":move");
        if (refuseMoves)
            e->ignore();
        else
            e->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_log << m_name + QStringLiteral(":leave"); }
    void dropEvent(QDropEvent *e) override
    {
        m_log << m_name + QStringLiteral(":drop");
        e->acceptProposedAction();
    }

private:
    QString m_name;
    QStringList &m_log;
};

TEST(KitOutsideDrag, MessagesComeInTheOrderOfARealDrag)
{
    QWidget window;
    window.resize(400, 200);
    QStringList log;
    auto *a = new DropLog(QStringLiteral("A"), log, &window);
    a->setGeometry(0, 0, 200, 200);
    auto *b = new DropLog(QStringLiteral("B"), log, &window);
    // The targets lie side by side and meet at x = 200, so x alone decides which one a point falls
    // on.
    b->setGeometry(200, 0, 200, 200);
    window.show();
    const QStringList files{QStringLiteral("/tmp/kit-fixture.wav")};

    {
        OutsideDragRun run(files, &window);
        // A run has no target until its first move, so there is nothing to drop on and no widget
        // hears of it.
        EXPECT_FALSE(run.drop()) << "a drop before any move";
        EXPECT_TRUE(log.isEmpty());
        run.move(QPointF(50, 50));
        run.move(QPointF(60, 60));
        // The first move over a widget sends an enter and then a move for the same point. The
        // second finds the same target and sends only a move.
        EXPECT_EQ(log, QStringList({"A:enter", "A:move", "A:move"}));
        log.clear();
        run.move(QPointF(250, 50));
        // The old target is told that the drag left before the new one is entered, so at no time
        // do two widgets hold the drag.
        EXPECT_EQ(log, QStringList({"A:leave", "B:enter", "B:move"}));
        log.clear();
        EXPECT_TRUE(run.drop());
        // A drop first sends one more move at the last point, so that the target can still refuse,
        // and then the drop itself.
        EXPECT_EQ(log, QStringList({"B:move", "B:drop"}));
        // The drop clears the target, which is why the next move enters B again although the
        // pointer has not left it.
        EXPECT_EQ(run.target(), nullptr);
        log.clear();
        run.move(QPointF(250, 60));
        EXPECT_EQ(log, QStringList({"B:enter", "B:move"})) << "a run moves on after a drop";
        run.leave();
        EXPECT_EQ(log.last(), "B:leave");
    }
    {
        log.clear();
        b->refuseMoves = true;
        OutsideDragRun run(files, &window);
        run.move(QPointF(250, 50));
        EXPECT_FALSE(run.drop()) << "refused";
        // B takes the enter but refuses both moves: the one from the pointer and the one that
        // drop() sends. The drop then ends in a leave in place of a drop event, and drop() returns
        // false.
        EXPECT_EQ(log, QStringList({"B:enter", "B:move", "B:move", "B:leave"})) << "told the drag left";
    }
    OutsideDragRun one(files, &window), two(files, &window);
    // Each new run takes the next number, and the two are built in the order they are declared.
    EXPECT_EQ(two.sequence(), one.sequence() + 1);
}

TEST(KitOutsideDrag, AnEnterTheWidgetIgnoresGoesOnToTheParentThatTakesIt)
{
    QWidget window;
    window.resize(400, 200);
    QStringList log;
    auto *page = new DropLog(QStringLiteral("P"), log, &window);
    page->setGeometry(0, 0, 200, 200);
    auto *card = new DropLog(QStringLiteral("C"), log, page);
    card->setGeometry(20, 20, 100, 100);
    // The card covers 20 to 120 in both directions within the page, so the points (50, 50) and
    // (60, 60) fall on the card while the page is what takes the drag.
    card->refuseEnters = true;
    auto *other = new DropLog(QStringLiteral("B"), log, &window);
    other->setGeometry(200, 0, 200, 200);
    window.show();

    OutsideDragRun run({QStringLiteral("/tmp/kit-fixture.wav")}, &window);
    run.move(QPointF(50, 50));
    EXPECT_EQ(log, QStringList({"C:enter", "P:enter", "P:move"}));
    EXPECT_EQ(run.target(), page);
    log.clear();
    run.move(QPointF(60, 60));
    // The card is not asked again on each move: as long as the pointer stays over it, the parent
    // found at the enter goes on getting the moves.
    EXPECT_EQ(log, QStringList({"P:move"})) << "still over the card: the page keeps the drag";
    log.clear();
    run.move(QPointF(250, 50));
    EXPECT_EQ(log, QStringList({"P:leave", "B:enter", "B:move"}));
    log.clear();
    run.move(QPointF(50, 50));
    EXPECT_TRUE(run.drop());
    // Coming back from B starts the search anew, so the card is asked once more before the page.
    // The page then gets its first move, the extra move of the drop, and the drop.
    EXPECT_EQ(log, QStringList({"B:leave", "C:enter", "P:enter", "P:move", "P:move", "P:drop"}));

    // Now both refuse, and the window itself accepts no drops, so the search up the parents ends
    // without a taker.
    page->refuseEnters = true;
    log.clear();
    OutsideDragRun refused({QStringLiteral("/tmp/kit-fixture.wav")}, &window);
    refused.move(QPointF(50, 50));
    EXPECT_EQ(refused.target(), card) << "nobody took it: the widget under the drag keeps it, as before";
}

TEST(KitTexts, NoteTextsAreWordedAsTheChecksQuoteThem)
{
    EXPECT_EQ(msText(std::nullopt), "never");
    EXPECT_EQ(msText(0.25), "250 ms");
    // Seconds become whole milliseconds by rounding: 12.5 gives 13.
    EXPECT_EQ(msText(0.0125), "13 ms");
    // Start times are cut to whole seconds, so 89.9 reads 89 and not 90. Only a flag that is true
    // adds the star: a missing one and a false one look the same.
    EXPECT_EQ(chaptersText({Chapter{0, QStringLiteral("Vocals"), std::nullopt},
                            Chapter{89.9, QStringLiteral("Music"), true}, Chapter{120, QStringLiteral("Hum"), false}}),
              "0 s Vocals, 89 s Music*, 120 s Hum");
    EXPECT_EQ(chaptersText({}), "");
    EXPECT_EQ(colourText(std::nullopt), "none");
    EXPECT_EQ(colourText(QColor(255, 0, 0)), "1.00 0.00 0.00");
    EXPECT_EQ(withoutYourParts({"Your parts", "Chorus", "Your parts"}), QStringList{"Chorus"});
    EXPECT_EQ(nonEmptyLines({"", "a", "", "b"}), QStringList({"a", "b"}));
    EXPECT_TRUE(rosettaText().contains(QStringLiteral(" code on ")));
    // The size comes before the place, and each number is cut, not rounded: 96.5 gives 96 and 20.7
    // gives 20.
    EXPECT_EQ(frameText(QRectF(20.7, 612.2, 96.5, 32)), "96 by 32 at 20, 612");
}

TEST(KitTexts, TheFlaggedShareCountsTheFramesOfItsStretch)
{
    std::vector<bool> flags(6000, false);
    for (int i = 200; i < 2200; ++i)
        flags[size_t(i)] = true;
    // The expected shares fit 20 flags to each unit of the stretch: 10 to 110 covers flags 200 to
    // 2199, all set, and 0 to 20 covers flags 0 to 399, of which the last 200 are set.
    EXPECT_DOUBLE_EQ(flaggedShare(flags, 10, 110), 1.0) << "frames 200 to 2199";
    EXPECT_DOUBLE_EQ(flaggedShare(flags, 0, 20), 0.5);
    // -1 stands for a stretch with no flags in it, which keeps it apart from a share of 0. It
    // would begin at flag 8000 here, and there are 6000. An empty stretch and an empty list give
    // the same.
    EXPECT_DOUBLE_EQ(flaggedShare(flags, 400, 500), -1) << "past the last flag";
    EXPECT_DOUBLE_EQ(flaggedShare(flags, 5, 5), -1);
    EXPECT_DOUBLE_EQ(flaggedShare({}, 0, 1), -1);
}

TEST(KitMarks, TheDropPageTakesAMarkFourPointsInFromItsEdges)
{
    const QRectF area(0, 100, 800, 500); // 100 to 600
    struct Case
    {
        QRectF mark;
        // No value means that the mark can stay where it is. A positive amount is for a mark too
        // low, a negative one for a mark too high.
        std::optional<double> amount;
    };
    // With four points of margin a mark may reach from 104 to 596, and the first two rows touch
    // those limits. One point beyond asks for the distance to the edge plus 40: an end at 597
    // gives 597 - 600 + 40 = 37, and a top at 103 gives -(100 - 103 + 40) = -37.
    for (const Case &c : {Case{QRectF(10, 104, 50, 492), std::nullopt}, Case{QRectF(10, 300, 50, 296), std::nullopt},
                          Case{QRectF(10, 560, 50, 37), 597.0 - 600.0 + 40.0},
                          Case{QRectF(10, 700, 50, 40), 740.0 - 600.0 + 40.0},
                          Case{QRectF(10, 103, 50, 40), -(100.0 - 103.0 + 40.0)},
                          Case{QRectF(10, 20, 50, 40), -(100.0 - 20.0 + 40.0)}})
        EXPECT_EQ(dropPageScrollAmount(c.mark, area), c.amount) << c.mark.y() << " " << c.mark.height();
}

TEST(KitMarks, PixelsAreReadFromTheGrabAndColoursCompared)
{
    QWidget window;
    window.resize(200, 100);
    auto *red = new QWidget(&window);
    red->setGeometry(0, 0, 100, 100);
    // A plain child widget does not paint its palette's background unless told to, and the grab
    // would then show the window's own colour here.
    red->setAutoFillBackground(true);
    QPalette palette = red->palette();
    palette.setColor(QPalette::Window, Qt::red);
    red->setPalette(palette);
    window.show();
    QCoreApplication::processEvents();
    const std::optional<QColor> inside = pixelColour(&window, 10, 5);
    ASSERT_TRUE(inside);
    EXPECT_EQ(colourText(inside), "1.00 0.00 0.00");
    // The window is 200 wide, so 199 is the last column. A point outside gives no colour at all,
    // not that of the nearest pixel.
    EXPECT_FALSE(pixelColour(&window, 200, 5)) << "past the right edge";
    EXPECT_FALSE(pixelColour(&window, -1, 5));
    EXPECT_FALSE(pixelColour(nullptr, 1, 1));

    // Each of the three channels adds at most 1, so two real colours are at most 3 apart. A
    // missing colour counts as 9, even against another missing one, so no limit for real colours
    // takes it for a match.
    EXPECT_DOUBLE_EQ(colourDistance(QColor(Qt::white), QColor(Qt::black)), 3.0);
    EXPECT_DOUBLE_EQ(colourDistance(QColor(Qt::red), QColor(Qt::red)), 0.0);
    EXPECT_DOUBLE_EQ(colourDistance(QColor(Qt::red), std::nullopt), 9.0);
    EXPECT_DOUBLE_EQ(colourDistance(std::nullopt, std::nullopt), 9.0);
}

TEST(KitMarks, TheFirstFrameOfAWindowAlreadyOnScreenComesAtOnce)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The window must be on screen before the measuring starts, or the time it takes to appear
    // would be part of the result.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // An earlier test may have left this mark in the shared marks, and showMe is expected to be
    // false below.
    FrameMarks::shared().removeMark(QStringLiteral("build:showme"));
    std::optional<FirstFrame> frame;
    [](QWidget *w, std::optional<FirstFrame> &out) -> QCoro::Task<> { out = co_await measureFirstFrame(w, false); }(
        &window, frame);
    ASSERT_TRUE(test::eventually([&] { return frame.has_value(); }));
    EXPECT_LT(frame->ms, 100);
    EXPECT_FALSE(frame->showMe);
    EXPECT_FALSE(frame->face);
    // With no face colour found, the distance is the same 9 that colourDistance gives for a
    // missing colour.
    EXPECT_DOUBLE_EQ(frame->faceDistance, 9.0);
}

// Opens a menu of two rows with a divider between them on a right press.
class MenuOpener : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::RightButton)
            return;
        // The Rename row counts its calls on this widget, so the widget has to outlive the menu.
        // The divider gives the test an entry that must not show up among the titles.
        BrandMenuItems items{BrandMenuItem::action(QStringLiteral("Play"), BrandIcon::none(), [] {}),
                             BrandMenuItem::divider(),
                             BrandMenuItem::action(QStringLiteral("Rename"), BrandIcon::none(), [this] { ++renamed; })};
        BrandMenuController::open(items, window(), std::nullopt, e->globalPosition());
    }

public:
    int renamed = 0;
};

TEST(KitMenus, ARightClickGivesTheOpenMenusTitlesWithoutDividers)
{
    MenuOpener window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::optional<QStringList> titles;
    [](QWidget *w, std::optional<QStringList> &out) -> QCoro::Task<> {
        out = co_await rightClickMenuTitles(QPointF(100, 150), w);
    }(&window, titles);
    ASSERT_TRUE(test::eventually([&] { return titles.has_value(); }));
    // Reading the titles leaves the menu open, and the two picks below work on that same menu, so
    // they have to follow this step.
    EXPECT_EQ(*titles, QStringList({"Play", "Rename"}));

    std::optional<bool> picked;
    [](std::optional<bool> &out) -> QCoro::Task<> { out = co_await pickMenuRow(QStringLiteral("Nothing")); }(picked);
    // A title that no row has is answered at once, without a turn of the event loop, and the menu
    // stays open for the next pick.
    ASSERT_TRUE(picked);
    EXPECT_FALSE(*picked) << "no such row";
    picked.reset();
    [](std::optional<bool> &out) -> QCoro::Task<> { out = co_await pickMenuRow(QStringLiteral("Rename")); }(picked);
    ASSERT_TRUE(test::eventually([&] { return picked.has_value(); }));
    EXPECT_TRUE(*picked);
    EXPECT_EQ(window.renamed, 1);

    // With no menu opening, nothing.
    QWidget plain;
    // A plain widget does nothing on a right press. The answer is then an empty list and not a
    // wait without end.
    plain.resize(200, 200);
    plain.show();
    titles.reset();
    [](QWidget *w, std::optional<QStringList> &out) -> QCoro::Task<> {
        out = co_await rightClickMenuTitles(QPointF(50, 50), w);
    }(&plain, titles);
    ASSERT_TRUE(test::eventually([&] { return titles.has_value(); }));
    EXPECT_TRUE(titles->isEmpty());
}

} // namespace
} // namespace vellory
