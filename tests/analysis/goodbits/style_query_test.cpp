/*
 * Checks how typed text is split into a style, the form it was typed in and the remaining words,
 * and how spelling variants are folded beforehand. It also pins the raw names a style can be built
 * from, which differ from the folded forms.
 */
#include "analysis/goodbits/style_query.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(StyleQuery, BuiltInExamplesHold) { EXPECT_TRUE(StyleQuery::examplesHold()); }

TEST(StyleQuery, ReadsTheFirstStyleWordItsTypedFormAndTheRest)
{
    struct Case { QString text; std::optional<StyleQuery> query; };
    // Only the first style word is taken out, so a second one stays in the rest. A variant with a
    // comma or bracket attached is not folded, and its pieces name no style, while a plain style
    // word sheds its punctuation.
    const Case cases[] = {
        {"R&B idea", StyleQuery{MemoStyle::rnb, "r&b", "idea"}},
        {"rhythm and blues", StyleQuery{MemoStyle::rnb, "r&b", ""}},
        {"Hip-Hop beat", StyleQuery{MemoStyle::hipHop, "hip hop", "beat"}},
        {"edm", StyleQuery{MemoStyle::electronic, "edm", ""}},
        {"ballads", StyleQuery{MemoStyle::ballad, "ballads", ""}},
        {"jazz!", StyleQuery{MemoStyle::jazz, "jazz", ""}},
        {"jazz, slow", StyleQuery{MemoStyle::jazz, "jazz", "slow"}},
        {"jazz funk", StyleQuery{MemoStyle::jazz, "jazz", "funk"}},
        {"funk jazz", StyleQuery{MemoStyle::funk, "funk", "jazz"}},
        {"jazz slow jazz", StyleQuery{MemoStyle::jazz, "jazz", "slow jazz"}},
        {"hip-hop,", std::nullopt},
        {"(r&b)", std::nullopt},
        {"coun", std::nullopt},
        {"", std::nullopt},
        {"[jazz] (?", StyleQuery{MemoStyle::jazz, "jazz", ""}},
        {"jazz+", std::nullopt}, // a maths sign is not punctuation
    };
    for (const Case &c : cases)
        EXPECT_EQ(StyleQuery::read(c.text), c.query) << c.text.toStdString();
}

TEST(StyleQuery, FoldsOnlyFormsStandingBetweenBlanks)
{
    // Of two neighbouring variants only the first is folded; the ends are trimmed.
    EXPECT_EQ(StyleQuery::normalized("  Hip Hop hip hop\t"), "hiphop hip hop");
    EXPECT_EQ(StyleQuery::normalized("R & B"), "rnb");
    EXPECT_EQ(StyleQuery::normalized("r'n'b tune"), "rnb tune");
}

TEST(MemoStyle, IsBuiltOnlyFromItsRawValues)
{
    EXPECT_EQ(memoStyleFromRaw("hip hop"), MemoStyle::hipHop);
    EXPECT_EQ(memoStyleFromRaw("R&B"), MemoStyle::rnb);
    // Folded forms are not raw values, so normalized text cannot be passed here.
    EXPECT_FALSE(memoStyleFromRaw("hiphop"));
    EXPECT_FALSE(memoStyleFromRaw("rnb"));
    EXPECT_FALSE(memoStyleFromRaw("Jazz"));
    EXPECT_EQ(allMemoStyles().size(), 14u);
}

} // namespace
} // namespace vellory
