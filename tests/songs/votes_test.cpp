// Most-common votes and their tie rules.
#include "songs/votes.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Ties go by the plain character codes, not by locale or by which value came first: with two votes
// each, A minor beats C major, and with one each, B (66) beats b (98). An empty list gives
// nullopt, not a default text.
TEST(Votes, MostCommonStringWithTies)
{
    struct Case
    {
        const char *name;
        QStringList values;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"one value", {QStringLiteral("E minor")}, QStringLiteral("E minor")},
        {"clear winner", {QStringLiteral("C major"), QStringLiteral("G major"), QStringLiteral("G major")},
         QStringLiteral("G major")},
        {"tie goes to plain text order",
         {QStringLiteral("C major"), QStringLiteral("A minor"), QStringLiteral("A minor"), QStringLiteral("C major")},
         QStringLiteral("A minor")},
        {"plain order puts upper case first", {QStringLiteral("b"), QStringLiteral("B")}, QStringLiteral("B")},
        {"empty text is a value", {QString(), QString(), QStringLiteral("x")}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mostCommonString(c.values), c.expected);
        // The answer never depends on the order of the list.
        QStringList reversed(c.values.crbegin(), c.values.crend());
        EXPECT_EQ(mostCommonString(reversed), c.expected);
    }
}

// The smaller number wins a tie by its value, sign included: 0 and -3 have two votes each, and -3
// is the answer.
TEST(Votes, MostCommonIntWithTies)
{
    struct Case
    {
        const char *name;
        QList<int> values;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"one value", {128}, 128},
        {"clear winner", {90, 120, 120}, 120},
        {"tie goes to the smaller", {90, 120, 90, 120}, 90},
        {"negative and zero", {0, -3, -3, 0}, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mostCommonInt(c.values), c.expected);
        // The list is tried both ways round, so a tie settled by first or last place would fail
        // one of the two checks.
        QList<int> reversed(c.values.crbegin(), c.values.crend());
        EXPECT_EQ(mostCommonInt(reversed), c.expected);
    }
}

// topCount takes finished counts and returns the winning key with its count. A QHash iterates in
// no fixed order, so the tie at 3 has to be settled by comparing keys: Chorus before Verse. In the
// QMap, Outro wins with 4 although it comes last in key order.
TEST(Votes, TopCountOfMaps)
{
    using Entry = std::pair<QString, int>;
    EXPECT_EQ(topCount(QHash<QString, int>{}), std::nullopt);
    EXPECT_EQ(topCount(QMap<QString, int>{}), std::nullopt);
    const QHash<QString, int> tied{{QStringLiteral("Verse"), 3}, {QStringLiteral("Chorus"), 3}, {QStringLiteral("Bridge"), 1}};
    EXPECT_EQ(topCount(tied), Entry(QStringLiteral("Chorus"), 3));
    const QMap<QString, int> clear{{QStringLiteral("Bridge"), 1}, {QStringLiteral("Outro"), 4}};
    EXPECT_EQ(topCount(clear), Entry(QStringLiteral("Outro"), 4));
}

} // namespace
} // namespace vellory
