/*
 * Checks partHeadings, which turns the memos' parts and whether the user chose grouping into an
 * ordered list of headings, or into nullopt when the memos are not to be grouped. A second test
 * pins down which names count as the user's own, the ones sorted after the built-in parts.
 */
#include "analysis/listening/part_headings.h"

#include <gtest/gtest.h>

using namespace vellory;

TEST(PartHeadings, GroupOnlyWhenItIsWorthIt)
{
    const std::optional<QString> none;
    const QString chorus = QStringLiteral("Chorus"), verse = QStringLiteral("Verse"), other = QStringLiteral("Other takes");
    // An entry of parts is one memo's part, nullopt for a memo without one. Expected headings of
    // nullopt differ from an empty list: with no memos at all the answer must still be nullopt.
    struct Case
    {
        const char *name;
        std::vector<std::optional<QString>> parts;
        bool byHand;
        std::optional<QStringList> headings;
    };
    // Without the user's choice, the rows that group have two different parts; by hand, one is
    // enough. "Other takes" closes the list when some memo has no part, so {chorus, chorus} gets
    // no such heading.
    const Case cases[] = {
        {"one named part is not worth grouping", {chorus, none, none}, false, std::nullopt},
        {"unless the user chose it", {chorus, none, none}, true, QStringList{chorus, other}},
        {"no memo lacks a part", {chorus, chorus}, true, QStringList{chorus}},
        {"no parts", {none, none}, false, std::nullopt},
        {"no parts, by hand", {none, none}, true, std::nullopt},
        {"Other takes is not a part", {other, none}, true, std::nullopt},
        {"built-in order, not the memos' order", {chorus, verse, none}, false, QStringList{verse, chorus, other}},
        {"own parts after the built-in ones, in name order",
         {QStringLiteral("Middle eight"), QStringLiteral("Outro"), chorus, QStringLiteral("Drop"), none}, true,
         QStringList{chorus, QStringLiteral("Outro"), QStringLiteral("Drop"), QStringLiteral("Middle eight"), other}},
        {"case set aside", {QStringLiteral("Zed"), QStringLiteral("drop")}, false,
         QStringList{QStringLiteral("drop"), QStringLiteral("Zed")}},
        {"digits by value", {QStringLiteral("Section 10"), QStringLiteral("Section 2")}, false,
         QStringList{QStringLiteral("Section 2"), QStringLiteral("Section 10")}},
        {"no memos", {}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(partHeadings(c.parts, c.byHand), c.headings);
    }
}

// The comparison is exact, case included: "chorus" is an own name although "Chorus" is built in.
TEST(PartHeadings, OwnPartNamesAreThoseThatAreNeitherBuiltInNorOtherTakes)
{
    EXPECT_TRUE(isOwnPartName(QStringLiteral("chorus")));
    EXPECT_TRUE(isOwnPartName(QStringLiteral("Middle eight")));
    EXPECT_FALSE(isOwnPartName(QStringLiteral("Chorus")));
    EXPECT_FALSE(isOwnPartName(QStringLiteral("Pre chorus")));
    EXPECT_FALSE(isOwnPartName(QStringLiteral("Other takes")));
}
