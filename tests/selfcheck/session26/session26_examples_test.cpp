// Session 26's examples: the heading first, then one line for each of the 22 examples in
// order; the example that measures nothing is a skip line, never a pass.
#include "model/model_fixture.h"
#include "selfcheck/examples/session26_examples.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Runs the session's example list against the fixture's log and checks what is written for each
// entry. An example with a check gives a line ending in true or false, and one without a check
// gives a skip line with its reason. The names are also checked directly, without a run.
class Session26Examples : public ModelTest
{
};

TEST_F(Session26Examples, TheHeadingAndThenEveryExampleInOrder)
{
    const QList<ExampleEntry> examples = session26Examples();
    ASSERT_EQ(examples.size(), 22);
    runSession26Examples(examples);
    const QStringList lines = log.lines().filter(QRegularExpression("^(Session 26: |Self test)"));
    ASSERT_EQ(lines.size(), 23);
    EXPECT_TRUE(lines[0].startsWith("Session 26: these self tests are running as ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(" code on ")) << lines[0].toStdString();
    for (int i = 0; i < examples.size(); ++i) {
        const QString &line = lines[i + 1];
        const ExampleEntry &example = examples[i];
        // An empty function means there is nothing to call, so a skip line is expected instead of
        // a result.
        if (example.holds)
            EXPECT_EQ(line, "Self test. " + example.name + " hold: true") << i + 1;
        else
            EXPECT_EQ(line, "Self test skipped. " + example.name + ": " + skipReason(example)) << i + 1;
    }
    EXPECT_EQ(lines[14], "Self test skipped. the chip and its button: nothing is measured for it");
    EXPECT_EQ(lines[20], "Self test skipped. a plain file from a drag is never handed to Files or Voice Memos "
                         "(examples): not available here: every receiver of a drag is offered the same finished "
                         "files, and the app is never told which app is under the pointer");
}

TEST_F(Session26Examples, AnExampleThatFailsSaysFalse)
{
    // A check that returns false must be written as a failed result, not as a skip.
    runSession26Examples({{"made-up rules", [] { return false; }}});
    EXPECT_TRUE(log.contains("Self test. made-up rules hold: false"));
}

TEST_F(Session26Examples, TheTextsNameThisComputersParts)
{
    const QList<ExampleEntry> examples = session26Examples();
    EXPECT_EQ(examples[5].name, "the header's double click follows its setting: fill and back, minimise, nothing (examples)");
    EXPECT_EQ(examples[17].name,
              "the four ways in, where A folder opens, and the card for a service that isn't on this computer");
    EXPECT_EQ(examples[19].name, "a plain file from a drag is never handed to Files or Voice Memos (examples)");
}

} // namespace
} // namespace vellory::testing
