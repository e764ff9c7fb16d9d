// The verdict lines, the skip lines, the collector's report line and the three note forms,
// as the notes file and the log receive them.
#include "platform/logger.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/examples/verdict_lines.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(VerdictLines, ReadAsTheLauncherMatchesThem)
{
    const struct
    {
        QString claim;
        bool holds;
        const char *line;
    } cases[] = {
        {"first run through the app", true, "Self test. first run through the app hold: true"},
        {"first run through the app", false, "Self test. first run through the app hold: false"},
        {"", true, "Self test.  hold: true"}, // an empty name leaves two spaces
    };
    for (const auto &c : cases)
        EXPECT_EQ(selfTestLine(c.claim, c.holds), QString::fromUtf8(c.line));
    EXPECT_EQ(skippedLine("the window asks for attention once", "the window manager owns it"),
              "Self test skipped. the window asks for attention once: the window manager owns it");
    EXPECT_EQ(tallyLine({3, 1, 2}), "selftest: 3 passed, 1 failed, 2 skipped");
}

TEST(VerdictLines, EachReportIsOneNoteAndCounted)
{
    LogCapture log;
    const VerdictTally before = verdictTally();
    reportSelfTest("a claim", true);
    reportSelfTest("a claim", false);
    reportSkipped("a measured claim", kNothingMeasured);
    const VerdictTally after = verdictTally();
    EXPECT_EQ(after.passed - before.passed, 1);
    EXPECT_EQ(after.failed - before.failed, 1);
    EXPECT_EQ(after.skipped - before.skipped, 1);
    EXPECT_TRUE(log.contains("Self test. a claim hold: true"));
    EXPECT_TRUE(log.contains("Self test. a claim hold: false"));
    EXPECT_TRUE(log.contains("Self test skipped. a measured claim: nothing is measured for it"));
}

// The three marker forms: a failure clears the flag and nothing sets it back.
TEST(NoteForms, AppendTheirMarkerAndKeepAFailure)
{
    using Note = void (*)(const QString &, bool, QStringList &, bool &);
    const struct
    {
        Note note;
        QString ok, failed;
    } forms[] = {
        {noteCheck, " ok", " FAILED"},
        {noteResult, ": true", ": false"},
        {noteOutcome, " true", " false"},
    };
    for (const auto &form : forms) {
        QStringList notes;
        bool holds = true;
        form.note("first", true, notes, holds);
        form.note("second", false, notes, holds);
        form.note("third", true, notes, holds);
        EXPECT_EQ(notes, QStringList({"first" + form.ok, "second" + form.failed, "third" + form.ok}));
        EXPECT_FALSE(holds) << "the third, passing check does not make it true again";
    }
}

TEST(Checks, ReportLines)
{
    const struct
    {
        const char *name;
        std::function<void(Session24Tests::Checks &)> fill;
        const char *line;
        bool holds;
    } cases[] = {
        {"no notes", [](Session24Tests::Checks &) {}, "Space test: . Holds: true", true},
        {"remarks only", [](Session24Tests::Checks &c) { c.add("measured 12 ms"); c.add("two rows"); },
         "Space test: measured 12 ms; two rows. Holds: true", true},
        {"a failure then passes",
         [](Session24Tests::Checks &c) {
             c.note("the box took a click", false);
             c.note("the search box could be typed into", true);
         },
         "Space test: the box took a click FAILED; the search box could be typed into ok. Holds: false", false},
        {"an empty note that held", [](Session24Tests::Checks &c) { c.note("", true); }, "Space test:  ok. Holds: true", true},
        {"unescaped separators", [](Session24Tests::Checks &c) { c.note("one; two", true); },
         "Space test: one; two ok. Holds: true", true},
        {"a skipped clause leaves holds alone",
         [](Session24Tests::Checks &c) { c.skip("the window asks for attention once", "the window manager owns it"); },
         "Space test: the window asks for attention once skipped: the window manager owns it. Holds: true", true},
    };
    for (const auto &c : cases) {
        LogCapture log;
        Session24Tests::Checks checks;
        c.fill(checks);
        EXPECT_EQ(checks.report("Space test"), c.holds) << c.name;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << c.name << "\n" << log.lines().join('\n').toStdString();
    }
}

TEST(Checks, ASecondReportRepeatsEveryNote)
{
    LogCapture log;
    Session24Tests::Checks checks;
    checks.note("first", true);
    EXPECT_TRUE(checks.report("Naming test"));
    checks.note("second", false);
    EXPECT_FALSE(checks.report("Naming test again"));
    EXPECT_TRUE(log.contains("Naming test: first ok. Holds: true"));
    EXPECT_TRUE(log.contains("Naming test again: first ok; second FAILED. Holds: false"));
    EXPECT_EQ(checks.notes.size(), 2) << "reporting leaves the collector as it is";
}

} // namespace
} // namespace vellory
