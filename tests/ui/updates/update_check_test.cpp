/*
 * Covers the update check at two depths: its pure rules (version order, release parsing, due time,
 * download link) and whole checks judged by the outcome and window they leave. The base fixture
 * swaps in made-up hosts, records opened links and empties the shared outcome and window, so a
 * check can be answered in process through the fetch override. A check reports its end through a
 * callback; after that the tests read lastUpdateOutcome() and updateWindow(), both state shared by
 * the process. The derived fixture aims the web host at a local TLS server and sends real
 * requests, while the test clock still decides when the five seconds are over. Hosts therefore
 * have to be set before a check starts.
 */
#include "support/local_https_server.h"
#include "ui/design_test_support.h"

#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/environment/link_opener.h"
#include "ui/updates/update_check.h"
#include "ui/updates/update_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::DesignTest;
using test::LocalHttpsServer;

// Version 9.0 has to stay above the running app's version for this body to count as newer; the low
// build number does not matter then. The minimumOS of 99.0 does not hold the offer back in the
// test that serves this body as a good answer.
const QByteArray kNewer = R"({"version":"9.0","build":1,"minimumOS":"99.0","url":"","notes":["Faster.","Kinder."]})";

// The maker's hosts as a build would name them; each test may point the web host elsewhere.
class UpdateCheckTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // The shared addresses are copied before the next two lines change them, so that TearDown
        // can hand the next test the values this one found.
        saved = MakerAddresses::shared();
        MakerAddresses::shared().webHost = QStringLiteral("www.vellory.test");
        MakerAddresses::shared().downloadHost = QStringLiteral("get.vellory.test");
        // The outcome and the window outlive a single test. Emptied here, they cannot let a test
        // pass on what an earlier one left behind.
        lastUpdateOutcome().clear();
        putWindowAway();
        // The opener holds this fixture, so TearDown has to unset it before the fixture is
        // destroyed. Until then a link is recorded and no browser starts.
        setLinkOpener([this](const QUrl &url) { opened.append(url); });
    }
    void TearDown() override
    {
        // An override may hold references to locals of the test body, which are gone by now, so it
        // is dropped before anything else here runs.
        updateFetchOverride() = nullptr;
        setLinkOpener(nullptr);
        putWindowAway();
        MakerAddresses::shared() = saved;
        DesignTest::TearDown();
    }

    // Closes the window first and forgets it second, since the pointer is needed for the close.
    // Afterwards a null updateWindow() means that no window has been shown since. Calling this
    // with no window is fine.
    static void putWindowAway()
    {
        if (QWidget *window = updateWindow())
            window->close();
        updateWindow() = nullptr;
    }

    // Runs one check to its end, answering through the fetch override.
    void checkWith(FetchAnswer answer, bool manual)
    {
        // The override answers inside the call, so no event loop is needed for the check to
        // finish. The answer is captured by value because the override stays in place after this
        // helper returns.
        updateFetchOverride() = [answer](const QNetworkRequest &, std::function<void(FetchAnswer)> done) { done(answer); };
        bool ended = false;
        checkForUpdates(manual, [&] { ended = true; });
        // A failed assertion returns from this helper only. The calling test carries on and its
        // own expectations still run.
        ASSERT_TRUE(ended);
    }

    // The addresses as they were before this test, restored whole by TearDown.
    MakerAddresses saved;
    // Links the app asked to open, in order, so a test can compare the entire list and notice an
    // extra one.
    QList<QUrl> opened;
};

// The examples answer with one yes or no, so a failure here does not tell which of them broke; the
// tables below name their cases.
TEST_F(UpdateCheckTest, ExamplesHold) { EXPECT_TRUE(updateCheckExamplesHold()); }

// Parts are compared as numbers, so 1.10 beats 1.9 because 10 is more than 9. Missing parts count
// as zero ("1" equals "1.0.0") and empty parts are dropped ("1..2" equals "1.2"). A part that is
// not a number counts as zero: "2.x" reads as 2.0, and the space in "1. 2" makes its second part
// zero too. Signs are read, which puts "1.-1" below "1".
TEST_F(UpdateCheckTest, VersionOrder)
{
    struct Case
    {
        const char *a, *b;
        VersionOrder order;
    } cases[] = {
        {"1.10", "1.9", VersionOrder::descending}, {"1.0", "1", VersionOrder::same},     {"1", "1.0.0", VersionOrder::same},
        {"1.1", "1.0", VersionOrder::descending},  {"1.1", "1.2", VersionOrder::ascending}, {"2.x", "2", VersionOrder::same},
        {"1..2", "1.2", VersionOrder::same},       {".1.", "1", VersionOrder::same},      {"+2", "2", VersionOrder::same},
        {"1.-1", "1", VersionOrder::ascending},    {"", "0", VersionOrder::same},         {"1. 2", "1.0", VersionOrder::same},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_TRUE(meetsMinimumOS(QStringLiteral("14.0"), 14, 0, 0));
    EXPECT_FALSE(meetsMinimumOS(QStringLiteral("15.1"), 15, 0, 3));
    EXPECT_TRUE(meetsMinimumOS(QString(), 0, 0, 0));
}

// A release reads only when its five keys are present with the right types. An empty notes list or
// url is accepted, a missing notes key is not, and a build given as text or as 2.5 is refused
// instead of converted. Unknown keys are ignored, so the file can gain keys without breaking this
// reader.
TEST_F(UpdateCheckTest, ReleaseFileIsReadStrictly)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        bool reads;
    } cases[] = {
        {"five keys", R"({"version":"1.0","build":2,"minimumOS":"14.0","url":"","notes":["One.","Two."]})", true},
        {"other keys ignored", R"({"version":"1.0","build":2,"minimumOS":"14.0","url":"","notes":[],"x":1})", true},
        {"build as text", R"({"version":"1.0","build":"7","minimumOS":"14.0","url":"","notes":[]})", false},
        {"build not whole", R"({"version":"1.0","build":2.5,"minimumOS":"14.0","url":"","notes":[]})", false},
        {"no notes", R"({"version":"1.0","build":2,"minimumOS":"14.0","url":""})", false},
        {"a note not text", R"({"version":"1.0","build":2,"minimumOS":"14.0","url":"","notes":[1]})", false},
        {"version a number", R"({"version":1.0,"build":2,"minimumOS":"14.0","url":"","notes":[]})", false},
        {"html", "<html><body>Not here</body></html>", false},
        {"empty", "", false},
        {"truncated", R"({"version":"1.0","build":2,"minim)", false},
        {"an array", "[1,2]", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LatestRelease::fromJson(c.body).has_value(), c.reads) << c.name;
    const LatestRelease release{QStringLiteral("1.0"), 2, QStringLiteral("14.0"), QString(), {QStringLiteral("One.")}};
    // Comparing the optional with a plain release also proves that reading succeeded, since an
    // empty optional equals no release.
    EXPECT_EQ(LatestRelease::fromJson(release.toJson()), release);
}

// The wait is 86400 seconds, a full day, with the last second included: 86399 is too early and
// 86400 is due. A missing or unreadable time counts as never checked. A time ahead of now is due
// as well; otherwise a clock once set wrong could hold the check back until that moment came.
TEST_F(UpdateCheckTest, DueRule)
{
    // Read once, so that the offsets in the table and the comparison below are measured from the
    // same instant.
    const QDateTime now = clock.now();
    struct Case
    {
        const char *name;
        QVariant last;
        bool due;
    } cases[] = {
        {"never checked", QVariant(), true},
        {"not a date", QVariant(QStringLiteral("yesterday")), true},
        {"ahead of now", QVariant(now.addSecs(3600)), true},
        {"86399 s ago", QVariant(now.addSecs(-86399)), false},
        {"86400 s ago", QVariant(now.addSecs(-86400)), true},
        {"just now", QVariant(now), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateCheckDue(c.last, now), c.due) << c.name;
}

TEST_F(UpdateCheckTest, TheLaunchCheckRunsOnlyWhenOnAndDue)
{
    int fetches = 0;
    // Counts the request and fails it on the spot, so the test can show that a failed check uses
    // up the day like a successful one.
    updateFetchOverride() = [&](const QNetworkRequest &, std::function<void(FetchAnswer)> done) {
        ++fetches;
        done({FetchAnswer::Kind::failed, {}});
    };
    checkForUpdatesIfDue();
    // Gives work queued by the launch check a turn before the requests are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 1);
    // The time is stored although the fetch failed. That stored time is what keeps the second
    // launch from asking again.
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("updatesLastChecked")).toDateTime(), clock.now());
    // A second launch the same day asks nothing, even after a failure.
    checkForUpdatesIfDue();
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 1);
    // A day later it asks again; with the switch off it never does, while asking by hand still checks.
    clock.setNow(clock.now().addSecs(86400));
    // The clock has just moved on by exactly one day, which makes the check due. The switch is
    // then the only thing that can hold it back.
    Defaults::shared().setValue(QStringLiteral("checkForUpdates"), false);
    checkForUpdatesIfDue();
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 1);
    // Asking by hand looks at neither the switch nor the stored time, and the request goes out
    // within the call.
    checkForUpdates(true);
    EXPECT_EQ(fetches, 2);
}

// The version decides first and the build only breaks a tie: the running version with its build
// plus one is newer, while 0.0.1 with build 999999 is not. A skipped version silences the daily
// check for exactly that version, and asking by hand shows it regardless. When nothing is newer,
// the daily check opens no window and the asked one says so.
TEST_F(UpdateCheckTest, OutcomesOfADecodedRelease)
{
    const QString running = appShortVersion();
    // Builds the body through toJson(), so these cases depend on the writer and the reader
    // agreeing. The minimumOS of 99.0 is the same in each body and does not stop the newer
    // outcomes.
    const auto release = [](const QString &version, qint64 build) {
        return LatestRelease{version, build, QStringLiteral("99.0"), QString(), {}}.toJson();
    };
    struct Case
    {
        const char *name;
        QByteArray body;
        QString skipped;
        bool manual;
        const char *outcome;
        QString heading; // empty: no window
    } cases[] = {
        {"newer, daily", release(QStringLiteral("9.0"), 1), {}, false, updateOutcome::newer, QStringLiteral("A new Vellory is ready.")},
        {"newer, skipped, daily", release(QStringLiteral("9.0"), 1), QStringLiteral("9.0"), false, updateOutcome::skipped, {}},
        {"newer, skipped, asked", release(QStringLiteral("9.0"), 1), QStringLiteral("9.0"), true, updateOutcome::newer, QStringLiteral("A new Vellory is ready.")},
        {"other version skipped", release(QStringLiteral("9.0"), 1), QStringLiteral("8.0"), false, updateOutcome::newer, QStringLiteral("A new Vellory is ready.")},
        {"same version, higher build", release(running, appBuildNumber() + 1), {}, false, updateOutcome::newer, QStringLiteral("A new Vellory is ready.")},
        {"same version, same build, daily", release(running, appBuildNumber()), {}, false, updateOutcome::nothingNew, {}},
        {"same version, same build, asked", release(running, appBuildNumber()), {}, true, updateOutcome::upToDate, QStringLiteral("You're up to date.")},
        {"older with a huge build", release(QStringLiteral("0.0.1"), 999999), {}, true, updateOutcome::upToDate, QStringLiteral("You're up to date.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a skipped version has a null string, which is stored as an invalid
        // QVariant and not as empty text. Writing it on each turn also wipes the value left by the
        // case before.
        Defaults::shared().setValue(QStringLiteral("updatesSkippedVersion"), c.skipped.isNull() ? QVariant() : QVariant(c.skipped));
        // The window of the previous case has to go first, or a case that expects none would find
        // the old one.
        putWindowAway();
        checkWith({FetchAnswer::Kind::body, c.body}, c.manual);
        EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(c.outcome));
        if (c.heading.isEmpty()) {
            EXPECT_FALSE(updateWindow());
        } else {
            ASSERT_TRUE(updateWindow());
            // The heading is the first text of the window. Using value(0) turns an empty list into
            // a failed comparison instead of an out-of-range read.
            EXPECT_EQ(updateWindowTexts().value(0), c.heading);
        }
    }
}

// Each case is asked by hand, so the missing window is not just the quiet of the daily check. No
// answer counts as failed; an answer that is too large or does not parse counts as unreadable. The
// last body offers 9.0, yet its build given as text makes the whole release unreadable.
TEST_F(UpdateCheckTest, FailuresShowNothingEvenWhenAsked)
{
    struct Case
    {
        const char *name;
        FetchAnswer answer;
        const char *outcome;
    } cases[] = {
        {"no answer", {FetchAnswer::Kind::failed, {}}, updateOutcome::failed},
        {"too large", {FetchAnswer::Kind::tooLarge, {}}, updateOutcome::unreadable},
        {"html", {FetchAnswer::Kind::body, "<html></html>"}, updateOutcome::unreadable},
        {"build as text", {FetchAnswer::Kind::body, R"({"version":"9.0","build":"7","minimumOS":"1","url":"","notes":[]})"}, updateOutcome::unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        checkWith(c.answer, true);
        EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(c.outcome));
        EXPECT_FALSE(updateWindow());
    }
}

TEST_F(UpdateCheckTest, AFetchThatNeverAnswersFailsAtFiveSeconds)
{
    // Drops the callback without calling it, so only the check's own time limit can end it.
    updateFetchOverride() = [](const QNetworkRequest &, std::function<void(FetchAnswer)>) {};
    bool ended = false;
    checkForUpdates(true, [&] { ended = true; });
    // The limit runs on the test clock: 4999 ms leaves the check open and one more, 5000 in all,
    // ends it. No real time passes.
    clock.advance(4999);
    EXPECT_FALSE(ended);
    clock.advance(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(updateOutcome::failed));
}

// A link is kept only if it is https and its host equals the web host or the download host, with
// path and query left free. Anything else falls back to the updates page. The longer hosts ending
// in example.net and testx show that a matching beginning is not enough.
TEST_F(UpdateCheckTest, DownloadLinkStaysOnTheMakersHosts)
{
    const QUrl page(QStringLiteral("https://www.vellory.test/updates"));
    EXPECT_EQ(updatesPageURL(), page);
    struct Case
    {
        const char *url;
        bool kept;
    } cases[] = {
        {"https://get.vellory.test/Vellory-9.0.tar.gz?x=1", true},
        {"https://GET.vellory.test/Vellory-9.0.tar.gz", true},
        {"https://www.vellory.test/updates/9.0", true},
        {"", false},
        {"http://get.vellory.test/Vellory-9.0.tar.gz", false},
        {"HTTPS://get.vellory.test/a", true}, // the parser lower-cases the scheme
        {"https://get.vellory.test.example.net/a", false},
        {"https://get.vellory.testx/a", false},
        {"file:///Applications", false},
        {"not a url at all", false},
        {"https:///no-host", false},
    };
    for (const Case &c : cases) {
        const LatestRelease release{QStringLiteral("9.0"), 1, QString(), QString::fromLatin1(c.url), {}};
        // The expected link goes through QUrl as well, so the lower-casing of scheme and host
        // happens on both sides and an upper-case host still compares equal.
        EXPECT_EQ(downloadURL(release), c.kept ? QUrl(QString::fromLatin1(c.url)) : page) << c.url;
    }
    EXPECT_EQ(downloadURL(std::nullopt), page);
    // With no web host named at all there is no page and no request.
    MakerAddresses::shared().webHost.clear();
    EXPECT_TRUE(latestReleaseURL().isEmpty());
}

TEST_F(UpdateCheckTest, TheWindowShowsTheReleaseAndItsButtonsAct)
{
    // Four notes are given and the window is expected to show three. The link is plain http on the
    // right host, so "Get it" has to open the updates page instead.
    LatestRelease release{QStringLiteral("9.0"), 4, QStringLiteral("14.0"), QStringLiteral("http://get.vellory.test/x"),
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}};
    showUpdateWindow(release, true);
    // A QPointer turns null when its widget is deleted, which lets the test ask about this window
    // after it has been replaced.
    QPointer<QWidget> first = updateWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), QStringLiteral("updates"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Vellory"));
    EXPECT_EQ(updateWindowTexts(), (QStringList{QStringLiteral("A new Vellory is ready."), QStringLiteral("Version 9.0"),
                                                QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                QStringLiteral("Skip this version"), QStringLiteral("Later"), QStringLiteral("Get it")}));
    // A second result replaces the first window.
    showUpdateWindow(release, false);
    QCoreApplication::processEvents();
    // Deleted or merely hidden both count as replaced. The null test comes first so that a deleted
    // window is not asked whether it is visible.
    EXPECT_TRUE(!first || !first->isVisible());
    QWidget *window = updateWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    // Return presses "Get it", which opens the updates page for a plain-http link.
    QTest::keyClick(window, Qt::Key_Return);
    // Comparing the whole list also shows that a single key press opened a single link.
    EXPECT_EQ(opened, QList<QUrl>{updatesPageURL()});
    EXPECT_FALSE(updateWindow());

    // Pressing "Get it" put the window away, so the skip button needs a new one.
    showUpdateWindow(release, true);
    QAbstractButton *skip = nullptr;
    for (auto *button : updateWindow()->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QLatin1String("Skip this version"))
            skip = button;
    ASSERT_TRUE(skip);
    skip->click();
    // This is the value the daily check compares with a found version, as the skipped cases above
    // set it by hand.
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("updatesSkippedVersion")), QStringLiteral("9.0"));
    EXPECT_FALSE(updateWindow());
}

// Shown without activating, the window leaves the keyboard with the window in use, even
// where the desktop activates every new window; one asked to activate takes it.
TEST_F(UpdateCheckTest, AWindowShownWithoutActivatingLeavesTheKeyboardWhereItWas)
{
    QWidget inUse;
    inUse.resize(300, 200);
    inUse.show();
    inUse.activateWindow();
    // Activation is granted by the window system some time after the request, so the test waits
    // for it before another window competes for the keyboard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inUse));
    showUpdateWindow(std::nullopt, false);
    ASSERT_TRUE(updateWindow());
    // Leaves the desktop time to activate the new window if it is going to. Without the pause the
    // next line could pass before that happened.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &inUse);
    EXPECT_TRUE(updateWindow()->isVisible());
    putWindowAway();

    showUpdateWindow(std::nullopt, true);
    QPointer<QWidget> asked = updateWindow();
    ASSERT_TRUE(asked);
    // The other half of the rule: with true the window does become active, so the first half is
    // not passing merely because nothing can be activated here.
    EXPECT_TRUE(QTest::qWaitForWindowActive(asked));
    EXPECT_EQ(QApplication::activeWindow(), asked.data());
}

TEST_F(UpdateCheckTest, TabReachesEveryButtonOfTheWindow)
{
    showUpdateWindow(LatestRelease{QStringLiteral("9.0"), 1, {}, {}, {QStringLiteral("a")}}, true);
    QWidget *window = updateWindow();
    ASSERT_TRUE(window);
    QStringList reached;
    for (auto *button : window->findChildren<QAbstractButton *>()) {
        EXPECT_FALSE(button->accessibleName().isEmpty());
        // Reads the focus policy and sends no Tab keys, so it shows which buttons accept Tab but
        // not the order they take it in.
        if (button->focusPolicy() & Qt::TabFocus)
            reached.append(button->accessibleName());
    }
    // Sorted because the order of the child widgets does not matter here. Comparing the full list
    // also catches an unexpected extra button.
    reached.sort();
    EXPECT_EQ(reached, (QStringList{"Get it", "Later", "Skip this version"}));
}

// A build that names no web server asks nobody: the daily check stays quiet, and the user who
// asked is told the checks are off. Escape and Ctrl+W put any answer away.
TEST_F(UpdateCheckTest, WithoutAWebHostTheAskIsAnsweredPlainly)
{
    MakerAddresses::shared().webHost.clear();
    // The order matters: the daily check goes first, while no window is up, and the asked one
    // leaves the window whose texts are read after the loop.
    for (bool manual : {false, true}) {
        bool ended = false;
        checkForUpdates(manual, [&] { ended = true; });
        // The check ends within the call, with no fetch override, no clock step and no event loop.
        EXPECT_TRUE(ended);
        EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(updateOutcome::failed));
        EXPECT_EQ(updateWindow() != nullptr, manual);
    }
    EXPECT_EQ(updateWindowTexts().value(0), QStringLiteral("Update checks are off in this build."));
    EXPECT_EQ(updateWindowTexts().last(), QStringLiteral("OK"));

    // The modifiers have to match exactly: Ctrl+W closes, while W alone or with Shift added does
    // not.
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
                {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
                {"W alone", Qt::Key_W, Qt::NoModifier, false},
                {"Ctrl+Shift+W", Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        showUpdateChecksOff();
        QPointer<QWidget> window = updateWindow();
        ASSERT_TRUE(window);
        QTest::keyClick(window, Qt::Key(k.key), k.modifiers);
        EXPECT_EQ(!window->isVisible(), k.closes);
        // Closing has to do both: hide the window and make updateWindow() forget it.
        EXPECT_EQ(updateWindow() == nullptr, k.closes);
        // Two of the cases leave the window open, so it is put away before the next key is tried.
        putWindowAway();
    }
}

// The build number appears only when the release carries the running version, where the version
// alone would not tell the two apart. Without a release the line names the running version.
TEST_F(UpdateCheckTest, VersionLines)
{
    const QString running = appShortVersion();
    EXPECT_EQ(versionLine(std::nullopt), QStringLiteral("Version ") + running);
    EXPECT_EQ(versionLine(LatestRelease{QStringLiteral("1.1"), 7, {}, {}, {}}), QStringLiteral("Version 1.1"));
    EXPECT_EQ(versionLine(LatestRelease{running, 3, {}, {}, {}}), QStringLiteral("Version %1 (build 3)").arg(running));
    showUpdateWindow(std::nullopt, true);
    EXPECT_EQ(updateWindowTexts(), (QStringList{QStringLiteral("You're up to date."), QStringLiteral("Version ") + running,
                                                QStringLiteral("OK")}));
    EXPECT_EQ(shortVersionFrom(QString()), QStringLiteral("0"));
    EXPECT_EQ(buildNumberFrom(QString()), 0);
    // The whole text has to be a number: "12a" gives 0 and not 12.
    EXPECT_EQ(buildNumberFrom(QStringLiteral("12a")), 0);
    EXPECT_EQ(buildNumberFrom(QStringLiteral("12")), 12);
}

TEST_F(UpdateCheckTest, WindowPictures)
{
    const LatestRelease release{QStringLiteral("9.0"), 1, {}, {}, {QStringLiteral("Songs sort themselves faster."),
                                                                   QStringLiteral("A longer note that has to wrap onto a second line to be read whole.")}};
    for (bool dark : {false, true}) {
        for (double scale : {1.0, 1.2}) {
            // Scale and colours are set before the window is built, so that it is made with them.
            // At 1.2 the width is 380 times 1.2, or 456.
            useScale(scale);
            AppAppearance::shared().apply(dark);
            showUpdateWindow(release, true);
            QWidget *window = updateWindow();
            ASSERT_TRUE(window);
            EXPECT_EQ(window->width(), qRound(380 * scale));
            const QImage picture = test::render(window);
            test::savePicture(picture, QStringLiteral("update-window-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QColor paper = dark ? QColor(0x1B, 0x26, 0x5B) : QColor(0xF5, 0xEE, 0xDD);
            // More than half of the pixels have to be near the paper colour, which would fail if
            // the window kept the other appearance's ground.
            EXPECT_GT(test::countNear(picture, paper), picture.width() * picture.height() / 2);
        }
    }
}

// --- Over a real HTTPS server on this machine -------------------------------------------

class UpdateCheckOverHttps : public UpdateCheckTest
{
protected:
    // The base goes first because it sets a made-up web host, which the server's address then
    // replaces. The port is known only once the server has started. If it cannot start, the skip
    // leaves out the test body, but TearDown still runs.
    void SetUp() override
    {
        UpdateCheckTest::SetUp();
        if (!server.start())
            GTEST_SKIP() << server.problem().toStdString();
        MakerAddresses::shared().webHost = server.authority();
    }

    // Runs a check against the server and waits for it in real time.
    void check(bool manual = true)
    {
        bool ended = false;
        checkForUpdates(manual, [&] { ended = true; });
        // The ten seconds are real time, while the check's own limit follows the test clock, which
        // stands still here. A slow machine therefore cannot turn a good answer into a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    }

    // Each test gets its own fixture and so its own server, which means requests() starts out
    // empty.
    LocalHttpsServer server;
};

TEST_F(UpdateCheckOverHttps, AGoodAnswerOpensTheWindow)
{
    server.setHandler([](const QByteArray &) {
        return LocalHttpsServer::response(200, "OK", kNewer, {"Set-Cookie: seen=1"});
    });
    check(false);
    EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(updateOutcome::newer));
    ASSERT_TRUE(updateWindow());
    EXPECT_TRUE(updateWindow()->isVisible());
    EXPECT_EQ(updateWindowTexts().mid(0, 4), (QStringList{QStringLiteral("A new Vellory is ready."), QStringLiteral("Version 9.0"),
                                                          QStringLiteral("Faster."), QStringLiteral("Kinder.")}));
    // The second check sends the same request: no cookie kept from the first answer.
    check();
    ASSERT_EQ(server.requests().size(), 2);
    for (const QByteArray &request : server.requests()) {
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off. Header names are lower-cased below because HTTP ignores their case.
        const QList<QByteArray> lines = request.split('\n');
        EXPECT_EQ(lines.value(0).trimmed(), QByteArray("GET /updates/latest.json HTTP/1.1"));
        QMap<QByteArray, QByteArray> headers;
        for (const QByteArray &line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            // The blank line that ends the headers has no colon and is passed over here.
            if (colon > 0)
                headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // What the transport itself adds to every request.
        for (const char *transport : {"host", "connection", "accept-encoding"})
            headers.remove(transport);
        // The three headers of the check, and the ask to bypass caches on the way.
        EXPECT_EQ(headers, (QMap<QByteArray, QByteArray>{{"user-agent", "Vellory"},
                                                         {"accept-language", "*"},
                                                         {"accept", "application/json"},
                                                         {"cache-control", "no-cache"},
                                                         {"pragma", "no-cache"}}));
    }
}

TEST_F(UpdateCheckOverHttps, BadAnswersFailOrAreUnreadable)
{
    // A well-formed release of a newer version whose single note has 66560 letters, so its size is
    // the only reason to refuse it.
    const QByteArray padded = R"({"version":"9.0","build":1,"minimumOS":"1","url":"","notes":[")"
                              + QByteArray(65 * 1024, 'x') + R"("]})";
    // The 404 and 500 answers carry a good newer release, which shows that the status alone makes
    // them fail. Bodies that arrive with status 200 but are too large, empty or malformed are
    // unreadable instead.
    struct Case
    {
        const char *name;
        QByteArray response;
        const char *outcome;
    } cases[] = {
        {"not found", LocalHttpsServer::response(404, "Not Found", kNewer), updateOutcome::failed},
        {"server error", LocalHttpsServer::response(500, "Oops", kNewer), updateOutcome::failed},
        {"redirect to http", LocalHttpsServer::response(302, "Found", {}, {"Location: http://127.0.0.1:1/updates/latest.json"}), updateOutcome::failed},
        {"65 KiB", LocalHttpsServer::response(200, "OK", padded), updateOutcome::unreadable},
        {"build as text", LocalHttpsServer::response(200, "OK", R"({"version":"9.0","build":"7","minimumOS":"1","url":"","notes":[]})"), updateOutcome::unreadable},
        {"zero bytes", LocalHttpsServer::response(200, "OK", {}), updateOutcome::unreadable},
        {"html", LocalHttpsServer::response(200, "OK", "<html>hello</html>"), updateOutcome::unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler([&](const QByteArray &) { return c.response; });
        check();
        EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(c.outcome));
        EXPECT_FALSE(updateWindow());
    }
}

TEST_F(UpdateCheckOverHttps, AServerThatNeverAnswersFailsAtFiveSeconds)
{
    // An empty return leaves the client waiting with its connection open.
    server.setHandler([](const QByteArray &) { return QByteArray(); });
    bool ended = false;
    checkForUpdates(true, [&] { ended = true; });
    // Waits in real time until the request has reached the server, so that the limit below runs
    // out on a request under way and not on one still to be sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 10000));
    clock.advance(4999);
    EXPECT_FALSE(ended);
    clock.advance(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(updateOutcome::failed));
}

TEST_F(UpdateCheckOverHttps, AnUntrustedCertificateFails)
{
    // The same server under a name its certificate does not carry.
    MakerAddresses::shared().webHost = server.authority().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    // The server stands ready with a good newer release, so a failed outcome shows that the answer
    // was not accepted under the wrong name.
    server.setHandler([](const QByteArray &) { return LocalHttpsServer::response(200, "OK", kNewer); });
    check();
    EXPECT_EQ(lastUpdateOutcome(), QString::fromLatin1(updateOutcome::failed));
}

} // namespace
} // namespace vellory
