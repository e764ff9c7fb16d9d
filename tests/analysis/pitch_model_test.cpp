/*
 * Runs the installed pitch model on a synthetic rising tone and checks the frames it gives: how
 * many there are, that overlapping windows join at the right frames, and that feeding samples
 * piecemeal through PitchStream changes nothing. The whole-audio run, runPitchModel, is the
 * reference for the streamed one, and is itself compared with a window passed straight to the
 * model. The last test works on a copy of the model's files, which it leaves out, shortens and
 * restores to see how PitchModelLoader copes.
 */
#include "analysis/features/pitch_model.h"
#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>

namespace vellory {
namespace {

// The phase (200 + 40t)·t makes the pitch rise as 200 + 80t Hz, so no stretch sounds like another
// and frames taken from the wrong place show up as different values. A sample depends on its index
// alone: a shorter chirp is the start of a longer one.
std::vector<float> chirp(size_t count)
{
    std::vector<float> samples(count);
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / pitch::kSampleRate;
        samples[k] = float(0.3 * std::sin(2 * M_PI * (200 + 40 * t) * t));
    }
    return samples;
}

TEST(PitchModel, FrameCountsFollowTheAudioLength)
{
    auto model = pitchModel();
    ASSERT_TRUE(model) << "the pitch model should be installed by scripts/setup";
    struct Case
    {
        size_t samples;
        int frames;
    };
    // Empty audio still runs one window of zeros, then is cut to nothing.
    const Case cases[] = {{0, 0}, {700, 2}, {22050, 86}, {36164, 141}, {100000, 390}};
    for (const Case &c : cases) {
        auto frames = runPitchModel(*model, chirp(c.samples));
        ASSERT_TRUE(frames.ok()) << frames.error().toStdString();
        EXPECT_EQ(frames->notes.count(), c.frames) << c.samples << " samples";
        EXPECT_EQ(frames->onsets.count(), c.frames) << c.samples << " samples";
        EXPECT_EQ(frames->contour.count(), c.frames) << c.samples << " samples";
        EXPECT_EQ(frames->notes.width, 88);
        EXPECT_EQ(frames->contour.width, 264);
    }
}

// Window w starts 36164·w − 3840 samples into the audio; its frames 15 … 156 are the
// memo's frames 142·w … 142·w + 141, so windows meet without a seam.
TEST(PitchModel, WindowsMeetWhereTheirTrimmedFramesJoin)
{
    auto model = pitchModel();
    ASSERT_TRUE(model);
    const std::vector<float> samples = chirp(100000);
    auto frames = runPitchModel(*model, samples);
    ASSERT_TRUE(frames.ok()) << frames.error().toStdString();

    // Window 1 has a seam on both sides. Its frames 142 to 283 all lie below the 390 that 100000
    // samples give, so none is lost to the cut at the end.
    const int window = 1;
    // For window 1 this is 36164 − 3840 = 32324. Window 0 would start at −3840, which is why
    // samples outside the audio are skipped below and stay zero.
    const int64_t first = int64_t(window) * pitch::kHopSamples - pitch::kLeadingZeros;
    std::vector<float> input(pitch::kWindowSamples, 0.0f);
    for (int64_t k = 0; k < pitch::kWindowSamples; ++k)
        if (first + k >= 0 && first + k < int64_t(samples.size()))
            input[k] = samples[first + k];
    // The order of the names asked for sets the order of the results: (*direct)[0] is compared
    // with the notes, (*direct)[1] with the contour.
    auto direct = model->run({{QStringLiteral("input_2"), ml::Tensor::ofFloats({1, pitch::kWindowSamples, 1}, input)}},
                             {QStringLiteral("Identity_1"), QStringLiteral("Identity")});
    ASSERT_TRUE(direct.ok()) << direct.error().toStdString();
    // Rows lie one after another in the flat output. For j = 0, memo frame 142 must equal row 15,
    // which starts at value 1320 of the notes (15 × 88) and 3960 of the contour (15 × 264). The
    // match is exact, without tolerance.
    for (int j = 0; j < 142; ++j) {
        const int memoFrame = window * 142 + j;
        if (memoFrame >= frames->notes.count())
            break;
        for (int p = 0; p < 88; ++p)
            ASSERT_EQ(frames->notes.frame(memoFrame)[p], (*direct)[0].f()[(15 + j) * 88 + p]) << "frame " << memoFrame;
        for (int b = 0; b < 264; ++b)
            ASSERT_EQ(frames->contour.frame(memoFrame)[b], (*direct)[1].f()[(15 + j) * 264 + b]) << "frame " << memoFrame;
    }
}

// Samples given run by run, in runs of any length, go through the model as the whole does:
// the same frames, value for value, and the same cut at the end.
TEST(PitchModel, RunByRunGivesTheFramesOfTheWhole)
{
    auto model = pitchModel();
    ASSERT_TRUE(model);
    // With no samples, add is never called and finish works on an unfed stream; 700 samples fit in
    // a single run.
    for (size_t count : {size_t(0), size_t(700), size_t(pitch::kWindowSamples), size_t(250000)}) {
        const std::vector<float> samples = chirp(count);
        const auto whole = runPitchModel(*model, samples);
        ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
        // These lengths put the run boundaries at shifting places in the windows: a run of
        // kHopSamples + 1 slips one sample further each time, and one of 100000 reaches past
        // several window starts. The last run is usually shorter.
        for (size_t run : {size_t(1000), size_t(4093), size_t(pitch::kHopSamples + 1), size_t(100000)}) {
            PitchStream stream(*model);
            for (size_t at = 0; at < samples.size(); at += run)
                ASSERT_TRUE(stream.add(std::span<const float>(samples).subspan(at, std::min(run, samples.size() - at))));
            const auto streamed = stream.finish();
            ASSERT_TRUE(streamed.ok()) << streamed.error().toStdString();
            EXPECT_EQ(streamed->notes.values, whole->notes.values) << count << " samples in runs of " << run;
            EXPECT_EQ(streamed->onsets.values, whole->onsets.values) << count << " samples in runs of " << run;
            EXPECT_EQ(streamed->contour.values, whole->contour.values) << count << " samples in runs of " << run;
        }
    }
}

// QFile::copy does not overwrite, so a file already in the folder makes this return false. The
// caller has to remove both files before copying again.
bool copyModel(const QString &to)
{
    const QDir from = QFileInfo(resourcePath(QStringLiteral("models/basic-pitch/model.json"))).dir();
    QDir().mkpath(to);
    return QFile::copy(from.filePath("model.json"), to + "/model.json") &&
           QFile::copy(from.filePath("group1-shard1of1.bin"), to + "/group1-shard1of1.bin");
}

// A missing or altered model gives nothing and logs nothing, never a crash; it is not
// remembered, so putting the model back makes the next call load it.
TEST(PitchModel, AMissingOrAlteredModelGivesNothingQuietlyAndIsTriedAgain)
{
    const QString folder = fixtures::freshFolder();
    const QString json = folder + "/model.json";
    PitchModelLoader loader(json);
    LogCapture log;

    EXPECT_EQ(loader.get(), nullptr);
    EXPECT_EQ(loader.get(), nullptr);

    ASSERT_TRUE(copyModel(folder));
    QFile shard(folder + "/group1-shard1of1.bin");
    // The description stays whole while its weights end 1000 bytes early, so this failure comes
    // from the contents and not from a missing file.
    ASSERT_TRUE(shard.resize(shard.size() - 1000));
    EXPECT_EQ(loader.get(), nullptr);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(" | ").toStdString();

    QFile::remove(folder + "/group1-shard1of1.bin");
    QFile::remove(json);
    ASSERT_TRUE(copyModel(folder));
    // The same loader, after three failed calls, has to look at the disk again here; a new loader
    // would not show that failures are forgotten.
    const auto model = loader.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(loader.get(), model) << "loaded once, then shared";
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
} // namespace vellory
