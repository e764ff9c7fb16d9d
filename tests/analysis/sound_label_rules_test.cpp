/*
 * Checks the rules that turn classifier results into the labels of a memo, with no audio involved:
 * the inputs are identifiers, windows and style means built by hand. Identifiers become labels,
 * scored windows become top labels or one faint label, and the guitar rule then thins a finished
 * label list. Ties in several of these rules fall back on one shared label order, in which Vocals
 * comes before Guitar and Guitar before Keys, so a change to that order shows up in more than one
 * test.
 */
#include "analysis/listening/sound_label_rules.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// A known word inside an identifier is not enough: "singing_bowl" and "computer_keyboard" get no
// label. Letter case is ignored. "double_bass" has no label here, although the guitar rule below
// counts it as bass.
TEST(SoundLabelRules, IdentifiersMapToTheirLabels)
{
    struct Case
    {
        const char *identifier;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"bass_guitar", "Bass"},
        {"electric_guitar", "Guitar"},
        {"guitar_strum", "Guitar"},
        {"acoustic_guitar", "Guitar"},
        {"keyboard_musical", "Keys"},
        {"electric_piano", "Keys"},
        {"organ", "Keys"},
        {"synthesizer", "Keys"},
        {"double_bass", std::nullopt},
        {"finger_snapping", "Perc"},
        {"clapping", "Perc"},
        {"hi_hat", "Beat"},
        {"drum_kit", "Beat"},
        {"percussion", "Beat"},
        {"speech", "Talking"},
        {"singing", "Vocals"},
        {"choir", "Vocals"},
        {"humming", "Humming"},
        {"whistling", "Whistling"},
        {"music", std::nullopt},
        {"singing_bowl", std::nullopt},
        {"computer_keyboard", std::nullopt},
        {"typing", std::nullopt},
        {"SPEECH", "Talking"},
        {"Acoustic_Guitar", "Guitar"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(soundLabel(QString::fromLatin1(c.identifier)), c.label) << c.identifier;
}

// Scores are keyed by label, not by classifier identifier. The windows all start at 0, as these
// rules go by scores and counts.
SoundLabeler::Window window(QMap<QString, double> scores)
{
    return SoundLabeler::Window{0, std::move(scores), 3};
}

// `count` windows scoring `label` at `score`, the rest of ten windows empty.
QList<SoundLabeler::Window> tenWindows(std::initializer_list<std::tuple<QString, int, double>> spec, int total = 10)
{
    // Each label fills the list from the first window on, so several labels share the same
    // windows. A count may not exceed `total`, or the index would run past the list.
    QList<SoundLabeler::Window> windows(total, window({}));
    for (const auto &[label, count, score] : spec) {
        for (int i = 0; i < count; ++i)
            windows[i].scores.insert(label, score);
    }
    return windows;
}

TEST(SoundLabelRules, TopLabelsCountClearWindows)
{
    struct Case
    {
        const char *name;
        QList<SoundLabeler::Window> windows;
        QStringList expected;
    };
    const Case cases[] = {
        {"no windows", {}, {"Not sure"}},
        {"two of ten clear windows are enough", tenWindows({{"Vocals", 2, 0.4}}), {"Vocals"}},
        {"one of ten is not", tenWindows({{"Vocals", 1, 0.9}}), {"Not sure"}},
        {"0.39 is not clear", tenWindows({{"Vocals", 5, 0.39}}), {"Not sure"}},
        {"equal counts follow the label order",
         tenWindows({{"Beat", 5, 0.5}, {"Keys", 5, 0.5}, {"Guitar", 5, 0.5}, {"Vocals", 5, 0.5}}),
         {"Vocals", "Guitar", "Keys"}},
        {"more windows first", tenWindows({{"Vocals", 5, 0.5}, {"Perc", 8, 0.5}}), {"Perc", "Vocals"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SoundLabeler::topLabels(c.windows), c.expected) << c.name;
}

// The limit here is 0.25, under the 0.4 of a clear window. At equal scores four windows of Keys
// beat three of Humming; at equal counts too, Humming comes first by the label order.
TEST(SoundLabelRules, FaintLabelTakesTheBestFaintSound)
{
    EXPECT_EQ(SoundLabeler::faintLabel({}), std::nullopt);
    EXPECT_EQ(SoundLabeler::faintLabel(tenWindows({{"Keys", 3, 0.25}})), QStringLiteral("Keys"));
    EXPECT_EQ(SoundLabeler::faintLabel(tenWindows({{"Keys", 3, 0.24}})), std::nullopt);
    EXPECT_EQ(SoundLabeler::faintLabel(tenWindows({{"Keys", 3, 0.3}, {"Humming", 3, 0.3}})), QStringLiteral("Humming"));
    EXPECT_EQ(SoundLabeler::faintLabel(tenWindows({{"Keys", 4, 0.3}, {"Humming", 3, 0.3}})), QStringLiteral("Keys"));
}

// Alphabetical order would give Guitar and Claps in the two ties, so these cases show that the
// label order decides.
TEST(SoundLabelRules, DominantStyleBreaksTiesByTheLabelOrder)
{
    EXPECT_EQ(dominantStyle({{"Guitar", 5}, {"Vocals", 5}}), QStringLiteral("Vocals"));
    EXPECT_EQ(dominantStyle({{"Bass", 6}, {"Vocals", 5}}), QStringLiteral("Bass"));
    EXPECT_EQ(dominantStyle({{"Keys", 3}, {"Claps", 3}}), QStringLiteral("Keys"));
    EXPECT_EQ(dominantStyle({}), std::nullopt);
}

// Only the means are filled in; the shares and the faint label stay empty because these cases turn
// on the means alone.
StyleSound means(QMap<QString, double> mean) { return StyleSound{std::move(mean), {}, std::nullopt}; }

TEST(SoundLabelRules, GuitarRule)
{
    struct Case
    {
        const char *name;
        QStringList labels;
        std::optional<StyleSound> style;
        QStringList expected;
    };
    // Here k is the keyboard's mean. With a piano at 0.5, Guitar needs 1.5 x 0.5 = 0.75 to stay
    // beside Keys, and Bass needs 0.75 x 0.5 = 0.375. These numbers are exact in binary, so the
    // cases on the limit do not hang on rounding. In the last case Guitar would need 0.9 and has
    // 0.2, so both its entries go.
    const Case cases[] = {
        {"no keys, no change", {"Guitar", "Bass"}, means({{"piano", 0.9}}), {"Guitar", "Bass"}},
        {"no profile, no change", {"Keys", "Guitar"}, std::nullopt, {"Keys", "Guitar"}},
        {"no keyboard means keep both", {"Keys", "Guitar", "Bass"}, means({{"guitar", 0.1}}), {"Keys", "Guitar", "Bass"}},
        {"guitar at exactly 1.5 k stays", {"Keys", "Guitar"}, means({{"piano", 0.5}, {"guitar", 0.75}}),
         {"Keys", "Guitar"}},
        {"guitar just under 1.5 k goes", {"Keys", "Guitar"}, means({{"piano", 0.5}, {"guitar", 0.74}}), {"Keys"}},
        {"bass at exactly 0.75 k stays", {"Keys", "Bass"}, means({{"piano", 0.5}, {"bass_guitar", 0.375}}),
         {"Keys", "Bass"}},
        {"double bass counts as bass", {"Bass", "Keys"}, means({{"piano", 0.5}, {"double_bass", 0.4}}),
         {"Bass", "Keys"}},
        {"other labels keep their order", {"Humming", "Guitar", "Keys", "Guitar"},
         means({{"electric_piano", 0.6}, {"guitar_strum", 0.2}}), {"Humming", "Keys"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyGuitarRule(c.labels, c.style), c.expected) << c.name;
    EXPECT_TRUE(soundLabelRulesSelfCheck());
}

} // namespace
} // namespace vellory
