/*
 * Checks the meter at two levels: single blocks handed straight to measure, and whole files read
 * through the static load, which gives loudness and chroma lists with an entry for each whole
 * second. The tests share no state; they build their own meter or fresh folder. Those that expect
 * a readable file assert the Result first, since the lists are only there on success.
 */
#include "analysis/goodbits/second_feature_meter.h"

#include "fixtures/audio_fixtures.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace vellory {
namespace {

TEST(SecondFeatureMeter, GivesNotesToTheBinsOfFourOctaves)
{
    SecondFeatureMeter meter;
    const std::vector<int> &notes = meter.noteOfBin();
    ASSERT_EQ(notes.size(), 4096u);
    struct Case { int bin, note; };
    // With 8192 samples at 11025 Hz a bin is about 1.346 Hz wide. Bin 95 lies near 127.9 Hz, just
    // above the lower edge of note 48 (127.1 Hz), and bin 94 just below it. At the top, 1510 still
    // rounds to note 95 and 1511 does not. -1 means no note.
    for (const Case c : {Case{0, -1}, Case{94, -1}, Case{95, 48}, Case{1510, 95}, Case{1511, -1}})
        EXPECT_EQ(notes[std::size_t(c.bin)], c.note) << "bin " << c.bin;
}

TEST(SecondFeatureMeter, ASteadyAPutsItsChromaOnAAndSilenceOnNothing)
{
    SecondFeatureMeter meter;
    const std::vector<float> tone = fixtures::sineSamples(440, 1, 11025, 0.5);
    const auto a = meter.measure(tone.data(), tone.size());
    // Chroma counts from C: 440 Hz is note 69, and 69 mod 12 is 9.
    EXPECT_EQ(std::max_element(a.chroma.begin(), a.chroma.end()) - a.chroma.begin(), 9);
    EXPECT_NEAR(a.rms, 0.5 / std::sqrt(2.0), 1e-3);

    const std::vector<float> silence(11025, 0.0f);
    const auto s = meter.measure(silence.data(), silence.size());
    EXPECT_EQ(s.rms, 0.0f);
    // A NaN fails this comparison too, so scaling by a zero sum would show here.
    EXPECT_TRUE(std::all_of(s.chroma.begin(), s.chroma.end(), [](float v) { return v == 0.0f; }));
}

TEST(SecondFeatureMeter, AShortBlockIsPaddedForTheSpectrumAndMeasuredWholeForLoudness)
{
    SecondFeatureMeter meter;
    // Shorter than the 8192 samples of the spectrum. Were the padding counted in the loudness, the
    // result would drop from 0.25 to about 0.205.
    std::vector<float> block(5512, 0.25f);
    const auto m = meter.measure(block.data(), block.size());
    EXPECT_NEAR(m.rms, 0.25, 1e-6);
    // Only the first 8192 samples reach the spectrum: a long block's tail changes the loudness only.
    std::vector<float> tone = fixtures::sineSamples(440, 1, 11025, 0.5);
    const auto whole = meter.measure(tone.data(), tone.size());
    std::fill(tone.begin() + 8192, tone.end(), 0.0f);
    const auto cut = meter.measure(tone.data(), tone.size());
    EXPECT_EQ(whole.chroma, cut.chroma);
    EXPECT_LT(cut.rms, whole.rms);
}

TEST(SecondFeatureMeter, MeasuresEveryWholeSecondOfAFile)
{
    const QString folder = fixtures::freshFolder();
    struct Case { double seconds; std::size_t measured; };
    for (const Case c : {Case{59.9, 59}, Case{0.9, 0}}) {
        const QString path = folder + QStringLiteral("/tone-%1.wav").arg(c.seconds);
        ASSERT_TRUE(fixtures::writeTone(path, 440, c.seconds));
        const Result<SecondFeatures> read = SecondFeatureMeter::load(path);
        ASSERT_TRUE(read) << read.error().toStdString();
        // The unfinished last second is dropped; a file under one second loads successfully with
        // empty lists.
        EXPECT_EQ(read->rms.size(), c.measured) << c.seconds;
        EXPECT_EQ(read->chroma.size(), c.measured);
    }
}

TEST(SecondFeatureMeter, SumsTheTracksOfATwoTrackRecording)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(folder + "/a.wav", 440, 4));
    ASSERT_TRUE(fixtures::writeSilence(folder + "/b.wav", 4));
    ASSERT_TRUE(fixtures::writeTwoTrackFile(folder + "/two.qta", folder + "/a.wav", folder + "/b.wav"));
    const Result<SecondFeatures> read = SecondFeatureMeter::load(folder + "/two.qta");
    ASSERT_TRUE(read) << read.error().toStdString();
    // Guards the reads at index 1 below.
    ASSERT_GE(read->rms.size(), 3u);
    // The tone track is averaged with the silent one: half its level.
    EXPECT_NEAR(read->rms[1], 0.5 / std::sqrt(2.0) / 2, 0.03);
    const auto &chroma = read->chroma[1];
    EXPECT_EQ(std::max_element(chroma.begin(), chroma.end()) - chroma.begin(), 9);
}

TEST(SecondFeatureMeter, FailsOnFilesWithoutReadableAudio)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/notes.m4a"));
    ASSERT_TRUE(fixtures::writeRandomBytes(folder + "/noise.m4a", 4096));
    for (const QString name : {"notes.m4a", "noise.m4a", "missing.m4a"})
        EXPECT_FALSE(SecondFeatureMeter::load(folder + "/" + name)) << name.toStdString();
}

TEST(SecondFeatureMeter, StopsWhenAsked)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTone(folder + "/tone.wav", 440, 5));
    // Set before load starts, so the outcome does not depend on timing.
    std::atomic<bool> stop{true};
    const Result<SecondFeatures> read = SecondFeatureMeter::load(folder + "/tone.wav", &stop);
    ASSERT_FALSE(read);
    // Callers can tell a requested stop from an unreadable file.
    EXPECT_TRUE(read.failure().isCancellation());
}

} // namespace
} // namespace vellory
