// The sort button check's place rule, the menu bar's entry text and its Ctrl+N rule, and the
// update test's fake fetch and plain-request rule.
#include "model/updates/update_rules.h"
#include "selfcheck/session25-part2/menu_bar_check.h"
#include "selfcheck/session25-part2/sort_button_check.h"
#include "selfcheck/session25-part2/update_check_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace vellory::testing {
namespace {

// Runs the check helpers on rectangles, actions and requests built in memory, so no window or
// network is needed. Most tests walk a table of inputs with the expected verdict and print the
// input when a row fails. Menu entries pair a menu title with a pointer to a QAction on the test's
// stack, so the actions must outlive the entries. The fetch test shares one set of cells with the
// fake, changes it between two requests, and turns the event loop after each to let the answer in.
TEST(Session25Menus, AMenuSitsUnderItsButtonWithinFourAndSixPoints)
{
    const QRectF button(100, 50, 80, 24); // bottom at 74: the card's top belongs at 80
    const struct
    {
        // Both limits are strict and measured from top 80 and left 100. A top of 83.9 is 3.9 off
        // and holds, while 84 is exactly 4 off and fails; likewise a left of 105.9 holds and 106
        // fails.
        double top, left;
        bool under;
    } cases[] = {
        {80, 100, true},   {83.9, 100, true}, {84, 100, false}, {76.1, 100, true},
        {76, 100, false},  {80, 105.9, true}, {80, 106, false}, {80, 94.1, true},
        {80, 94, false},   {50, 100, false}, // over the button
    };
    for (const auto &c : cases)
        EXPECT_EQ(menuSitsUnder(QRectF(c.left, c.top, 200, 120), button), c.under) << c.top << ", " << c.left;
}

TEST(Session25Menus, AnEntryReadsItsPathTitleKeyAndState)
{
    QAction newSong(QStringLiteral("New song"));
    newSong.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    // With no shortcut set, the text runs straight from the title to the state, with no gap left
    // for a key.
    QAction feedback(QStringLiteral("Send feedback…"));
    feedback.setEnabled(false);
    QAction redo(QStringLiteral("Redo"));
    redo.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(describeMenuEntry({QStringLiteral("Song"), &newSong}), "Song > New song Ctrl+N on");
    EXPECT_EQ(describeMenuEntry({QStringLiteral("Help"), &feedback}), "Help > Send feedback… off");
    EXPECT_EQ(describeMenuEntry({QStringLiteral("Edit"), &redo}), "Edit > Redo Ctrl+Shift+Z on");
}

TEST(Session25Menus, CtrlNIsNewSongAloneAndNothingOpensAWindow)
{
    QAction newSong(QStringLiteral("New song")), other(QStringLiteral("New memo")), home(QStringLiteral("Home"));
    QAction window(QStringLiteral("Open in New Window")), vellory(QStringLiteral("New Vellory window"));
    newSong.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    other.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    home.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    const MenuBarEntry song{QStringLiteral("Song"), &newSong};
    const struct
    {
        // The rule looks at the whole list: "New song" with the right key fails when it sits under
        // File, a second entry with Ctrl+N fails the list even though the Song entry is right, and
        // an empty list fails too. Ctrl+Shift+N counts as a different key.
        QList<MenuBarEntry> entries;
        bool holds;
    } cases[] = {
        {{song, {QStringLiteral("Go"), &home}}, true},
        {{song, {QStringLiteral("File"), &other}}, false},
        {{{QStringLiteral("File"), &newSong}}, false},
        {{song, {QStringLiteral("Help"), &window}}, false},
        {{song, {QStringLiteral("Help"), &vellory}}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandNHolds(c.entries), c.holds) << c.entries.size();
}

// The update test's look for "Check for updates…" goes through every menu, not Help alone.
TEST(Session25Menus, AnItemIsFoundInWhicheverMenuHoldsIt)
{
    QAction check(QStringLiteral("Check for updates…")), about(QStringLiteral("About Vellory"));
    const QString title = QStringLiteral("Check for updates…");
    const struct
    {
        QList<MenuBarEntry> entries;
        bool holds;
    } cases[] = {
        {{{QStringLiteral("Help"), &about}, {QStringLiteral("Help"), &check}}, true},
        {{{QStringLiteral("Help"), &about}, {QStringLiteral("Vellory"), &check}}, true},
        {{{QStringLiteral("Help"), &about}}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(anyMenuHolds(c.entries, title), c.holds) << c.entries.size();
}

TEST(Session25Menus, TheFakeFetchRecordsEveryRequestAndAnswersLaterOrFails)
{
    // The test and the fake hold the same cells, so setting failing later changes what the already
    // built fetch answers.
    auto cells = std::make_shared<FakeReleaseCells>();
    cells->release = {QStringLiteral("9.0"), 99, QStringLiteral("14.0"), QString(), {QStringLiteral("One thing.")}};
    const UpdateFetch fetch = fakeReleaseFetch(cells);
    std::optional<FetchAnswer> answer;
    // Clears the old answer first, so a second call that never answered could not pass on the
    // first one's result. The callback writes to a local by reference, which is fine while the
    // test is still running.
    const auto ask = [&] {
        answer.reset();
        fetch(latestReleaseRequest(), [&](FetchAnswer a) { answer = std::move(a); });
        EXPECT_FALSE(answer) << "never inside the call that asked";
        QEventLoop loop;
        // The zero timer ends the loop after it has had a turn, so the answer must be due by then
        // or the assert after ask() stops the test before reading an empty optional.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    };
    ask();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, FetchAnswer::Kind::body);
    EXPECT_EQ(LatestRelease::fromJson(answer->body), cells->release);
    cells->failing = true;
    ask();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, FetchAnswer::Kind::failed);
    EXPECT_EQ(cells->requests.size(), 2);
    EXPECT_TRUE(isPlainReleaseRequest(cells->requests.first()));
    // Each of the three requests starts plain and differs in one setting, so each rejection can be
    // pinned on that setting.
    QNetworkRequest slow = latestReleaseRequest();
    slow.setTransferTimeout(30000);
    QNetworkRequest cookies = latestReleaseRequest();
    cookies.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Automatic);
    QNetworkRequest agent = latestReleaseRequest();
    agent.setRawHeader("User-Agent", "Vellory/1.0 Qt");
    for (const QNetworkRequest &request : {slow, cookies, agent})
        EXPECT_FALSE(isPlainReleaseRequest(request));
}

} // namespace
} // namespace vellory::testing
