// The colour rules: contrast lift to 4.5:1, accents and washes, song colours, the ink floor.
#include "design_test_support.h"

#include "songs/song_colour.h"
#include "ui/design/tokens/accent_choice.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"

namespace vellory {
namespace {

using test::near;

// The grounds that text and accents must read on. They are the values ThemePalette below expects
// of paper in light, then paper, card and panel in dark, so a change to the theme has to be made
// here too.
const QColor kCream = srgb(0xF5EEDD);
const QColor kNavyPage = srgb(0x0E1430);
const QColor kNavyCard = srgb(0x151F49);
const QColor kNavyPanel = srgb(0x1B265B);

// Compares 8-bit channels, alpha included, after turning both into RGB, so two colours that differ
// only in how QColor stores them count as equal.
bool sameBytes(const QColor &a, const QColor &b) { return a.toRgb().rgba() == b.toRgb().rgba(); }

TEST(ReadableColour, MeasuresLuminanceAndContrastTheWcagWay)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(QColor()), 0.0); // not a colour
    // Contrast is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21,
    // the largest ratio there is.
    EXPECT_NEAR(contrastRatio(QColor(Qt::black), QColor(Qt::white)), 21.0, 1e-9);
    // (35, 64, 255) on cream, worked by hand: 0.1124 against 0.8578.
    EXPECT_NEAR(relativeLuminance(srgb(0x2340FF)), 0.1124, 5e-4);
    EXPECT_NEAR(relativeLuminance(kCream), 0.8578, 5e-4);
    // From the two luminances above: (0.8578 + 0.05) / (0.1124 + 0.05) is about 5.59.
    EXPECT_NEAR(contrastRatio(srgb(0x2340FF), kCream), 5.589, 0.005);
}

// The reference, not the colour, picks the direction: a light ground sends the colour toward
// black, and a ground of luminance 0.5 or less sends it toward white.
TEST(ReadableColour, LiftsOrDeepensUntilTheRatioHolds)
{
    struct Case
    {
        const char *name;
        QColor colour;
        QColor reference;
        bool deeper; // toward black
    };
    const Case cases[] = {
        {"red on cream goes deeper", srgb(0xD7263D), kCream, true},
        {"grey on white goes deeper", QColor(150, 150, 150), Qt::white, true},
        {"red on navy goes lighter", srgb(0xD7263D), kNavyPanel, false},
        {"grey on a reference of luminance 0.5 or less goes lighter", QColor(110, 110, 110), QColor(100, 100, 100), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor out = readableColour(c.colour, 4.5, c.reference);
        EXPECT_GE(contrastRatio(out, c.reference), 4.5);
        // The ratio alone could be met from either side, so the direction is checked separately.
        if (c.deeper) {
            EXPECT_LT(relativeLuminance(out), relativeLuminance(c.colour));
        } else {
            EXPECT_GT(relativeLuminance(out), relativeLuminance(c.colour));
        }
    }
    // Already readable: returned as it is.
    EXPECT_TRUE(sameBytes(readableColour(srgb(0x2340FF), 4.5, kCream), srgb(0x2340FF)));
}

// Since 21 is the most that two colours can reach, a ratio of 30 forces the search to its end and
// shows that it stops instead of running on.
TEST(ReadableColour, GivesUpFullyBlackOrWhiteAfterTwentyFiveSteps)
{
    // No colour reads at 30:1 on anything; the last candidate is the pure end colour.
    EXPECT_TRUE(sameBytes(readableColour(QColor(200, 30, 30), 30, Qt::white), QColor(Qt::black)));
    EXPECT_TRUE(sameBytes(readableColour(QColor(200, 30, 30), 30, Qt::black), QColor(Qt::white)));
}

TEST(ReadableColour, MixesEachComponentTheGivenFraction)
{
    // A quarter of the way from the first colour to the second: 0 + 25, 100 + 25 and 200 - 50.
    const QColor mixed = mixColours(QColor(0, 100, 200), QColor(100, 200, 0), 0.25);
    EXPECT_EQ(mixed.red(), 25);
    EXPECT_EQ(mixed.green(), 125);
    EXPECT_EQ(mixed.blue(), 150);
}

// The unchanged flag works both ways: blue, pink and purple must come back byte for byte, and the
// other three must differ from their base.
TEST(AccentColours, LightAccentsReadOnCreamAndOnlyRedOrangeGreenAreDeepened)
{
    struct Case
    {
        AccentChoice choice;
        bool unchanged;
    };
    const Case cases[] = {{AccentChoice::blue, true},    {AccentChoice::red, false},  {AccentChoice::orange, false},
                          {AccentChoice::green, false},  {AccentChoice::pink, true},  {AccentChoice::purple, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(storedText(c.choice).toStdString());
        // The first argument is false for light and true for dark, as in the wash functions.
        const QColor accent = accentColour(false, c.choice);
        EXPECT_GE(contrastRatio(accent, kCream), 4.5);
        EXPECT_EQ(sameBytes(accent, accentLightBase(c.choice)), c.unchanged);
        if (!c.unchanged) {
            EXPECT_LT(relativeLuminance(accent), relativeLuminance(accentLightBase(c.choice)));
        }
        EXPECT_TRUE(sameBytes(accentColour(false, c.choice), accent)); // the same every time
    }
}

TEST(AccentColours, DarkAccentsAreLiftedAndReadOnEveryNavy)
{
    for (AccentChoice choice : allAccentChoices()) {
        SCOPED_TRACE(storedText(choice).toStdString());
        const QColor accent = accentColour(true, choice);
        EXPECT_GT(relativeLuminance(accent), relativeLuminance(accentDarkBase(choice)));
        // The panel is the lightest of the three navies and so the hardest for a light accent to
        // read on, but each is checked.
        for (const QColor &navy : {kNavyPage, kNavyCard, kNavyPanel})
            EXPECT_GE(contrastRatio(accent, navy), 4.5);
    }
}

TEST(AccentColours, WashesAreFixedForBlueAndMixedForTheRest)
{
    // Blue's washes are fixed values, so they do not follow from mixing as the others below do.
    EXPECT_TRUE(sameBytes(accentWash(false, AccentChoice::blue), QColor(201, 211, 255)));
    EXPECT_TRUE(sameBytes(accentWash(true, AccentChoice::blue), QColor(42, 53, 102)));
    for (AccentChoice choice : allAccentChoices()) {
        if (choice == AccentChoice::blue)
            continue;
        SCOPED_TRACE(storedText(choice).toStdString());
        const QColor light = accentWash(false, choice);
        EXPECT_FALSE(sameBytes(light, accentWash(false, AccentChoice::blue)));
        // The light wash starts from the base accent and goes 76 % toward white. The dark one
        // starts from the lifted accent and goes 70 % toward the page's navy. The tolerance of 1
        // covers rounding to bytes.
        EXPECT_TRUE(near(light, mixColours(accentLightBase(choice), Qt::white, 0.76), 1));
        EXPECT_TRUE(near(accentWash(true, choice), mixColours(accentColour(true, choice), kNavyPage, 0.7), 1));
        // A wash is pale on cream and dark on navy.
        EXPECT_GT(relativeLuminance(light), 0.5);
        EXPECT_LT(relativeLuminance(accentWash(true, choice)), 0.1);
    }
}

TEST(AccentChoices, StoredTextsTitlesAndOrder)
{
    QStringList texts, titles;
    for (AccentChoice choice : allAccentChoices()) {
        texts << storedText(choice);
        titles << title(choice);
    }
    // The order matters as well as the words, since allAccentChoices gives the order in which
    // choices are listed.
    EXPECT_EQ(texts, QStringList({"blue", "red", "orange", "green", "pink", "purple"}));
    EXPECT_EQ(titles, QStringList({"Blue", "Red", "Orange", "Green", "Pink", "Purple"}));
    // An unknown text gives no choice at all instead of a default, so the caller has to decide
    // what to fall back on.
    EXPECT_EQ(accentChoiceFromStoredText(QStringLiteral("teal")), std::nullopt);
}

TEST(SongColours, ReadableFormsAndWashes)
{
    // Yellow already reads on navy; blue already reads on cream.
    EXPECT_TRUE(sameBytes(songReadableColour(SongColour::yellow, true), QColor(224, 161, 0)));
    EXPECT_TRUE(sameBytes(songReadableColour(SongColour::blue, false), QColor(35, 64, 255)));
    // Blue is too dark for navy, so its dark form has to be lighter than the song colour itself.
    EXPECT_GT(relativeLuminance(songReadableColour(SongColour::blue, true)), relativeLuminance(srgb(0x2340FF)));
    for (SongColour colour : allSongColours()) {
        SCOPED_TRACE(storedText(colour).toStdString());
        EXPECT_GE(contrastRatio(songReadableColour(colour, false), kCream), 4.5);
        EXPECT_GE(contrastRatio(songReadableColour(colour, true), kNavyPage), 4.5);
        // Song washes run the other way from accent washes: they start at the page's colour and
        // take in 8 % of the song colour in light, 16 % in dark.
        EXPECT_TRUE(near(songWashColour(colour, false), mixColours(kCream, srgb(srgbValue(colour)), 0.08), 1));
        EXPECT_TRUE(near(songWashColour(colour, true), mixColours(kNavyPage, srgb(srgbValue(colour)), 0.16), 1));
    }
    const QColor yellowLight = songReadableColour(SongColour::yellow, false);
    EXPECT_LT(relativeLuminance(yellowLight), relativeLuminance(srgb(0xE0A100)));
}

TEST(InkColour, HasAFloorOfFiftySixPercentOnDarkPages)
{
    struct Case
    {
        double opacity;
        double lightAlpha;
        double darkAlpha;
    };
    // In dark the alpha is the larger of the opacity and 0.56, so 0.3 becomes 0.56 while 0.7
    // stays. In light the opacity is used as given, down to 0.
    const Case cases[] = {{0, 0, 0.56}, {0.3, 0.3, 0.56}, {0.56, 0.56, 0.56}, {0.7, 0.7, 0.7}, {1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opacity);
        const DynamicColour &ink = inkColour(c.opacity);
        EXPECT_NEAR(ink.light().alphaF(), c.lightAlpha, 1e-3);
        EXPECT_NEAR(ink.dark().alphaF(), c.darkAlpha, 1e-3);
        EXPECT_EQ(ink.light().rgb(), srgb(0x0E1430).rgb());
        EXPECT_EQ(ink.dark().rgb(), srgb(0xF5EEDD).rgb());
    }
    // One colour object per opacity, and nearly equal opacities are separate entries.
    EXPECT_EQ(&inkColour(0.5), &inkColour(0.5));
    // The lookup goes by the exact number, so opacities worked out by arithmetic can each add an
    // entry. Callers may rely on the address staying the same for an equal opacity.
    EXPECT_NE(&inkColour(0.5), &inkColour(0.50000001));
}

TEST(ThemePalette, LightAndDarkValues)
{
    struct Case
    {
        const char *name;
        // Held by reference, so the table looks at the theme's own colour objects and not at
        // copies.
        const DynamicColour &colour;
        unsigned light, dark;
    };
    const Case cases[] = {
        {"ink", Theme::ink, 0x0E1430, 0xF5EEDD},          {"paper", Theme::paper, 0xF5EEDD, 0x0E1430},
        {"card", Theme::card, 0xFBF7EC, 0x151F49},        {"buttonFill", Theme::buttonFill, 0xF5EEDD, 0x151F49},
        {"panel", Theme::panel, 0xF5EEDD, 0x1B265B},      {"raisedCard", Theme::raisedCard, 0xFBF7EC, 0x1B265B},
        {"shadowInk", Theme::shadowInk, 0x0E1430, 0x05081A}, {"danger", Theme::danger, 0xC0282E, 0xEF6469},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // rgb() carries an opaque alpha byte in front, as in 0xFF0E1430; the mask removes it so
        // the value compares with 0x0E1430.
        EXPECT_EQ(c.colour.resolve(false).rgb() & 0xFFFFFF, c.light);
        EXPECT_EQ(c.colour.resolve(true).rgb() & 0xFFFFFF, c.dark);
    }
}

} // namespace
} // namespace vellory
