// The link flow over the six fixture memos, the page-change walk of the memo screen over a
// stand-in for the views, the drop flow's recordings, and synthetic drags over real widgets.
#include "devtools/drags/fake_drag.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "devtools/flows/flow_self_tests.h"
#include "devtools/flows/link_flow.h"
#include "model/model_fixture.h"
#include "model/windows/windows_model.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// Runs a task on the hand-driven clock until it ends; `realMs` of real time per step lets
// work on other threads keep pace.
template <typename T> T driveFlow(ManualClock &clock, QCoro::Task<T> task, int realMs = 0)
{
    // Stays empty until the task returns, so the stepping loop uses it as its end signal and a
    // task that yields false still counts as ended.
    std::optional<T> result;
    // The wrapper takes the inner task by value, so its own coroutine frame owns it, and it writes
    // through a reference to the local above. It has no captures, so nothing in the coroutine
    // depends on the lambda object.
    auto runner = [](QCoro::Task<T> inner, std::optional<T> &out) -> QCoro::Task<void> { out = co_await std::move(inner); };
    auto whole = runner(std::move(task), result);
    // An upper bound keeps a stuck task from hanging the test run: 200000 steps of 10 move the
    // clock by 2,000,000 in all. With realMs at 1 that can take 200 seconds or more of real time.
    for (int i = 0; i < 200000 && !result; ++i) {
        clock.advance(10);
        // Posted events and queued calls, including those from other threads, are delivered here;
        // advancing the clock alone would leave them waiting.
        QCoreApplication::processEvents();
        if (realMs)
            QThread::msleep(realMs);
    }
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns T.
    EXPECT_TRUE(result) << "the task ended";
    // A task that did not end gives T{}, which is false for a bool. A test that expects false
    // would accept that value, so the check above is what tells a timeout from a real false.
    return result.value_or(T{});
}

using LinkFlow = ModelTest;

// Builds m0 to m5 with the flow's six titles, plus m6. The parameter swaps the title of m0 alone,
// which lets a test break the title lookup without touching the other memos.
QList<Memo> linkFlowMemos(const char *firstTitle = kLinkFlowTitles[0])
{
    QList<Memo> memos;
    for (int role = 0; role < 6; ++role)
        memos << memo(QStringLiteral("m%1").arg(role), QString::fromLatin1(role ? kLinkFlowTitles[role] : firstTitle), role);
    // An extra memo outside the six roles. Filed beside m5 it gives Petrol Money two memos, the
    // same count as Porch Light with m3 and m4, which sets up the tie checked in case c.
    memos << memo("m6", "Petrol Money verse", 6);
    return memos;
}

TEST_F(LinkFlow, EveryCaseHoldsAndTheLibraryEndsAsItBegan)
{
    // The arrangement the flow needs: m3 and m4 (D and E) share one song, m5 (F) sits in another,
    // and m0 to m2 are in neither.
    const SortState start = sortOf({song("Porch Light", {"m3", "m4"}), song("Petrol Money", {"m5", "m6"})}, {"m0", "m1", "m2"});
    AppModel &m = make(linkFlowMemos(), start);
    // Read back from the model instead of reusing start, so the comparison covers what the flow
    // changed and not what building the model may have done.
    const SortState before = m.songs().state();
    const QList<LinkGroup> groups = m.relations().links().groups;
    // Calls the flow directly. linkFlowSelfTest, tried at the end of this test, is the entry that
    // refuses to run in an ordinary build.
    EXPECT_TRUE(runLinkFlow(m)) << log.lines().join("\n").toStdString();
    EXPECT_EQ(m.songs().state(), before);
    EXPECT_EQ(m.relations().links().groups, groups);
    EXPECT_FALSE(m.cornerCards().toast());
    EXPECT_FALSE(m.connectionsUI().toastAction());
    const QString joined = log.lines().join("\n");
    EXPECT_TRUE(joined.contains("Self test. link flow through the app holds: true"));
    // All cases are reported on one line, so the 15 marks are counted inside it. value(0) gives an
    // empty string when the line is absent, which makes the count 0 and fails the check instead of
    // reading out of range.
    EXPECT_EQ(log.lines().filter("Link flow: ").value(0).count(" ok"), 15) << joined.toStdString();
    EXPECT_TRUE(joined.contains("c only the chosen memo moved, toast 'Added to Porch Light.' ok"))
        << "on equal counts D's song is the target";
    EXPECT_FALSE(linkFlowSelfTest(m)) << "outside a self-check build it does nothing";
}

// Each case breaks one precondition of the flow. It must notice this before its first change, so
// the result is false, the songs are as they were, and the log says why.
TEST_F(LinkFlow, MissingOrMisplacedMemosChangeNothing)
{
    // The first case shows that titles are matched with their capitals; the other two keep the
    // titles and misplace a single memo, m4 or m5.
    const struct
    {
        const char *name;
        const char *firstTitle;
        SortState sort;
    } cases[] = {
        {"a title in other capitals", "Car Park Melody",
         sortOf({song("Porch Light", {"m3", "m4"}), song("Petrol Money", {"m5", "m6"})}, {"m0", "m1", "m2"})},
        {"E outside D's song", kLinkFlowTitles[0],
         sortOf({song("Porch Light", {"m3"}), song("Petrol Money", {"m5", "m4", "m6"})}, {"m0", "m1", "m2"})},
        {"F in D's song", kLinkFlowTitles[0], sortOf({song("Porch Light", {"m3", "m4", "m5"}), song("Petrol Money", {"m6"})}, {"m0", "m1", "m2"})},
    };
    for (const auto &c : cases) {
        AppModel &m = make(linkFlowMemos(c.firstTitle), c.sort);
        const SortState before = m.songs().state();
        EXPECT_FALSE(runLinkFlow(m)) << c.name;
        EXPECT_EQ(m.songs().state(), before) << c.name;
        EXPECT_TRUE(log.lines().join("\n").contains("Link flow: test memos missing")) << c.name;
        // Without this, the line logged by one case would satisfy the log check of the next.
        log.clear();
    }
}

using BigPlayerWalk = ModelTest;

TEST_F(BigPlayerWalk, TwentyMovesAndTheSongListStep)
{
    // Both memos last 40 seconds, well over the three seconds the walk asks of a memo it can play.
    AppModel &m = make({memo("a", "Porch Light", 1, 40.0), memo("b", "Harbour", 0, 40.0)},
                       sortOf({song("Porch Light", {"a"}), song("Harbour", {"b"})}));
    m.setScreen(Screen::songs);
    // A stand-in for the views: the memo screen is on screen while asked for, and the page
    // of the tab shows, except that the All page stays up under Home.
    QObject::connect(&m, &AppModel::changed, &m, [&m] { m.windows().bigPlayerOnScreen = m.showingBigPlayer(); });
    // The walk asks this hook which pages are visible. The lambda holds the model by reference, so
    // it has to be replaced or cleared before the model goes.
    setPagesShown([&m] {
        QSet<AppTab> shown{m.tab()};
        if (m.tab() == AppTab::home)
            shown.insert(AppTab::all);
        return shown;
    });
    const bool held = driveFlow(clock, bigPlayerNavigationSelfTest(m));
    EXPECT_FALSE(held);
    // The walk looks after the model has cut the memo screen, so only the moves onto Home,
    // where the stand-in leaves All up too, fail, each with its line in walk order.
    QString line = log.lines().filter("Big player navigation: ").value(0);
    EXPECT_TRUE(line.startsWith("Big player navigation: 20 moves. Songs to Home: FAILED (opened true, shown "))
        << line.toStdString();
    EXPECT_TRUE(line.contains("\"Home\"") && line.contains("\"All\"")) << line.toStdString();
    // Home is the destination of four of the 20 moves, and each of those sees All as well. Leaving
    // Home is fine, as the next check shows for Songs.
    EXPECT_EQ(line.count("FAILED"), 4) << line.toStdString();
    EXPECT_FALSE(line.contains("Home to Songs: FAILED")) << line.toStdString();
    EXPECT_EQ(m.tab(), AppTab::home) << "back on the start page";
    EXPECT_FALSE(m.player().playing()) << "the memo stays loaded, paused";

    // Views that show exactly the page of the tab: every move and the song-list step match.
    log.clear();
    setPagesShown([&m] { return QSet<AppTab>{m.tab()}; });
    EXPECT_TRUE(driveFlow(clock, bigPlayerNavigationSelfTest(m)));
    // Clears the hook, whose lambda refers to this test's model, before a later test can call it.
    setPagesShown({});
    line = log.lines().filter("Big player navigation: ").value(0);
    // Compares the entire line, so one extra failure note or a different number of moves would
    // show up here.
    EXPECT_EQ(line, QStringLiteral("Big player navigation: 20 moves. all matched"));
}

TEST_F(BigPlayerWalk, NoMemoLongerThanThreeSecondsFailsAtOnce)
{
    // The two edges of the rule: exactly 3.0 seconds is not longer than three, and a memo of
    // unknown length does not count either.
    AppModel &m = make({memo("a", "A", 1, 3.0), memo("b", "B", 0, std::nullopt)});
    m.setScreen(Screen::songs);
    EXPECT_FALSE(driveFlow(clock, bigPlayerNavigationSelfTest(m)));
    EXPECT_TRUE(log.lines().join("\n").contains("Big player navigation: no memo to play"));
    // The refusal comes before anything is loaded into the player.
    EXPECT_FALSE(m.player().currentID());
}

TEST(DropFlow, TheRecordingIsSixSecondsOfFloatTones)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hum.wav");
    ASSERT_TRUE(writeDropFlowRecording(path, 440, 1.07));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A 44-byte header, then 132300 samples of 4 bytes: 6 seconds at 22050 samples a second,
    // 529244 bytes in all.
    ASSERT_EQ(bytes.size(), 44 + 132300 * 4);
    // Bytes 20 and 21 of a WAV header hold the format tag, low byte first; 3 means IEEE float. The
    // length of 2 is passed explicitly because the zero byte would otherwise end the string early.
    EXPECT_EQ(bytes.mid(20, 2), QByteArray("\x03\x00", 2)) << "floating point";
    EXPECT_EQ(bytes.mid(22, 2), QByteArray("\x01\x00", 2)) << "one channel";
    float peak = 0;
    // Every seventh sample is enough to come close to the peak of a tone, and memcpy reads each
    // float without needing the buffer to be aligned.
    for (int i = 0; i < 132300; i += 7) {
        float sample;
        std::memcpy(&sample, bytes.constData() + 44 + 4 * i, 4);
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_NEAR(peak, 0.3, 0.01);
    // The writer reports a missing folder as failure; it does not create the folder.
    EXPECT_FALSE(writeDropFlowRecording(dir.filePath("missing/x.wav"), 440, 1));
}

// The whole flow through the model's drop intake: two new recordings and a text file, then
// the two again; the library ends with two more memos, none filed into a song.
TEST_F(ModelTest, TheDropFlowHoldsThroughTheIntake)
{
    QTemporaryDir recordings;
    library.memos = {memo("a", "Old idea")};
    AppModel &m = make({}, sortOf({song("Song", {"a"})}));
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    m.setScreen(Screen::songs);
    // Counted after the load, so the old memo is included and the difference at the end is the
    // drop's work alone.
    const qsizetype before = m.songs().memos().size();
    // One real millisecond per step, because the intake does work on other threads that the
    // hand-driven clock cannot hurry.
    EXPECT_TRUE(driveFlow(clock, dropFlowSelfTest(m), 1)) << m.cornerCards().toastHistory().join(" | ").toStdString();
    EXPECT_EQ(m.songs().memos().size(), before + 2);
    EXPECT_TRUE(log.contains("Drop flow: waiting for the two toasts"));
    // The drop's closing lines wait for the connections round; it ends before the model goes.
    for (int i = 0; i < 100 && log.lines().filter("Drop done: ").isEmpty(); ++i) {
        // Big steps of clock time pass the waits quickly, while the short real sleep leaves room
        // for work on other threads. The loop gives up after 100 turns and the check below then
        // fails.
        clock.advance(60'000);
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(log.lines().filter("Drop done: 2 added").size(), 1) << log.lines().join("\n").toStdString();
}

TEST(FlowPages, NamesAndLists)
{
    EXPECT_EQ(flowPageList({}), "[]");
    // Given as All then Songs, listed as Songs then All: the order in the text is not that of the
    // argument.
    EXPECT_EQ(flowPageList({AppTab::all, AppTab::songs}), "[\"Songs\", \"All\"]");
}

// A widget that records the drag events it gets and takes the drop when told to.
class DragCatcher : public QWidget
{
public:
    // The event list is held by reference and shared by all the catchers of a test, so it records
    // one common order across widgets, such as a leave on one before the enter on the next.
    DragCatcher(QWidget *parent, QRect frame, QStringList &events, const char *name, bool takes = true)
        : QWidget(parent), m_events(events), m_name(name), m_takes(takes)
    {
        setGeometry(frame);
        setAcceptDrops(true);
    }

protected:
    bool event(QEvent *e) override
    {
        // Stays null for anything that is not a drag event, and those go on to QWidget as usual.
        const char *kind = e->type() == QEvent::DragEnter  ? "enter"
                           : e->type() == QEvent::DragMove ? "move"
                           : e->type() == QEvent::DragLeave ? "leave"
                           : e->type() == QEvent::Drop      ? "drop"
                                                            : nullptr;
        if (!kind)
            return QWidget::event(e);
        m_events << QStringLiteral("%1 %2").arg(m_name, kind);
        // Acceptance is set for the drop alone. A catcher that refuses therefore still gets its
        // enter and is turned down at the very end.
        if (e->type() == QEvent::Drop)
            e->setAccepted(m_takes);
        // True means the event was handled, which is separate from whether the drop was accepted.
        return true;
    }

private:
    QStringList &m_events;
    QString m_name;
    bool m_takes;
};

TEST(FakeDrags, TheDropTargetUnderAPoint)
{
    QWidget window;
    window.resize(400, 300);
    QStringList events;
    auto *back = new DragCatcher(&window, {0, 0, 200, 200}, events, "back");
    auto *inner = new DragCatcher(back, {20, 20, 50, 50}, events, "inner");
    // Overlaps back in the square from 100 to 199 both ways. Added later, it lies above back
    // there.
    auto *front = new DragCatcher(&window, {100, 100, 200, 100}, events, "front");
    auto *hidden = new DragCatcher(&window, {300, 0, 100, 100}, events, "hidden");
    // Hidden explicitly before the window is shown, so showing the window does not bring it back.
    hidden->hide();
    auto *words = new DragCatcher(&window, {300, 200, 100, 100}, events, "words");
    // Narrows what this widget takes. The other catchers lack the property and are tried with
    // files.
    words->setProperty("dragTypes", QStringList{"text/plain"});
    window.show();
    const QSet<QString> files{"text/uri-list"};
    const struct
    {
        const char *name;
        QPointF at;
        QSet<QString> types;
        QWidget *target;
    } cases[] = {
        {"an accepting child wins over its parent", {30, 30}, files, inner},
        {"the parent itself around the child", {10, 10}, files, back},
        {"the later sibling where two overlap", {150, 150}, files, front},
        {"a hidden widget is never a target", {350, 50}, files, nullptr},
        {"outside every widget", {350, 150}, files, nullptr},
        {"a widget for other types", {350, 250}, files, nullptr},
        {"the types it takes", {350, 250}, {"text/plain"}, words},
        {"a type that inherits a taken one", {350, 250}, {"text/csv"}, words},
        {"no types reach nothing", {30, 30}, {}, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropTargetView(&window, c.at, &window, c.types), c.target) << c.name;
    // With the child out of the running, the search falls back to the nearest accepting parent at
    // the same point.
    inner->setAcceptDrops(false);
    EXPECT_EQ(dropTargetView(&window, {30, 30}, &window, files), back) << "a child that takes nothing";
}

TEST(FakeDrags, EventsInOrderAndTheDrop)
{
    ManualClock clock;
    // The drag's pauses between steps run on the shared clock, so driveFlow can move them on
    // without real waiting. It points at a local and is reset at the end of the test.
    Clock::setShared(&clock);
    QWidget window;
    window.resize(400, 200);
    QStringList events;
    new DragCatcher(&window, {0, 0, 100, 200}, events, "a");
    new DragCatcher(&window, {100, 0, 100, 200}, events, "b", false);
    new DragCatcher(&window, {200, 0, 100, 200}, events, "c");
    window.show();
    QMimeData *data = fakeDragPasteboard({QUrl::fromLocalFile("/tmp/x.wav")});
    EXPECT_NE(data->objectName(), fakeDragPasteboard({})->objectName()) << "every payload has its own name";
    EXPECT_TRUE(data->objectName().contains(".fakedrag."));

    const FakeDragInfo first(&window, data, {});
    const FakeDragInfo second(&window, data, {});
    EXPECT_EQ(second.sequence(), first.sequence() + 1);

    // In the second case the single step lands on b at 150: a is left before b is entered, and the
    // drop follows with no move between. In the third the drag ends at 350, past c's right edge at
    // 300, so there is a leave and no drop.
    const struct
    {
        const char *name;
        QPointF from, to;
        int steps;
        QStringList events;
        bool performed;
        // DragCatcher has no Q_OBJECT macro, so its meta-object gives the class name QWidget. A
        // widget that refuses the drop is still named as the target.
        const char *target;
    } cases[] = {
        {"staying over one widget", {10, 10}, {90, 10}, 2, {"a enter", "a move", "a move", "a drop"}, true, "QWidget"},
        {"crossing into another that refuses", {50, 10}, {150, 10}, 1, {"a enter", "a leave", "b enter", "b drop"}, false,
         "QWidget"},
        {"ending over nothing", {250, 10}, {350, 10}, 2, {"c enter", "c leave"}, false, "none"},
    };
    for (const auto &c : cases) {
        events.clear();
        const FakeDragResult result = driveFlow(clock, fakeDrag(&window, data, c.from, c.to, c.steps, 30));
        EXPECT_EQ(result.performed, c.performed) << c.name;
        EXPECT_EQ(result.target, c.target) << c.name;
        EXPECT_EQ(events, c.events) << c.name << ": " << events.join(", ").toStdString();
    }
    Clock::setShared(nullptr);
}

} // namespace
} // namespace vellory::testing
