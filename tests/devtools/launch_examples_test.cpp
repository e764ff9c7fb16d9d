// The developer tools' launch examples log their lines in their fixed order.
#include "devtools/launch_examples.h"
#include "model/model_fixture.h"

#include <QThreadPool>

namespace vellory::testing {
namespace {

TEST_F(ModelTest, TheLaunchExamplesLogTheirLinesInOrder)
{
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Porch Light 2")}, sortOf({song("Porch Light", {"a", "b"})}));
    runLinkAndWrappedExamples(m);
    runLaunchExamples(m);
    // The drop-anywhere line comes from its own thread when its files are done.
    QThreadPool::globalInstance()->waitForDone(20000);
    QStringList names;
    for (const QString &line : log.lines())
        if (line.startsWith("Self test. "))
            names << line.section(" examples hold: ", 0, 0).mid(11);
        else if (line.startsWith("Cloud check: "))
            names << "cloud";
    EXPECT_EQ(names, (QStringList{"link outcome", "name style", "stem choice reset", "wrapped four cards", "cloud", "cloud",
                                  "cloud", "cloud", "connection glyph and join words", "sure key and tempo",
                                  "suggestion bars", "instant first load", "parts not whole memos", "drop anywhere"}));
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
    qsizetype linesBefore = -1;
    setSessionExamples([&](AppModel &model) {
        ranWith << &model;
        linesBefore = log.lines().size();
    });
    runLaunchExamples(m);
    setSessionExamples({});
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_EQ(ranWith, QList<AppModel *>({&m}));
    const QStringList lines = log.lines();
    const auto ownLast = std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith("Self test. parts not whole memos examples hold: ");
    });
    ASSERT_NE(ownLast, lines.cend());
    EXPECT_GT(linesBefore, ownLast - lines.cbegin());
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
    for (const auto &c : cases)
        EXPECT_EQ(instantFirstLoadExamplesHold(c.bands), c.holds) << c.name;
}

} // namespace
} // namespace vellory::testing
