#include "analysis/listening/start_audio.h"

#include "fixtures/audio_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(StartAudio, ReadsTheStartOnceAtItsRateAndGivesEveryCallerTheSameSamples)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    ASSERT_TRUE(fixtures::writeTone(path, 440, 3.0));
    const std::atomic<bool> go{false};
    StartAudio start;
    const Result<std::vector<float>> &first = start.read(path, go);
    ASSERT_TRUE(first);
    EXPECT_NEAR(double(first->size()), 3.0 * StartAudio::kRate, StartAudio::kRate * 0.05);
    EXPECT_EQ(&start.read(path, go), &first) << "decoded once";
    EXPECT_EQ(*StartAudio::decode(path, go), *first);

    StartAudio missing;
    EXPECT_FALSE(missing.read(folder.filePath("none.wav"), go)) << "a file that cannot be read gives its failure";
}

} // namespace
} // namespace vellory
