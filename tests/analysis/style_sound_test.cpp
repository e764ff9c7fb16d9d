/*
 * Checks the path from raw sound sums to a style's label: sums and hits over a number of windows
 * become a profile of means and shares, and the label is read from the shares unless something
 * stronger decides it. The tracked sounds tie the two ends together, since a sound left out of the
 * profile can't name a style. The last test takes profiles through JSON and back, where an absent
 * faint label and an empty one must stay different.
 */
#include "analysis/listening/style_sound.h"
#include "analysis/listening/sound_label_rules.h"
#include "store/json_codec.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(StyleSound, ProfilesAreMeansAndSharesInThousandths)
{
    struct Case
    {
        const char *name;
        QMap<QString, double> sums;
        QMap<QString, int> hits;
        int windows;
        StyleSound expected;
    };
    // Values are divided by the windows, rounded to thousandths and only then held against 0.01.
    // So 0.096 over 10 windows is 0.0096, rounds to 0.010 and stays, while 0.094 gives 0.009 and
    // goes. With no windows there is nothing to divide by, and the profile is empty whatever the
    // sums.
    const Case cases[] = {
        {"no windows", {{"speech", 3}}, {{"speech", 3}}, 0, {}},
        {"means and shares", {{"speech", 5.0}, {"guitar", 1.0}}, {{"speech", 4}}, 10,
         {{{"speech", 0.5}, {"guitar", 0.1}}, {{"speech", 0.4}}, std::nullopt}},
        {"0.004 per window is left out", {{"piano", 0.04}}, {}, 10, {}},
        {"0.0096 rounds up to 0.01", {{"piano", 0.096}}, {}, 10, {{{"piano", 0.01}}, {}, std::nullopt}},
        {"0.0094 becomes 0.009 and is left out", {{"piano", 0.094}}, {}, 10, {}},
        {"a tenth of the windows", {{"drum", 0.9}}, {{"drum", 1}}, 10,
         {{{"drum", 0.09}}, {{"drum", 0.1}}, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StyleSound::make(c.sums, c.hits, c.windows), c.expected) << c.name;
}

TEST(StyleSound, TracksTheSoundsTheLabelsAndTheGuitarRuleRead)
{
    const QSet<QString> &tracked = StyleSound::trackedIdentifiers();
    // The labels are looked up by identifier, where a repeated one collapses into a single entry,
    // so the two sizes differ as soon as the list repeats itself.
    EXPECT_EQ(styleLabels().size(), styleLabelList().size()) << "an identifier listed twice";
    // The fallback label names a sound by its share in the profile: each label it can
    // give needs a tracked sound, or it could never be read.
    for (const char *label : {"Bass", "Guitar", "Vocals", "Humming", "Whistling", "Talking", "Keys", "Perc", "Beat"}) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(std::any_of(tracked.cbegin(), tracked.cend(),
                                [label](const QString &id) { return soundLabel(id) == QString::fromLatin1(label); }));
    }
    // The guitar rule weighs keys against guitar and bass by their means in the profile.
    for (const char *id : {"piano", "keyboard_musical", "electric_piano", "guitar", "acoustic_guitar", "electric_guitar",
                           "guitar_strum", "bass_guitar", "double_bass"})
        EXPECT_TRUE(tracked.contains(QString::fromLatin1(id))) << id;
    // Sounds that are no part of a style stay out.
    for (const char *id : {"dog", "typing", "rain", "laughter", "silence"})
        EXPECT_FALSE(tracked.contains(QString::fromLatin1(id))) << id;
}

TEST(StyleSound, StrongestValue)
{
    // A name with no value is passed over, and no names at all give 0.
    EXPECT_DOUBLE_EQ(strongestValue({"guitar", "piano"}, {{"piano", 0.4}}), 0.4);
    EXPECT_DOUBLE_EQ(strongestValue({}, {{"piano", 0.4}}), 0.0);
}

TEST(StyleSound, FallbackLabel)
{
    using Means = std::optional<QMap<QString, double>>;
    // A profile that exists but holds no means. The cases below get their labels from the shares
    // even so, while nullopt stands for no profile at all.
    const Means present = QMap<QString, double>{};
    struct Case
    {
        const char *name;
        Means mean;
        QMap<QString, double> share;
        std::optional<QString> faint;
        bool quiet;
        QString expected;
    };
    // The order of the cases follows the order of precedence: quiet beats a faint label, and a
    // faint label beats the shares. An empty faint label still counts, giving "Music" though
    // guitar has 0.5. On a tie "bass_guitar" sorts before "guitar", hence "Bass".
    const Case cases[] = {
        {"quiet first", present, {{"guitar", 0.9}}, QString("Keys"), true, "Quiet"},
        {"no profile", std::nullopt, {}, std::nullopt, false, "Music"},
        {"faint label", present, {{"guitar", 0.5}}, QString("Keys"), false, "Keys"},
        {"empty faint label", present, {{"guitar", 0.5}}, QString(), false, "Music"},
        {"equal shares sort by name", present, {{"bass_guitar", 0.3}, {"guitar", 0.3}}, std::nullopt, false, "Bass"},
        {"below a fifth", present, {{"speech", 0.19}}, std::nullopt, false, "Music"},
        {"unlabelled sounds", present, {{"orchestra", 0.9}, {"music", 0.95}}, std::nullopt, false, "Music"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styleFallbackLabel(c.mean, c.share, c.faint, c.quiet), c.expected) << c.name;
    EXPECT_TRUE(styleLabelSelfCheck());
}

TEST(StyleSound, JsonLeavesAnAbsentFaintOut)
{
    const StyleSound profile{{{"speech", 0.5}}, {{"speech", 0.4}}, std::nullopt};
    const auto json = toJson(profile);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->toObject().keys(), (QStringList{"mean", "share"}));
    EXPECT_EQ(fromJson<StyleSound>(*json).value(), profile);

    // The empty label has to survive the round trip as present: it gives "Music" outright, where
    // an absent one lets the shares decide.
    StyleSound faint = profile;
    faint.faint = QString();
    EXPECT_EQ(fromJson<StyleSound>(toJson(faint).value()).value(), faint);
    EXPECT_FALSE(fromJson<StyleSound>(QJsonObject{{"mean", QJsonObject{}}}).ok()) << "share is required";
}

} // namespace
} // namespace vellory
