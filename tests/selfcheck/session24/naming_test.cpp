// The naming check's rules: the names page's examples (three styles, one memo, no fallback,
// no hyphen in Plain words), the panel's previews from the song's name, Lowercase's two-digit
// take, a typed name kept, a gone style read as the recommended one, and the undo count.
#include "selfcheck/session24/naming_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

const QStringList kLabels = {"Song_Part_Key_BPM", "Plain words", "Lowercase"};

// Each case hands over three labels and three examples, matched by position. Apart from the first,
// every case breaks the page's rules in some way and must fail, so a rule dropped from the note
// shows up as a named case that suddenly holds.
TEST(NamingCheck, TheNamesPageExamples)
{
    // The order of these cases matters, because the check after the loop picks the fallback
    // examples by index. Add new cases at the end, or change that index as well.
    const struct
    {
        const char *name;
        QStringList labels, examples;
        bool holds;
    } cases[] = {
        {"one memo three ways", kLabels, {"PorchLight_Verse_Cmaj_80", "Porch Light Verse 2", "porch-light-verse-02"}, true},
        {"a hyphen in Plain words", kLabels, {"PorchLight_Verse_Cmaj_80", "Porch-Light Verse 2", "porch-light-verse-02"}, false},
        {"an underscore in Plain words", kLabels, {"PorchLight_Verse_Cmaj_80", "Porch_Light Verse 2", "porch-light-verse-02"}, false},
        {"capitals in Lowercase", kLabels, {"PorchLight_Verse_Cmaj_80", "Porch Light Verse 2", "Porch-light-verse-02"}, false},
        {"two memos", kLabels, {"PorchLight_Verse_Cmaj_80", "Porch Light Verse 2", "night-drive-02"}, false},
        {"the fallback examples", kLabels, {"VelvetSky_Chorus_Fmin_92", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"}, false},
        {"one fallback example", kLabels, {"PorchLight_Verse_Cmaj_80", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"}, false},
        {"labels out of order", {"Plain words", "Song_Part_Key_BPM", "Lowercase"},
         {"PorchLight_Verse_Cmaj_80", "Porch Light Verse 2", "porch-light-verse-02"}, false},
        {"two the same", kLabels, {"Porch Light Verse 2", "Porch Light Verse 2", "porch-light-verse-02"}, false},
    };
    // The case name is printed on failure, since the line number is the same for every case.
    for (const auto &c : cases)
        EXPECT_EQ(namingExamplesNote(c.labels, c.examples).holds, c.holds) << c.name;
    // Index 5 is the case made wholly of fallback examples. The text must report that finding as
    // false, so a reader of the note can tell this failure from a badly written name.
    EXPECT_TRUE(namingExamplesNote(kLabels, cases[5].examples).text.contains("(not the fallback examples: false)"));
}

TEST(NamingCheck, ThePanelPreviewsComeFromTheSongsName)
{
    // One song name has to give all three spellings: joined capitals, spaced words, and small
    // letters with hyphens. The take is 3 in Plain words but 03 in Lowercase.
    const QStringList good = {"PorchLight_Chorus_Fmin_92", "Porch Light Chorus 3", "porch-light-chorus-03"};
    EXPECT_TRUE(namingPreviewsNote("Porch Light", good, true).holds);
    // The previews are the same good ones here. Only the flag differs, and it alone must fail the
    // note.
    EXPECT_FALSE(namingPreviewsNote("Porch Light", good, false).holds) << "the song has a style of its own";
    EXPECT_FALSE(namingPreviewsNote("Porch Light", {"PorchLight_Chorus_Fmin_92", "Porch Light Chorus 3",
                                                    "porch-light-chorus-3"}, true).holds)
        << "a one-digit take in Lowercase";
    // The previews are well formed but spell Porch Light, so checking their shape is not enough:
    // they must be compared with the song name passed in.
    EXPECT_FALSE(namingPreviewsNote("Night Drive", good, true).holds) << "made from another name";
    // mid(0, 2) keeps the first two previews, and two correct ones don't make up for the third.
    EXPECT_FALSE(namingPreviewsNote("Porch Light", good.mid(0, 2), true).holds);
}

// The number rule depends on the names before the change. If one had a digit, a two-digit take
// must turn up among the new names. If none had, a list without numbers is fine.
TEST(NamingCheck, LowercaseWantsATwoDigitTakeOnlyWhereANameHadANumber)
{
    // These are the names after the style is put back. They stay the same in every case, and
    // whether they match the earlier ones is told by the namesBack flag.
    const QStringList back = {"Porch Light 1", "Porch Light 2"};
    // In the first case only porch-light-01 carries a number and porch-light-chorus has none, yet
    // it holds, so one two-digit name is enough. The last case has no names at all and holds too,
    // because nothing had a number before.
    const struct
    {
        const char *name;
        QStringList low;
        bool hadDigit, namesBack, holds;
    } cases[] = {
        {"two digits", {"porch-light-01", "porch-light-chorus"}, true, true, true},
        {"one digit", {"porch-light-1", "porch-light-chorus"}, true, true, false},
        {"no number before, none wanted", {"porch-light-chorus"}, false, true, true},
        {"a capital", {"Porch-light-01"}, true, true, false},
        {"a blank", {"porch light-01"}, true, true, false},
        {"names not back", {"porch-light-01"}, true, false, false},
        {"no free memo", {}, false, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namingLowercaseNote(c.low, c.hadDigit, back, c.namesBack, true).holds, c.holds) << c.name;
    // Four names go in and three come out in the text, so a long library doesn't flood the note.
    // The cut is only in the wording, as d-04 is still passed to the check.
    EXPECT_TRUE(namingLowercaseNote({"a-01", "b-02", "c-03", "d-04"}, true, back, true, true)
                    .text.startsWith("Lowercase, applied: [\"a-01\", \"b-02\", \"c-03\"] ("));
}

TEST(NamingCheck, ATypedNameAGoneStyleAndTheUndos)
{
    // A typed name passes because it doesn't look like one a style would make. Porch Light Chorus
    // 3 is just what Plain words gives, so it can't show that typing was respected.
    EXPECT_TRUE(namingTypedNote("My own name for it").holds);
    EXPECT_FALSE(namingTypedNote("Porch Light Chorus 3").holds);
    EXPECT_EQ(namingTypedNote("x").text, "a name you typed yourself is left alone when the style changes (x)");
    // Any stored text that isn't a current style must be read as the recommended one, be it
    // nonsense or a style name no longer offered. Nothing stored at all is treated the same way,
    // as the line after the loop checks.
    for (const char *stored : {"songVibeInstruments", "nonsense", "songPartKeyBPM"})
        EXPECT_TRUE(namingGoneStyleNote(QString::fromLatin1(stored)).holds) << stored;
    EXPECT_TRUE(namingGoneStyleNote(std::nullopt).holds);
    // plainWords is still a current style, so it is no example of a gone one and the note must
    // fail.
    EXPECT_FALSE(namingGoneStyleNote(QStringLiteral("plainWords")).holds);
    EXPECT_EQ(namingUndosNote(12, false).text, "12 Undos put every name back as it was before the test");
    // The sentence reads the same whether or not the names came back, so callers have to look at
    // holds and not at the text.
    EXPECT_FALSE(namingUndosNote(12, false).holds);
}

} // namespace
} // namespace vellory::testing
