// The example name beside each naming style: one memo of the user's own shown three ways,
// or the style's fixed example.
#include "tidy_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// All styles show the same memo, so the examples differ in style alone. A memo set aside as
// silence cannot be the example but still counts in its song's numbering.
TEST_F(TidyModelTest, ExampleNamesComeFromOneMemoChosenByScore)
{
    // The expected names in each case follow this order.
    const QList<NamingScheme> styles{NamingScheme::songPartKeyBPM, NamingScheme::plainWords, NamingScheme::lowercase};
    const auto examples = [&] {
        QStringList out;
        for (NamingScheme s : styles)
            out << tidy->exampleName(s);
        return out;
    };
    // Setting aside m000 and m001 makes the third memo the example, hence the number 3. Giving the
    // first four memos a proper title leaves a loose one to win, shown as Idea.
    const struct
    {
        const char *name;
        QHash<QString, QString> titles;
        QStringList junk;
        QStringList expected;
    } cases[] = {
        {"only set-aside memos give the fixed examples", {}, {"m000", "m001", "m002", "m003", "m004", "m005"},
         {"VelvetSky_Chorus_Fmin_92", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"}},
        {"the first messy song memo, numbered in its song", {}, {}, {"VelvetSky", "Velvet Sky 1", "velvet-sky-01"}},
        {"a memo set aside keeps its place in the numbering", {}, {"m000", "m001"},
         {"VelvetSky", "Velvet Sky 3", "velvet-sky-03"}},
        {"a loose memo wins only with a higher score",
         {{"m000", "Porch Light"}, {"m001", "Porch Light"}, {"m002", "Porch Light"}, {"m003", "Porch Light"}},
         {},
         {"Idea", "Idea", "idea"}},
    };
    for (const auto &c : cases) {
        make(6, c.titles);
        // Clears what the case before set aside, so that each case starts with its own list alone.
        links.junk.clear();
        for (const QString &id : c.junk)
            links.junk.insert(id, "Silence");
        EXPECT_EQ(examples(), c.expected) << c.name;
    }
}

} // namespace
} // namespace vellory::testing
