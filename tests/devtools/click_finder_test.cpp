// The click finder on synthetic 48 kHz sound whose clicks we placed, and its readers on
// files we wrote.
#include "devtools/diagnostics/click_finder.h"
#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cmath>

namespace vellory {
namespace {

using ClickFinder::Found;

// The steepest step between neighbouring samples is about amplitude * 2 * pi * hz / 48000, so the
// defaults give 0.4 * 0.0288 = 0.0115. The ratios expected below rest on that number.
std::vector<float> sine(size_t count, double amplitude = 0.4, double hz = 220)
{
    std::vector<float> x(count);
    for (size_t j = 0; j < count; ++j)
        x[j] = float(amplitude * std::sin(double(j) * 2.0 * M_PI * hz / 48000.0));
    return x;
}

// The example signals: a sine cut to silence, or faded over 240 samples, at 24011.
std::vector<float> cutSignal(bool fade)
{
    std::vector<float> x(48000);
    for (int j = 0; j < 48000; ++j) {
        const float s = float(0.4 * std::sin(j * 2.0 * M_PI * 220.0 / 48000.0));
        // The fade still has full gain at sample 24011 and reaches zero 240 samples (5 ms) later,
        // so no single sample drops far. The cut goes from full gain to zero between 24010 and
        // 24011.
        const double gain = j < 24011 ? 1.0 : fade ? std::max(1.0 - (j - 24011) / 240.0, 0.0) : 0.0;
        x[size_t(j)] = float(gain * s);
    }
    return x;
}

// Events are in seconds: the default 0.5 is sample 24000, 11 samples before the edit in cutSignal.
// Without names a line uses the word "event".
Found findOne(const std::vector<float> &x, std::vector<double> events = {0.5}, QStringList names = {})
{
    return ClickFinder::find({{0.0, x}}, events, names, 48000, 0.004f);
}

TEST(ClickFinder, TheExamplesGiveTheirKnownAnswers)
{
    const Found cut = findOne(cutSignal(false));
    EXPECT_EQ(cut.clicks, 1);
    EXPECT_EQ(cut.cuts, 1);
    // The last sample before the cut is 0.4 * sin(0.288) = 0.1136. Its fall to zero, set against
    // the sine's own step of 0.0115, gives 9.86.
    EXPECT_NEAR(cut.worstAtEvents, 9.86, 0.01);
    EXPECT_TRUE(cut.inSound.empty());
    ASSERT_EQ(cut.shapes.size(), 1);
    // The edit lies 11 samples, 0.23 ms, after the event and prints as 0 ms. The list holds six
    // samples before the cut and seven from it on.
    EXPECT_EQ(cut.shapes[0], "CUT 0 ms after a event, ratio 9.9, quiet 0 ms before and 40 ms after: "
                             "[0.057 0.069 0.080 0.091 0.103 0.114 0.000 0.000 0.000 0.000 0.000 0.000 0.000]");

    const Found fade = findOne(cutSignal(true));
    EXPECT_EQ(fade.clicks, 0);
    EXPECT_EQ(fade.cuts, 0);
    EXPECT_NEAR(fade.worstAtEvents, 1.0, 0.1);
    EXPECT_TRUE(ClickFinder::examples());
}

TEST(ClickFinder, ShortFlatAndEventlessSoundGiveNothingNearEvents)
{
    struct Case
    {
        const char *what;
        std::vector<float> samples;
        std::vector<double> events;
        bool anythingElsewhere;
    };
    std::vector<float> flat(48000, 0.25f);
    const Case cases[] = {
        {"4800 samples are too few", sine(4800), {0.05}, false},
        {"a constant signal has no step", flat, {0.5}, false},
        {"no events: every loud step is elsewhere", cutSignal(false), {}, true},
    };
    for (const Case &c : cases) {
        const Found found = findOne(c.samples, c.events);
        EXPECT_EQ(found.events, int(c.events.size())) << c.what;
        EXPECT_EQ(found.clicks, 0) << c.what;
        EXPECT_EQ(found.cuts, 0) << c.what;
        EXPECT_EQ(found.worstAtEvents, 0) << c.what;
        // With no events the same cut that gave 9.86 above has to show up in worstElsewhere, while
        // worstAtEvents stays 0.
        EXPECT_EQ(found.worstElsewhere > 0, c.anythingElsewhere) << c.what;
    }
    EXPECT_GT(findOne(sine(4801), {0.05}).worstAtEvents, 0) << "one sample more and the analysis runs";
}

// Silence with one jump at `at` seconds (from 0 to `height` and back a sample later).
std::vector<float> jumpAt(double at, float height = 0.2f, size_t count = 96000)
{
    std::vector<float> x(count, 0.0f);
    // 1.0 - 0.025 is not exact in binary, so truncating could land one sample early; rounding
    // gives 46800. The index is not checked: `at` must stay below count / 48000, which is 2 s by
    // default.
    const size_t j = size_t(std::llround(at * 48000));
    x[j] = height;
    return x;
}

TEST(ClickFinder, AStepIsNearAnEventFrom30MsBeforeTo120MsAfter)
{
    struct Case
    {
        double offsetMs; // the step's time less the event's
        bool near;
    };
    // The offsets straddle each limit by 5 ms (-35 and -25, 115 and 125); the exact limits are not
    // tested.
    const Case cases[] = {{-25, true}, {-35, false}, {0, true}, {115, true}, {125, false}};
    for (const Case &c : cases) {
        const Found found = findOne(jumpAt(1.0 + c.offsetMs / 1000.0), {1.0});
        EXPECT_EQ(found.clicks == 1, c.near) << c.offsetMs;
        EXPECT_EQ(found.worstElsewhere > 0, !c.near) << c.offsetMs;
    }
}

TEST(ClickFinder, ARatioOfExactlyTwoIsNoClick)
{
    // 0.008f is exactly twice 0.004f, so the comparison with 2 has to be strict; 0.0081 / 0.004 =
    // 2.025 is the first click.
    for (const auto &[height, click] : {std::pair{0.008f, false}, std::pair{0.0081f, true}}) {
        std::vector<float> x = jumpAt(1.0, height);
        x[size_t(48000 * 1.02)] = 0.004f; // the loudest step around, 20 ms on
        const Found found = findOne(x, {1.0});
        EXPECT_EQ(found.clicks == 1, click) << height;
    }
}

TEST(ClickFinder, LinesNameTheLatestEventAndStopAtSix)
{
    // Two events 50 ms apart and a click 10 ms after the second.
    const Found named = findOne(jumpAt(1.06), {1.0, 1.05}, {"start", "seek"});
    // The click is within 120 ms of both events, 60 ms after one and 10 ms after the other, yet it
    // is counted once.
    ASSERT_EQ(named.shapes.size(), 1);
    EXPECT_TRUE(named.shapes[0].startsWith("CUT 10 ms after a seek, ratio ")) << named.shapes[0].toStdString();

    // Seven clicks near seven events: all counted, six lines.
    std::vector<float> x(48000 * 9, 0.0f);
    std::vector<double> events;
    for (int k = 1; k <= 7; ++k) {
        events.push_back(k);
        // 100 samples are about 2 ms. The events lie 1 s apart, so their windows do not overlap
        // and each click belongs to one event.
        x[size_t(48000 * k + 100)] = 0.3f;
    }
    const Found seven = findOne(x, events);
    EXPECT_EQ(seven.clicks, 7);
    EXPECT_EQ(seven.cuts, 7);
    EXPECT_EQ(seven.shapes.size(), 6);
}

TEST(ClickFinder, QuietSidesDecideCutsAndClicksInSound)
{
    // A step inside a sine: a click in sound with its 33-sample snippet.
    std::vector<float> inSound = sine(96000);
    // The offset stays on to the end, so there is one step of about 0.31 against the sine's
    // 0.0115, a ratio near 27, with sound on both sides of it.
    for (size_t j = 48010; j < 96000; ++j)
        inSound[j] += 0.3f;
    const Found sound = findOne(inSound, {1.0});
    EXPECT_EQ(sound.clicks, 1);
    EXPECT_EQ(sound.cuts, 0);
    ASSERT_EQ(sound.inSound.size(), 1u);
    EXPECT_EQ(sound.inSound[0].size(), 33u);
    EXPECT_GT(sound.worstInSound, 2);

    // 30 quiet samples before the step: a cut, "0 ms" of quiet before.
    std::vector<float> afterQuiet(96000, 0.001f);
    const size_t step = 48000;
    // This clears 31 samples, about 0.65 ms, which prints as 0 ms. The level of 0.001 before them
    // is enough to end the quiet stretch.
    for (size_t j = step - 31; j < step; ++j)
        afterQuiet[j] = 0.0f;
    for (size_t j = step; j < afterQuiet.size(); ++j)
        afterQuiet[j] = 0.35f;
    const Found cut = findOne(afterQuiet, {1.0});
    EXPECT_EQ(cut.clicks, 1);
    // One quiet side is enough for a cut: here the sound goes on at 0.35 right after the step.
    EXPECT_EQ(cut.cuts, 1);
    ASSERT_EQ(cut.shapes.size(), 1);
    EXPECT_NE(cut.shapes[0].indexOf("quiet 0 ms before and 0 ms after"), -1) << cut.shapes[0].toStdString();

    // At position 10 a click in sound has no snippet; in the last 12 samples there is no
    // side after, so the click is a cut.
    std::vector<float> edges(9600, 0.6f);
    for (size_t j = 0; j < 10; ++j)
        edges[j] = 0.3f;
    for (size_t j = 9595; j < edges.size(); ++j)
        edges[j] = 0.9f;
    // The steps at samples 10 and 9595 lie 0.2 ms after the first event and 0.1 ms before the
    // second, which is the very end of the 9600 samples.
    const Found edge = findOne(edges, {0.0, 0.2});
    EXPECT_EQ(edge.clicks, 2);
    EXPECT_EQ(edge.cuts, 1);
    EXPECT_TRUE(edge.inSound.empty());
    EXPECT_GT(edge.worstInSound, 2);
}

TEST(ClickFinder, PeakMagnitudeClampsItsRange)
{
    const std::vector<float> x{0.1f, -0.5f, 0.2f};
    // Both ends of the range are inclusive: -5 to 1 becomes 0 to 1 and finds the -0.5 at index 1.
    // A range that starts past the last sample has no peak, which is told apart from a peak of 0.
    EXPECT_EQ(ClickFinder::peakMagnitude(-5, 1, x), 0.5f);
    EXPECT_EQ(ClickFinder::peakMagnitude(2, 99, x), 0.2f);
    EXPECT_EQ(ClickFinder::peakMagnitude(5, 99, x), std::nullopt);
}

TEST(ClickFinder, BestMatchFindsAPieceAndNeverSilence)
{
    const std::vector<float> signal = sine(4000, 0.4, 333);
    const std::vector<float> piece(signal.begin() + 1000, signal.begin() + 1033);
    EXPECT_NEAR(ClickFinder::bestMatch(piece, signal), 1.0, 1e-4);
    EXPECT_EQ(ClickFinder::bestMatch({0.1f, 0.2f, 0.3f, 0.4f}, signal), 0) << "four samples";
    EXPECT_EQ(ClickFinder::bestMatch(signal, signal), 0) << "as long as the signal";
    EXPECT_EQ(ClickFinder::bestMatch(piece, std::vector<float>(4000, 0.0f)), 0) << "silence is skipped";
}

class ClickFinderFiles : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(folder).filePath(name); }
    QString folder = fixtures::freshFolder();
};

TEST_F(ClickFinderFiles, ReadersTakeChannelZeroAndGiveNeutralValuesOnFailure)
{
    ASSERT_TRUE(fixtures::writeTone(path("a.wav"), 440, 1.0, 44100));
    const std::vector<float> at48 = ClickFinder::samples48k(path("a.wav"));
    // One second at 44100 Hz is resampled to about 48000 samples; the tolerance is 1 ms.
    EXPECT_NEAR(double(at48.size()), 48000, 48);

    ASSERT_TRUE(fixtures::writeSamples(path("short.wav"), fixtures::sineCount(440, 4800, 48000), 48000));
    ASSERT_TRUE(fixtures::writeSamples(path("long.wav"), fixtures::sineCount(440, 4801, 48000), 48000));
    EXPECT_EQ(ClickFinder::worstOneSided(path("short.wav")), 0);
    EXPECT_GT(ClickFinder::worstOneSided(path("long.wav")), 0);

    EXPECT_EQ(ClickFinder::splitReadDifference(path("a.wav"), 1000, 4000), 0.0f) << "a wav reads exactly";
    EXPECT_EQ(ClickFinder::splitReadDifference(path("a.wav"), 1000, 0), 0.0f);
    EXPECT_EQ(ClickFinder::splitReadDifference(path("a.wav"), 40000, 4000), std::nullopt) << "runs past the end";

    ASSERT_TRUE(fixtures::convertAudio(path("a.wav"), path("a.m4a")));
    // Both reads decode the same m4a, so what the encoding lost against the wav does not enter the
    // difference.
    const std::optional<float> m4a = ClickFinder::splitReadDifference(path("a.m4a"), 8000, 8000);
    ASSERT_TRUE(m4a.has_value());
    EXPECT_LT(*m4a, 0.01f) << "a read from a position of an m4a matches the whole read";

    ASSERT_TRUE(fixtures::writeTextFile(path("text.wav")));
    for (const QString &bad : {path("text.wav"), path("missing.wav")}) {
        // This 0 is also the answer for a readable file of 4800 samples, so it does not tell a
        // failure from a short sound; splitReadDifference does, with nullopt.
        EXPECT_EQ(ClickFinder::worstOneSided(bad), 0);
        EXPECT_TRUE(ClickFinder::samples48k(bad).empty());
        EXPECT_EQ(ClickFinder::splitReadDifference(bad, 0, 10), std::nullopt);
    }
}

} // namespace
} // namespace vellory
