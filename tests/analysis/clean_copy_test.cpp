#include "analysis/stems/clean_copy.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <random>

namespace vellory {
namespace {

using fixtures::WavSamples;

std::vector<float> tone(double frequency, size_t count, double amplitude)
{
    return fixtures::sineCount(frequency, count, 44100, amplitude);
}

CleanCopy::Measure measured(const std::vector<float> &samples)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("take.wav");
    EXPECT_TRUE(fixtures::writeWav(path, samples, 44100, 1, WavSamples::Float32));
    auto m = CleanCopy::measure(path, 44100);
    EXPECT_TRUE(m.ok()) << m.error().toStdString();
    return m ? *m : CleanCopy::Measure{};
}

// Frame powers of steady noise at -60 dB with louder frames at the given indices.
std::vector<float> noiseFrames(size_t count, std::initializer_list<size_t> loud)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> jitter(0.9f, 1.1f);
    std::vector<float> frames(count);
    for (float &f : frames)
        f = 1e-6f * jitter(rng);
    for (size_t i : loud)
        frames[i] = 1e-4f; // 20 dB up
    return frames;
}

std::vector<size_t> openFrames(const std::vector<float> &gate)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < gate.size(); ++i) {
        EXPECT_TRUE(gate[i] == 1.0f || gate[i] == CleanCopy::kClosed);
        if (gate[i] == 1.0f)
            open.push_back(i);
    }
    return open;
}

std::vector<size_t> range(size_t from, size_t to)
{
    std::vector<size_t> r;
    for (size_t i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

std::vector<size_t> openAt(std::initializer_list<std::vector<size_t>> stretches)
{
    std::vector<size_t> all;
    for (const std::vector<size_t> &s : stretches)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Frames in runs of (count, level in dB under 0.01), each frame a little off its run's level as
// sound is.
std::vector<float> levelFrames(std::initializer_list<std::pair<size_t, double>> runs)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> jitter(0.7f, 1.3f);
    std::vector<float> frames;
    for (const auto &[count, db] : runs)
        for (size_t i = 0; i < count; ++i)
            frames.push_back(float(0.01 * std::pow(10.0, db / 10)) * jitter(rng));
    return frames;
}

TEST(CleanCopyMeasure, DigitalSilenceIsQuietEverywhere)
{
    const CleanCopy::Measure m = measured(std::vector<float>(44100, 0.0f));
    EXPECT_EQ(m.samples, 44100);
    EXPECT_EQ(m.loudness, -70);
    EXPECT_EQ(m.rawFloor, -100);
    EXPECT_EQ(m.clipped, 0);
    EXPECT_EQ(m.frames.size(), 100u);
    EXPECT_TRUE(openFrames(CleanCopy::gate(m.frames)).empty());
}

TEST(CleanCopyMeasure, LoudnessOfAToneFollowsTheStandardsCalibration)
{
    // A 997 Hz sine at full scale reads -3.01 LUFS; the 80 Hz high-pass leaves it alone.
    for (double amplitude : {0.5, 0.1, 0.01}) {
        const CleanCopy::Measure m = measured(tone(997, 44100 * 3, amplitude));
        EXPECT_NEAR(m.loudness, 20 * std::log10(amplitude) - 3.01, 0.1) << amplitude;
        // Raw 50 ms blocks of a steady tone all sit at its mean square.
        EXPECT_NEAR(m.rawFloor, 10 * std::log10(amplitude * amplitude / 2), 0.1) << amplitude;
    }
}

TEST(CleanCopyMeasure, APartialLastBlockCountsOnlyWhenOverHalfABlock)
{
    // 0.35 s: three whole 100 ms blocks, then 2205 samples, exactly half a block: dropped, so a loud
    // ending does not move the loudness. One sample more and it counts.
    struct Case
    {
        size_t loudSamples;
        bool counted;
    };
    for (const Case c : {Case{2205, false}, Case{2206, true}}) {
        std::vector<float> s = tone(997, 13230, 0.01);
        const std::vector<float> loud = tone(997, c.loudSamples, 0.9);
        s.insert(s.end(), loud.begin(), loud.end());
        const CleanCopy::Measure m = measured(s);
        const double quiet = 20 * std::log10(0.01) - 3.01;
        if (c.counted)
            EXPECT_GT(m.loudness, quiet + 10) << c.loudSamples;
        else
            EXPECT_NEAR(m.loudness, quiet, 0.5) << c.loudSamples;
    }
}

TEST(CleanCopyMeasure, ClippedShareCountsSamplesFromNineNineNineUp)
{
    struct Case
    {
        float level;
        double share;
    };
    for (const Case c : {Case{1.0f, 1.0}, Case{0.999f, 1.0}, Case{0.9989f, 0.0}}) {
        std::vector<float> square(4410);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 50) % 2 ? c.level : -c.level;
        EXPECT_DOUBLE_EQ(measured(square).clipped, c.share) << c.level;
    }
}

TEST(CleanCopyMeasure, FramesAreTheHighPassedPowerOfEvery441Samples)
{
    // 1000 samples: two whole frames and a last one of 118 samples.
    const CleanCopy::Measure m = measured(tone(1000, 1000, 0.5));
    ASSERT_EQ(m.frames.size(), 3u);
    EXPECT_NEAR(m.frames[1], 0.125, 0.01);
    EXPECT_NEAR(m.frames[2], 0.125, 0.02);
}

TEST(CleanCopyMeasure, UnreadableRecordingsFail)
{
    const QString folder = fixtures::freshFolder();
    const QString text = QDir(folder).filePath("note.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(text));
    for (const QString &path : {text, QDir(folder).filePath("missing.wav")}) {
        auto m = CleanCopy::measure(path, 44100);
        ASSERT_FALSE(m.ok()) << path.toStdString();
        EXPECT_TRUE(m.kind() == ErrorKind::noAudio || m.kind() == ErrorKind::readFailed) << m.error().toStdString();
    }
}

TEST(CleanCopyGate, OpensLoudFramesWithHoldAndLeadIn)
{
    struct Case
    {
        const char *name;
        std::vector<float> frames;
        std::vector<size_t> open;
    };
    const Case cases[] = {
        {"steady tone", std::vector<float>(200, 0.1f), {}},
        {"one loud frame", noiseFrames(100, {20}), range(18, 35)},
        {"two loud frames 40 apart", noiseFrames(120, {20, 60}), openAt({range(18, 35), range(58, 75)})},
        {"loud first frame", noiseFrames(50, {0}), range(0, 15)},
        {"nothing", {}, {}},
        // A memo played through: a quieter passage 10 dB down is the music's, not a pause.
        {"music with a quieter passage", levelFrames({{80, 0}, {60, -10}, {60, 0}}), range(0, 199)},
        // The room's noise 40 dB under the music between two passages closes after the hold.
        {"music, a pause, music", levelFrames({{60, 0}, {100, -40}, {40, 0}}), openAt({range(0, 74), range(158, 199)})},
    };
    for (const Case &c : cases) {
        const std::vector<float> gate = CleanCopy::gate(c.frames);
        EXPECT_EQ(gate.size(), c.frames.size()) << c.name;
        EXPECT_EQ(openFrames(gate), c.open) << c.name;
    }
}

TEST(CleanCopyLevels, TheLoudnessShelfIsTheStandardsAt48kHz)
{
    const Biquad shelf = CleanCopy::loudnessShelf(48000);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-12);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-12);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-12);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-12);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-12);
    const Biquad high = CleanCopy::loudnessHighPass(48000);
    EXPECT_NEAR(high.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR(high.a2, 0.99007225036621, 1e-9);
}

TEST(CleanCopyLevels, GatedLoudnessAndNoiseFloor)
{
    const double p = std::pow(10.0, (-20 + 0.691) / 10); // a block power of exactly -20 LUFS
    EXPECT_EQ(CleanCopy::gatedLoudness({}), -70);
    EXPECT_NEAR(CleanCopy::gatedLoudness(std::vector<double>{p, p}), -20, 1e-9);
    EXPECT_EQ(CleanCopy::gatedLoudness(std::vector<double>{0, 0}), -70);
    EXPECT_EQ(CleanCopy::gatedLoudness(std::vector<double>(10, 1e-9)), -70) << "under the absolute gate";
    // Ten 100 ms blocks at -20 and ten 30 dB down: of the 400 ms gating blocks, the quiet ones fall
    // under the relative gate; the loud ones and the three across the change stay.
    std::vector<double> mixed(10, p);
    mixed.insert(mixed.end(), 10, p / 1000);
    const double q = 0.001;
    const double kept = (7 + (3 + q) / 4 + (2 + 2 * q) / 4 + (1 + 3 * q) / 4) / 10;
    EXPECT_NEAR(CleanCopy::gatedLoudness(mixed), -20 + 10 * std::log10(kept), 1e-9);

    EXPECT_EQ(CleanCopy::noiseFloor(std::vector<double>{1e-11, 0}), -100);
    std::vector<double> powers;
    for (int db = -80; db < -60; ++db)
        powers.push_back(std::pow(10.0, db / 10.0));
    // 20 values: index (19 × 0.1) = 1 from the bottom.
    EXPECT_NEAR(CleanCopy::noiseFloor(powers), -79, 1e-9);
}

} // namespace
} // namespace vellory
