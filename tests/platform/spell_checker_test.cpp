// The English checker's correction is a near spelling of the misspelt word, or nothing: a
// garbled or run-together word is never turned into an unrelated one.
#include "platform/spell/spell_checker.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(SpellCorrection, OnlyANearSpellingCorrectsAWord)
{
    const std::shared_ptr<SpellChecker> english = makeEnglishSpellChecker();
    struct Case
    {
        const char *word;
        std::optional<QString> correction;
    } cases[] = {
        {"rhtyhm", QString("rhythm")},   // two neighbours swapped
        {"choruss", QString("chorus")},  // a letter too many
        {"melodu", QString("melody")},   // a wrong letter
        {"guitr", QString("guitar")},    // a letter missing
        {"dont", QString("don't")},      // the apostrophe left out
        {"Rhtyhm", QString("Rhythm")},   // the capital kept
        {"zqxvbnorp", std::nullopt},     // nothing near
        {"hoursskyguitar", std::nullopt}, // words run together
        {"velvetskychorus", std::nullopt},
        {"porchfm", std::nullopt},
        {"tokio", std::nullopt}, // a short word's far suggestion ("toolkit") is not taken
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_FALSE(english->isSpeltRight(c.word));
        EXPECT_EQ(english->correction(c.word), c.correction);
    }
}

} // namespace
} // namespace vellory
