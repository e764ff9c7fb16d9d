// The developer tools' launch examples log their lines in their fixed order.
#include "devtools/launch_examples.h"
#include "model/model_fixture.h"

#include "platform/logger.h"
#include "platform/work_pool.h"

#include <QThreadPool>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

TEST_F(ModelTest, TheLaunchExamplesLogTheirLinesInOrder)
{
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Porch Light 2")}, sortOf({song("Porch Light", {"a", "b"})}));
    runLinkAndWrappedExamples(m);
    // The order of these two calls matters, since the expected list starts with the link, name
    // style, stem and wrapped lines.
    runLaunchExamples(m);
    // The drop-anywhere line comes from its own thread when its files are done.
    workPool().waitForDone(20000);
    // Each line is cut down to its check's name. "Self test. drop anywhere examples hold: true"
    // loses everything from " examples hold: " on, then the 11 characters of "Self test. ", which
    // leaves "drop anywhere". Cloud lines become a plain "cloud", so just their number and place
    // count, and other log lines are passed over.
    QStringList names;
    for (const QString &line : log.lines())
        if (line.startsWith("Self test. "))
            names << line.section(" examples hold: ", 0, 0).mid(11);
        else if (line.startsWith("Cloud check: "))
            names << "cloud";
    EXPECT_EQ(names, (QStringList{"link outcome", "name style", "stem choice reset", "wrapped four cards", "cloud", "cloud",
                                  "cloud", "cloud", "connection glyph and join words", "sure key and tempo",
                                  "suggestion bars", "instant first load", "parts not whole memos", "drop anywhere"}));
    // The names compared above no longer carry an answer, so a line saying false would still match
    // there. These four lines must also say true.
    EXPECT_TRUE(log.contains(launchExampleLine("instant first load", true)));
    EXPECT_TRUE(log.contains(launchExampleLine("drop anywhere", true)));
    EXPECT_TRUE(log.contains(launchExampleLine("stem choice reset", true)));
    EXPECT_TRUE(log.contains(launchExampleLine("suggestion bars", true)));
    for (double cutoff : {-1.0, 0.4, 0.5, 0.6})
        EXPECT_TRUE(suggestionBarsExamplesHold(cutoff)) << cutoff;
}

// The self-check sessions' lists come after the developer tools' own lines, once, with the
// same model.
TEST_F(ModelTest, TheSessionExamplesRunAfterTheLaunchExamples)
{
    AppModel &m = make({memo("a", "Porch Light")});
    QList<AppModel *> ranWith;
    // Stays -1 if the callback is never called, and the last comparison then fails, as no index is
    // below -1.
    qsizetype linesBefore = -1;
    setSessionExamples([&](AppModel &model) {
        ranWith << &model;
        linesBefore = log.lines().size();
    });
    runLaunchExamples(m);
    // The callback holds references to this test's locals, so it is taken out before they go out
    // of scope.
    setSessionExamples({});
    workPool().waitForDone(20000);
    // One comparison covers both rules: a second call would make the list longer, and another
    // model would change its entry.
    EXPECT_EQ(ranWith, QList<AppModel *>({&m}));
    const QStringList lines = log.lines();
    const auto ownLast = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith("Self test. parts not whole memos examples hold: ");
    });
    ASSERT_NE(ownLast, lines.cend());
    // A count is compared with an index: a line at index 5 was already logged when the callback
    // ran only if the count was 6 or more. The drop-anywhere line can't mark the end here, because
    // it comes from a pool thread at its own time.
    EXPECT_GT(linesBefore, ownLast - lines.cbegin());
}

// Each line tells its own check's answer, false as well as true, at the default level, in the
// lists' order: the lines written at once and the checks that run one after the other.
TEST(LaunchExamples, EachLineSaysItsChecksAnswerAtTheDefaultLevel)
{
    const QList<ExampleCheck> checks = {
        {"Self test. first examples hold: %{bool,public}d", [] { return false; }},
        {"Self test. second examples hold: %{bool,public}d", [] { return true; }},
        {nullptr, [] {
             appLogger().log("Its own line");
             return false;
         }},
        {"Self test. third examples hold: %{bool,public}d", [] { return false; }},
    };
    const QList<LogCapture::Entry> wanted = {
        {LogLevel::Default, "Self test. first examples hold: false"},
        {LogLevel::Default, "Self test. second examples hold: true"},
        {LogLevel::Default, "Its own line"},
        {LogLevel::Default, "Self test. third examples hold: false"},
    };
    // Level and text are joined into one string, so a right text at a wrong level still counts as
    // a difference.
    const auto written = [](const LogCapture &log) {
        QStringList out;
        for (const LogCapture::Entry &e : log.entries())
            out << QString::number(int(e.level)) + QLatin1Char(' ') + e.text;
        return out;
    };
    QStringList expected;
    for (const LogCapture::Entry &e : wanted)
        expected << QString::number(int(e.level)) + QLatin1Char(' ') + e.text;
    {
        LogCapture log;
        writeExampleLines(checks);
        EXPECT_EQ(written(log), expected) << "written at once";
    }
    {
        LogCapture log;
        // The checks run as a coroutine task, so the log is read only after waiting for its end.
        QCoro::waitFor(runExampleChecks(checks));
        EXPECT_EQ(written(log), expected) << "one after the other";
    }
}

// Every line of the app's own lists tells false when its check answers false.
TEST_F(ModelTest, EveryOwnLaunchLineCanSayFalse)
{
    AppModel &m = make({memo("a", "Porch Light")});
    for (const QList<ExampleCheck> &list : {linkAndWrappedExamples(m), ownLaunchExamples(), exampleChecks()})
        for (const ExampleCheck &check : list) {
            // Without a line there is no format to render.
            if (!check.line)
                continue;
            const QString line = QString::fromLatin1(check.line);
            // Only the format is rendered here, with a given answer; the check itself isn't run.
            // The expected text keeps what stands before " hold: " and adds the answer in words.
            EXPECT_EQ(renderLogFormat(check.line, {false}), line.section(" hold: ", 0, 0) + " hold: false") << check.line;
            EXPECT_EQ(renderLogFormat(check.line, {true}), line.section(" hold: ", 0, 0) + " hold: true") << check.line;
        }
}

TEST(LaunchExamples, TheInstantFirstLoadBands)
{
    EXPECT_EQ(stillListeningLine(42, 241), "Still listening: 42 of 241. Things may shuffle a little.");
    const struct
    {
        const char *name;
        QList<ListenStageBand> bands;
        bool holds;
    } cases[] = {
        {"the app's bands", listenStageBands(), true},
        {"stems after takes", {{"stems", 0.9, 1}, {"takes", 0.5, 0.9}}, false},
        {"no stems band counts as 0", {{"takes", 0.5, 1}}, true},
        {"neither band: 0 is not below 0", {}, false},
    };
    // The stems band has to start below the takes band, and a missing band counts as 0: 0.9
    // against 0.5 fails, 0 against 0.5 holds, and 0 against 0 fails because equal is not below.
    for (const auto &c : cases)
        EXPECT_EQ(instantFirstLoadExamplesHold(c.bands), c.holds) << c.name;
}

} // namespace
} // namespace vellory::testing
