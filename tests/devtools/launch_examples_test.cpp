// The developer tools' launch examples log their lines in their fixed order.
#include "devtools/launch_examples.h"
#include "model/model_fixture.h"

namespace vellory::testing {
namespace {

TEST_F(ModelTest, TheLaunchExamplesLogTheirLinesInOrder)
{
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Porch Light 2")}, sortOf({song("Porch Light", {"a", "b"})}));
    runLinkAndWrappedExamples(m);
    runLaunchExamples(m);
    QStringList names;
    for (const QString &line : log.lines())
        if (line.startsWith("Self test. "))
            names << line.section(" examples hold: ", 0, 0).mid(11);
    EXPECT_EQ(names, (QStringList{"link outcome", "name style", "stem choice reset", "wrapped four cards",
                                  "connection glyph and join words", "sure key and tempo", "suggestion bars",
                                  "parts not whole memos"}));
    EXPECT_TRUE(log.contains(launchExampleLine("stem choice reset", true)));
    EXPECT_TRUE(log.contains(launchExampleLine("suggestion bars", true)));
    for (double cutoff : {-1.0, 0.4, 0.5, 0.6})
        EXPECT_TRUE(suggestionBarsExamplesHold(cutoff)) << cutoff;
}

} // namespace
} // namespace vellory::testing
