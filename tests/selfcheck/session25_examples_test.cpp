// Session 25's examples: the own-sounds rule, the chapter smoothing fixture, and the run's
// nine lines with its one skip.
#include "model/listening/listening_model.h"
#include "model/model_fixture.h"
#include "model/updates/update_rules.h"
#include "selfcheck/examples/session25_examples.h"
#include "study/demo_records.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Checks the example functions directly first, then runs the whole set against a model and reads
// back what it logged. The direct tests feed both good and deliberately wrong rules, so an example
// that could not fail would show up here. The run tests depend on the log that the ModelTest
// fixture provides, and on the order in which the lines are written.
TEST(Session25Examples, OwnSoundsAreTheListedClassifierSoundsWithTalk)
{
    using Set = QSet<QString>;
    const struct
    {
        QStringList sounds;
        // No value means that no listed name was recognised, which is different from an empty set.
        // "Not sure" is dropped, and "Talking" is added only once something else matched or was
        // itself listed, so {"Guitar", "Not sure"} gives Guitar and Talking.
        std::optional<Set> own;
    } cases[] = {
        {{"Guitar", "Not sure"}, Set{"Guitar", "Talking"}},
        {{}, std::nullopt},
        {{"Not sure"}, std::nullopt},
        {{"Keys", "Vocals"}, Set{"Keys", "Vocals", "Talking"}},
        {{"Talking"}, Set{"Talking"}},
        {{"guitar", "Music"}, std::nullopt}, // names are matched as written
    };
    for (const auto &c : cases)
        EXPECT_EQ(ownSoundsSet(c.sounds), c.own) << c.sounds.join(", ").toStdString();
}

TEST(Session25Examples, TheAppsOwnListsHold)
{
    EXPECT_TRUE(chapterSmoothingExamplesHold());
    EXPECT_TRUE(demoOrderExamplesHold());
}

// The update check examples judge the notes the window really lists: a window that listed
// every note, or only two, fails them.
TEST(Session25Examples, TheUpdateExamplesCatchAWindowListingTheWrongNotes)
{
    EXPECT_TRUE(updateCheckExamplesHold(listedNotes));
    EXPECT_FALSE(updateCheckExamplesHold([](const LatestRelease &release) { return release.notes; }));
    EXPECT_FALSE(updateCheckExamplesHold([](const LatestRelease &release) { return release.notes.mid(0, 2); }));
}

class Session25ExamplesRun : public ModelTest
{
};

TEST_F(Session25ExamplesRun, NineLinesSevenHeldAndTheUnmeasuredOneSkipped)
{
    runSession25Examples();
    // Keeps only lines that begin with one of the two prefixes, so other messages the model logs
    // cannot shift the indexes used below.
    const QStringList lines = log.lines().filter(QRegularExpression("^(Session 25: |Self test)"));
    ASSERT_EQ(lines.size(), 9) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Session 25: these self tests are running as ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(" code on ")) << lines[0].toStdString();
    EXPECT_EQ(lines[2], "Self test skipped. sort new memos wording: nothing is measured for it");
    int held = 0;
    // The heading at index 0 is left out, and the skipped line at index 2 does not end in a
    // verdict, so 9 lines leave 7 that can count.
    for (const QString &line : lines.mid(1))
        held += line.endsWith(" hold: true");
    EXPECT_EQ(held, 7) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[7], "Self test. chapter smoothing and own sounds examples hold: true");
}

TEST_F(Session25ExamplesRun, AListThatFailsDoesNotStopTheOnesAfterIt)
{
    // Passing a list replaces the built-in examples with these two. The failing one comes first,
    // so the second line appears only if the run carries on past a false result.
    runSession25Examples({{"made-up rules", [] { return false; }}, {"more rules", [] { return true; }}});
    EXPECT_TRUE(log.contains("Self test. made-up rules hold: false"));
    EXPECT_TRUE(log.contains("Self test. more rules hold: true"));
}

} // namespace
} // namespace vellory::testing
