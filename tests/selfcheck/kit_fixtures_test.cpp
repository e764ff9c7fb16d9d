// The checks' test recordings read back through the app's own decoder: lengths to the
// frame, the phase kept across the writers' pieces, the tune's fades; and their folder.
#include "platform/audio/audio_file.h"
#include "selfcheck/kit/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace vellory {
namespace {

// Decodes a file to mono at `rate`. A failed decode is recorded as a test failure and gives an
// empty vector, so it cannot pass for a file that is rightly empty; a caller that indexes the
// result must check its size first.
std::vector<float> readBack(const QString &path, int rate)
{
    audio::DecodeRequest request;
    request.sampleRate = rate;
    Result<std::vector<float>> samples = audio::readMono(path, request);
    EXPECT_TRUE(samples.ok()) << samples.error().toStdString();
    return samples.ok() ? *samples : std::vector<float>{};
}

class KitFixtures : public ::testing::Test
{
protected:
    FixtureFolder folder{QStringLiteral("Vellory-kit-")};
};

TEST_F(KitFixtures, AToneOfOneAndAHalfSecondsRunsOnAcrossItsTwoPieces)
{
    ASSERT_TRUE(folder.ok());
    const QString path = folder.filePath(QStringLiteral("Steady 1.wav"));
    ASSERT_TRUE(writeSteadyTone(path, 1.5, 440));
    const std::vector<float> heard = readBack(path, 48000);
    // 1.5 s × 48000 frames a second is 72000 frames, which also makes the indexes below valid.
    ASSERT_EQ(heard.size(), 72000u);
    EXPECT_EQ(heard[0], 0.0f) << "phase 0";
    // The frames around 48000 and the last one, 71999, are compared with a single sine counted
    // from frame 0, at a peak of 0.25.
    for (int i : {47998, 47999, 48000, 48001, 71999}) {
        const double expected = std::sin(i * 440.0 * 2.0 * std::numbers::pi / 48000.0) * 0.25;
        EXPECT_NEAR(heard[size_t(i)], expected, 1e-6) << i;
    }
}

TEST_F(KitFixtures, NoLengthWritesAnEmptyFile)
{
    ASSERT_TRUE(folder.ok());
    // Half a frame's worth of time is cut to no frames, the same as zero seconds. Both must still
    // leave a file that decodes without an error.
    for (double seconds : {0.0, 0.5 / 48000.0}) {
        const QString path = folder.filePath(QStringLiteral("Empty %1.wav").arg(seconds));
        ASSERT_TRUE(writeSteadyTone(path, seconds, 440));
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(readBack(path, 48000).empty());
    }
    // The frame count is cut, never rounded up.
    const QString shortOne = folder.filePath(QStringLiteral("Cut.wav"));
    // Rounding 99.9999 frames would give 100; cutting gives 99.
    ASSERT_TRUE(writeSteadyTone(shortOne, 99.9999 / 48000.0, 440));
    EXPECT_EQ(readBack(shortOne, 48000).size(), 99u);
}

TEST_F(KitFixtures, ThreeTakesAfterAnOpeningOfEightySecondsHoldTheirFrames)
{
    ASSERT_TRUE(folder.ok());
    const QString path = folder.filePath(QStringLiteral("Three takes 1.wav"));
    ASSERT_TRUE(writeThreeTakes(path, 80));
    const std::vector<float> heard = readBack(path, 22050);
    // The 80 s opening, four silences of 8 s and three takes of 25 s make 187 s, and 187 × 22050
    // is 4123350 frames.
    ASSERT_EQ(heard.size(), 4123350u);
    // Silence after the opening, then the first take at 0.2, the third at 0.9.
    auto peak = [&](size_t from, size_t to) {
        // Gives the largest absolute sample from `from` up to but not including `to`, so
        // neighbouring stretches share no frame.
        float most = 0;
        for (size_t i = from; i < to; ++i)
            most = std::max(most, std::abs(heard[i]));
        return most;
    };
    // 80 s is frame 1764000 and 8 s are 176400 frames. The silence must be exactly zero, as must
    // the one at the end.
    EXPECT_EQ(peak(1764000, 1764000 + 176400), 0.0f);
    EXPECT_NEAR(peak(1940400, 1940400 + 551250), 0.2f, 0.001f);
    // Counted back from the end: 8 s of silence, and before it the 25 s (551250 frames) of the
    // third take, from 154 s to 179 s.
    EXPECT_NEAR(peak(4123350 - 176400 - 551250, 4123350 - 176400), 0.9f, 0.001f);
    EXPECT_EQ(peak(4123350 - 176400, 4123350), 0.0f);
}

TEST(KitTune, EveryNoteStartsAtZeroAndReachesItsLevelTenMillisecondsIn)
{
    const std::vector<float> tune = noteSequence({220.0, 330.0}, 1.0, 0.5, 22050);
    ASSERT_EQ(tune.size(), 22050u);
    // A quarter second is 5512.5 samples, cut to 5512. Four notes fill 22048 samples, so the loop
    // below also meets a fifth start just before the end.
    const size_t note = 5512;
    for (size_t start = 0; start < tune.size(); start += note)
        EXPECT_EQ(tune[start], 0.0f) << start;
    const size_t tenMs = 221; // past 220.5 samples the ramp is whole
    EXPECT_NEAR(tune[tenMs], 0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * double(tenMs) / 22050.0), 1e-6);
    // The sine is counted from the note's own start, not the tune's, so the phase here is that of
    // sample 221 and not of 5512 + 221.
    EXPECT_NEAR(tune[note + tenMs], 0.5 * std::sin(2.0 * std::numbers::pi * 330.0 * double(tenMs) / 22050.0), 1e-6)
        << "the second note has the second frequency";
    EXPECT_TRUE(noteSequence({440.0}, 0, 0.5, 22050).empty());
    EXPECT_EQ(noteSequence({220.0}, 25.0, 0.2, 22050).size(), 551250u);
}

TEST_F(KitFixtures, AHalfHourSwellingToneReadsBackToTheFrame)
{
    ASSERT_TRUE(folder.ok());
    const QString path = folder.filePath(QStringLiteral("Half hour 1.m4a"));
    ASSERT_TRUE(writeSwellingTone(path, 1800.0));
    const std::vector<float> heard = readBack(path, 22050);
    EXPECT_EQ(heard.size(), 39690000u);
    // Root mean square over a quarter second from `from`. The swell takes 40 s, so the level
    // hardly changes within the window. The sum stops at the end of the samples but is still
    // divided by the full window, so a short file reads too quiet instead of being read past its
    // end.
    auto rms = [&](double from) {
        double sum = 0;
        const size_t a = size_t(from * 22050), b = a + 22050 / 4;
        for (size_t i = a; i < b && i < heard.size(); ++i)
            sum += double(heard[i]) * heard[i];
        return std::sqrt(sum / double(b - a));
    };
    // Loudest at 20 s, 60 s, …; quiet at 0, 40 s, ….
    EXPECT_NEAR(rms(19.9), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(60.0 - 0.1), 0.5 / std::sqrt(2.0), 0.02);
    // 1780 s is 20 + 44 × 40, a loud point close to the end, so a swell that drifted over the half
    // hour would show. The RMS of a sine is its peak over the root of two.
    EXPECT_NEAR(rms(1780.0 - 0.1), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(40.0), 0.15 / std::sqrt(2.0), 0.02);
}

TEST_F(KitFixtures, ATestToneSwellsBetweenAFifthAndAllOfItsPeakOneAndAHalfTimesASecond)
{
    ASSERT_TRUE(folder.ok());
    const QString path = folder.filePath(QStringLiteral("Drop box click one.m4a"));
    ASSERT_TRUE(writeTestTone(path, 7, 311));
    const std::vector<float> heard = readBack(path, 22050);
    // 7 s × 22050 is 154350 frames.
    EXPECT_EQ(heard.size(), 154350u);
    auto rms = [&](double from) {
        double sum = 0;
        // The window is 20 ms, since this swell repeats every 2/3 s and a quarter second would
        // blur it. Starting 0.01 s early centres it on the point wanted.
        const size_t a = size_t(from * 22050), b = a + 22050 / 50;
        for (size_t i = a; i < b && i < heard.size(); ++i)
            sum += double(heard[i]) * heard[i];
        return std::sqrt(sum / double(b - a));
    };
    // Loudest at 1/6 s and every 2/3 s after; quietest at 1/2 s.
    EXPECT_NEAR(rms(1.0 / 6 - 0.01), 0.3 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(1.0 / 6 + 4 * 2.0 / 3 - 0.01), 0.3 / std::sqrt(2.0), 0.02);
    // Half a swell after 1/6 s comes 1/2 s, where the peak is a fifth of 0.3, that is 0.06.
    EXPECT_NEAR(rms(0.5 - 0.01), 0.06 / std::sqrt(2.0), 0.02);
}

TEST(KitFixtureFolder, AFolderGoesWithItsRecordingsAndOneThatCannotBeMadeSaysSo)
{
    // Declared outside the block so that the path can still be looked up after the folder object
    // has been destroyed.
    QString path;
    {
        FixtureFolder folder(QStringLiteral("Vellory-kit-"));
        ASSERT_TRUE(folder.ok());
        path = folder.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Vellory-kit-")));
        ASSERT_TRUE(writeSteadyTone(folder.filePath(QStringLiteral("a.wav")), 0.1, 440));
        // A link inside is removed as a link: what it points at stays.
        ASSERT_TRUE(QFile::link(QDir::homePath(), folder.filePath(QStringLiteral("home"))));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(QDir::homePath()));

    // The slashes in the prefix name a parent that does not exist, so the folder cannot be
    // created. The object is still built, and callers learn of the failure from `ok()`.
    FixtureFolder impossible(QStringLiteral("no/such/folder/"));
    EXPECT_FALSE(impossible.ok());
    EXPECT_FALSE(writeSteadyTone(impossible.filePath(QStringLiteral("a.wav")), 1, 440));
    EXPECT_FALSE(writeThreeTakes(QStringLiteral("/no/such/folder/b.wav"), 1));
    EXPECT_FALSE(writeSwellingTone(QStringLiteral("/no/such/folder/c.m4a"), 1));
}

} // namespace
} // namespace vellory
