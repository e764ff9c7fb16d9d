// The guided tour's state over a real app model: which stops a run has, the tour song and
// memo, stepping (also faster than a step lands), the keys, and the end as done or skipped.
#include "app/app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/connections/connections_model.h"
#include "model/study/study_actions.h"
#include "platform/announce.h"
#include "support/fake_listener.h"
#include "support/memos.h"
#include "model/tour/tour_state.h"
#include "ui/tour/tour_keys.h"
#include "model/relations/relations_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Stop = TourState::Stop;
using vellory::test::memo;

// Runs the tour without an overlay. Nothing here publishes a spot, so every card shows by its wait
// of 25 looks of 20 ms. A test builds its library with withSongs, which replaces the app, and then
// drives the tour by calls or keys and the test clock.
class TourStateTest : public AppUnderTest
{
protected:
    // The desktop around the tour: a blocked input and a main window the cases set.
    struct Desktop : TourState::Window
    {
        bool inputBlocked() const override { return blocked; }
        QWidget *mainWidget() const override { return main; }
        bool blocked = false;
        QWidget *main = nullptr;
    } desktop;

    void TearDown() override
    {
        // Ends the tour while the app still exists, and takes the desktop away from it, as that
        // object belongs to this fixture and not to the app.
        if (app) {
            tour().end(false);
            tour().setWindow(nullptr);
        }
        AppUnderTest::TearDown();
    }
    // Songs of these sizes (in stored order) with memos of `seconds` each, plus `loose` loose memos.
    void withSongs(const QList<int> &sizes, int loose = 0, std::optional<double> seconds = 30.0)
    {
        QList<Memo> memos;
        QList<Song> songs;
        // Counts on through all songs and then the loose memos, so ids never repeat. Sizes 5, 7, 7
        // give m0 to m4, m5 to m11 and m12 to m18.
        int n = 0;
        for (int s = 0; s < sizes.size(); ++s) {
            QStringList ids;
            for (int i = 0; i < sizes[s]; ++i, ++n) {
                const QString id = QStringLiteral("m%1").arg(n);
                memos.append(memo(id, QStringLiteral("Song %1 take %2").arg(s).arg(i), n, seconds));
                ids.append(id);
            }
            songs.append(song(QStringLiteral("Song %1").arg(s), ids));
        }
        QStringList looseIDs;
        for (int i = 0; i < loose; ++i, ++n) {
            memos.append(memo(QStringLiteral("m%1").arg(n), QStringLiteral("Idea %1").arg(i), n, seconds));
            looseIDs.append(QStringLiteral("m%1").arg(n));
        }
        // From here the old model is gone, and with it any reference to its tour that a test took
        // earlier.
        app.reset();
        make(memos, sortOf(songs, looseIDs));
        onPage(AppTab::home);
    }
    // Asks the model each time, so it stays right after withSongs has built a new app.
    TourState &tour() { return model().tour(); }
};

TEST_F(TourStateTest, StopsFollowTheLibrary)
{
    struct Case
    {
        const char *name;
        QList<int> songs;
        int loose;
        bool connections;
        bool labels;
        QList<Stop> stops;
    };
    const QList<Stop> nine{Stop::songs,       Stop::song,   Stop::memo, Stop::keep,      Stop::drag,
                           Stop::connections, Stop::sounds, Stop::all,  Stop::sortSwitch};
    // Each case takes something away and with it the stops that need it: one song drops the list
    // of songs, loose memos alone drop the song and drag stops as well, and an empty library
    // leaves only the sort switch.
    const QList<Case> cases{
        {"three songs with connections and labels", {5, 7, 7}, 0, true, true, nine},
        {"no connections", {5, 7, 7}, 0, false, true,
         {Stop::songs, Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::sounds, Stop::all, Stop::sortSwitch}},
        {"no labels", {5, 7, 7}, 0, true, false,
         {Stop::songs, Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::connections, Stop::all, Stop::sortSwitch}},
        {"one song", {3}, 0, false, false, {Stop::song, Stop::memo, Stop::keep, Stop::drag, Stop::all, Stop::sortSwitch}},
        {"loose memos only", {}, 4, false, false, {Stop::memo, Stop::keep, Stop::all, Stop::sortSwitch}},
        {"no memos", {}, 0, false, false, {Stop::sortSwitch}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the connection and labels below, which are set on the model it creates.
        withSongs(c.songs, c.loose);
        if (c.connections) {
            Connection link;
            link.kind = Connection::memoToMemo;
            link.origin = Connection::lyric;
            // Words alike in takes of two songs: a connection the Connections page shows.
            link.memoA = QStringLiteral("m0");
            // With five memos in the first song, m6 falls in the second, so the connection joins
            // two songs.
            link.memoB = QStringLiteral("m6");
            link.songA = model().songs().state().songs.at(0).id;
            link.songB = model().songs().state().songs.at(1).id;
            link.id = Connection::makeID(Connection::lyric, link.memoA, link.memoB);
            ConnectionsFile file;
            file.connections = {link};
            model().relations().setConnectionsReady(true);
            model().relations().setConnectionsFile(file);
        }
        // A single kept label on one memo is enough to bring the stop for sounds.
        if (c.labels)
            test::fake(model().listener()).keptLabels() = {{QStringLiteral("m1"), {QStringLiteral("Keys")}}};
        tour().start(model());
        ASSERT_TRUE(tour().running());
        EXPECT_EQ(tour().stops(), c.stops);
        EXPECT_EQ(tour().index(), 0);
        tour().end(false);
    }
}

TEST_F(TourStateTest, TheSongWithMostMemosAndItsFirstLongEnoughMemo)
{
    // The second and third songs tie at seven memos; the second begins at m5, whose 30 s pass the
    // 4 s mark at once.
    withSongs({5, 7, 7});
    tour().start(model());
    // On a tie the earlier song wins.
    EXPECT_EQ(tour().songID(), songID(QStringLiteral("Song 1")));
    EXPECT_EQ(tour().memoID(), QStringLiteral("m5"));
    tour().end(false);

    // Under 4 s everywhere: the song's oldest memo.
    withSongs({2}, 0, 3.0);
    // At 3 s each no memo is long enough, so the choice falls back to the oldest instead of
    // leaving the tour without a memo.
    tour().start(model());
    EXPECT_EQ(tour().memoID(), QStringLiteral("m0"));
}

TEST_F(TourStateTest, StartDoesNothingWhenItCannot)
{
    withSongs({2});
    model().setScreen(Screen::greeting);
    tour().start(model());
    EXPECT_FALSE(tour().running());

    // Back on a screen that allows the tour, so the blocked input alone stops this second start.
    model().setScreen(Screen::songs);
    desktop.blocked = true;
    tour().setWindow(&desktop);
    tour().start(model());
    EXPECT_FALSE(tour().running());
}

TEST_F(TourStateTest, StepsFadeOutThenEnterAndTheCardWaitsForItsSpot)
{
    withSongs({2, 3});
    clearAnnouncements();
    // Cleared before the start, so the count below covers this run only.
    tour().moves.clear();
    tour().start(model());
    EXPECT_FALSE(tour().shown());
    EXPECT_EQ(model().tab(), AppTab::songs);
    EXPECT_EQ(tour().heading(), QStringLiteral("Your songs"));
    EXPECT_EQ(tour().line(), QStringLiteral("Memos that belong together, in one place. Song 1 has the most."));
    EXPECT_TRUE(announcements().isEmpty()); // no main window: nothing is announced
    // No spot is published here: the card shows after 25 looks of 20 ms.
    clock.advance(480);
    EXPECT_FALSE(tour().shown());
    clock.advance(40);
    EXPECT_TRUE(tour().shown());

    // Two steps faster than a step lands go two stops on, and only the last one applies.
    tour().next();
    clock.advance(50);
    tour().next();
    // The index stays on the stop in view until the fade-out is over; pending holds the stop aimed
    // for, and the second press counts on from it.
    EXPECT_EQ(tour().index(), 0);
    EXPECT_EQ(tour().pending, 2);
    // Counted from the second press, which falls 50 ms into the first step's fade.
    clock.advance(120);
    EXPECT_EQ(tour().index(), 2);
    EXPECT_EQ(tour().currentStop(), Stop::memo);
    // One move for the start and one for the step that landed: the stop passed over was never
    // entered.
    EXPECT_EQ(tour().moves.size(), 2);
    clock.advance(600);
    EXPECT_TRUE(tour().shown());
    EXPECT_EQ(tour().heading(), QStringLiteral("Open a memo"));
}

TEST_F(TourStateTest, TheKeepStopSelectsAStretchAndLeavingClearsIt)
{
    struct Case
    {
        double seconds, from, to;
    };
    // The stretch starts at 30% of the memo and lasts 20% of it, but at least 2 s. For 10 s that
    // is 3 to 5. For 4 s a fifth is only 0.8, so 2 s apply: 1.2 to 3.2. For 60 s it is 18 to 30.
    for (const Case &c : QList<Case>{{10, 3, 5}, {4, 1.2, 3.2}, {60, 18, 30}}) {
        SCOPED_TRACE(c.seconds);
        withSongs({1}, 0, c.seconds);
        tour().start(model());
        // With one song the run is song, memo, keep, drag, so the indexes 2 and 3 used here are
        // the keep and drag stops.
        ASSERT_EQ(tour().stops().at(2), Stop::keep);
        tour().go(2);
        clock.advance(1000);
        const auto sel = model().study().study().selection();
        ASSERT_TRUE(sel.has_value());
        // The ends come from fractions of the length, so they are compared with a small tolerance.
        EXPECT_NEAR(sel->lower, c.from, 1e-9);
        EXPECT_NEAR(sel->upper, c.to, 1e-9);
        tour().go(3); // the drag stop
        clock.advance(1000);
        EXPECT_FALSE(model().study().study().selection().has_value());
        tour().end(false);
    }
}

TEST_F(TourStateTest, ShowMeAroundWaitsForTheSheetToGo)
{
    withSongs({2, 3});
    model().navigation().setShowingWhatHappened(true);
    tour().startOnceClear(model());
    // The request stays open however long the sheet is up; once it closes, the tour must be
    // running within 100 ms.
    clock.advance(500);
    EXPECT_FALSE(tour().running()) << "the sheet still covers the window";
    model().navigation().setShowingWhatHappened(false);
    clock.advance(100);
    EXPECT_TRUE(tour().running());
}

TEST_F(TourStateTest, BackOnTheFirstStopDoesNothing)
{
    withSongs({2});
    tour().start(model());
    // A value the clock would not give here: if Back did anything on the first stop it would be
    // overwritten.
    tour().actedAt = 7;
    tour().back();
    EXPECT_EQ(tour().actedAt, 7);
    EXPECT_FALSE(tour().pending.has_value());
}

TEST_F(TourStateTest, DoneGoesHomeAndOpensWhatHappenedFromTwentyMemos)
{
    // Both sides of the limit: 19 memos go home only, 20 also open the sheet.
    for (int memos : {19, 20}) {
        SCOPED_TRACE(memos);
        withSongs({memos});
        const int finished = tour().finished;
        tour().start(model());
        tour().go(tour().stops().size() - 1);
        clock.advance(1000);
        // Next on the last stop ends the run within the call; there is no step to land, so the
        // clock stays put.
        tour().next();
        EXPECT_FALSE(tour().running());
        EXPECT_EQ(tour().lastEnd, QStringLiteral("done"));
        EXPECT_EQ(tour().finished, finished + 1);
        EXPECT_EQ(model().tab(), AppTab::home);
        EXPECT_EQ(model().navigation().showingWhatHappened(), memos >= 20);
    }
}

TEST_F(TourStateTest, KeysStepEndOrPassOn)
{
    withSongs({2, 3});
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    auto *field = new QLineEdit(&main);
    auto *other = new QWidget(&main);
    other->setFocusPolicy(Qt::StrongFocus);
    tour().start(model());
    // Hands a made-up key press straight to the handler and returns whether the tour took it,
    // without any focus or window system between.
    auto press = [&](QWidget *to, int key, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
        return handleTourKey(tour(), to, &e);
    };
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool swallowed;
    };
    // The first four are passed on untouched. A held Return is taken but does not step, so holding
    // the key cannot race through the stops or reach the window behind.
    for (const Case &c : QList<Case>{{"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, false},
                                     {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false, false},
                                     {"Ctrl+Esc", Qt::Key_Escape, Qt::ControlModifier, false, false},
                                     {"a letter", Qt::Key_A, Qt::NoModifier, false, false},
                                     {"held Return", Qt::Key_Return, Qt::NoModifier, true, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(press(other, c.key, c.mods, c.repeat), c.swallowed);
        EXPECT_FALSE(tour().pending.has_value());
    }
    EXPECT_TRUE(press(other, Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(tour().pending, 1);
    // Lets the step land, so that going back is counted from stop 1.
    clock.advance(1000);
    EXPECT_TRUE(press(other, Qt::Key_Enter, Qt::ShiftModifier));
    // Pending is the index aimed for, not a distance, so 0 means back to the first stop.
    EXPECT_EQ(tour().pending, 0);
    clock.advance(1000);

    // Typing in a field, or a window that is not the main one: the keys are the user's.
    field->setFocus();
    main.show();
    QApplication::setActiveWindow(&main);
    field->setFocus();
    // The check counts only when the field really holds the window's focus, as the handler leaves
    // Return alone for a text field.
    if (main.focusWidget() == field) {
        EXPECT_FALSE(press(field, Qt::Key_Return, Qt::NoModifier));
    }
    QWidget elsewhere;
    elsewhere.setObjectName(QStringLiteral("settings"));
    EXPECT_FALSE(press(&elsewhere, Qt::Key_Escape, Qt::NoModifier));

    // With the focus out of the field, Esc belongs to the tour again.
    other->setFocus();
    EXPECT_TRUE(press(other, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(tour().running());
    EXPECT_EQ(tour().lastEnd, QStringLiteral("skipped"));
}

// A Return or Esc shortcut of the main window (the building screen answers Return anywhere in
// it) would take the press before the tour sees it unless the tour accepts the shortcut ask.
TEST_F(TourStateTest, TheTourKeepsItsKeysFromTheWindowsShortcuts)
{
    withSongs({2, 3});
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    auto *focus = new QWidget(&main);
    focus->setFocusPolicy(Qt::StrongFocus);
    // Shared by both shortcuts: any run before the tour ends would show up in the count at the
    // end.
    int shortcutRuns = 0;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto *shortcut = new QShortcut(QKeySequence(key), &main);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &main, [&shortcutRuns] { ++shortcutRuns; });
    }
    // Puts the handler where it sees events first: a filter on the application runs before the
    // receiving widget, and returning true stops the event there.
    struct TourKeyFilter : QObject
    {
        explicit TourKeyFilter(TourState &tour) : tour(tour) {}
        bool eventFilter(QObject *watched, QEvent *event) override { return handleTourKey(tour, watched, event); }
        TourState &tour;
    } filter(tour());
    qApp->installEventFilter(&filter);
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    // A shortcut with window context fires only in the active window, so without this wait a count
    // of zero would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    focus->setFocus();

    // The shortcut ask of a key the tour takes comes back accepted; one it leaves does not.
    tour().start(model());
    ASSERT_TRUE(tour().running());
    QKeyEvent ours(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    // A new key event starts out accepted, so it is cleared first; accepted afterwards can then
    // only come from the handler.
    ours.ignore();
    EXPECT_TRUE(handleTourKey(tour(), focus, &ours));
    EXPECT_TRUE(ours.isAccepted());
    QKeyEvent notOurs(QEvent::ShortcutOverride, Qt::Key_Return, Qt::ControlModifier);
    notOurs.ignore();
    EXPECT_FALSE(handleTourKey(tour(), focus, &notOurs));
    EXPECT_FALSE(notOurs.isAccepted());

    // Pressed on the window, the keys step and end the tour and no shortcut runs.
    QTest::keyClick(&main, Qt::Key_Return);
    EXPECT_EQ(tour().pending, 1);
    // Waits for the step to land, so Esc meets a tour at rest.
    clock.advance(1000);
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_FALSE(tour().running());
    EXPECT_EQ(tour().lastEnd, QStringLiteral("skipped"));
    EXPECT_EQ(shortcutRuns, 0);

    // With no tour running the shortcuts have the keys again.
    QTest::keyClick(&main, Qt::Key_Return);
    // Shows that the shortcuts were able to fire all along, which gives the zero above its
    // meaning.
    EXPECT_EQ(shortcutRuns, 1);
    // The application object outlives this test, while the filter refers to this test's tour.
    qApp->removeEventFilter(&filter);
}

TEST_F(TourStateTest, StopWords)
{
    const QString song = QStringLiteral("A B C D");
    const std::optional<QString> keys = QStringLiteral("Keys");
    // Indexed by the stop's raw value. The title is four words long and counts in full: the first
    // line has seven words before it and three after, which makes 14.
    const QList<int> wordCounts{14, 10, 17, 15, 12, 6, 8, 10, 12};
    for (Stop stop : TourState::allStops()) {
        const auto w = TourState::words(stop, song, keys);
        EXPECT_EQ(w.line.split(QLatin1Char(' ')).size(), wordCounts.at(int(stop))) << w.line.toStdString();
    }
    EXPECT_EQ(TourState::words(Stop::sounds, song, std::nullopt).line, QStringLiteral("Find memos by what\u2019s in them."));
    EXPECT_EQ(TourState::words(Stop::sounds, song, keys).line,
              QStringLiteral("Find memos by what\u2019s in them, like Keys."));
    // The nine stops have the raw values 0 to 8, so 9 is the first that gives none.
    EXPECT_FALSE(TourState::stopFromRaw(9).has_value());
    EXPECT_EQ(TourState::stopFromRaw(8), Stop::sortSwitch);
}

TEST_F(TourStateTest, TheAnnouncementNamesTheStop)
{
    // Three songs without connections or labels leave seven of the nine stops, the number the
    // words below give.
    withSongs({5, 7, 7});
    QWidget main;
    // An announcement needs a main window to come from; without one the tour stays silent.
    desktop.main = &main;
    tour().setWindow(&desktop);
    clearAnnouncements();
    tour().start(model());
    ASSERT_EQ(announcements().size(), 1);
    EXPECT_EQ(announcements().first(),
              QStringLiteral("Stop 1 of 7. Your songs. Memos that belong together, in one place. Song 1 has the most."));
}

} // namespace
} // namespace vellory::testing
