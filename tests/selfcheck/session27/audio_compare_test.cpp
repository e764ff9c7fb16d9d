// The split checks' audio comparison on generated WAV files, and their two orders.
#include "library/memo.h"
#include "selfcheck/session27/audio_compare.h"
#include "fixtures/audio_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Starts the task inside a small coroutine that stores its result in `out`, then turns the event
// loop for at most 20 s of real time so the result can be delivered here. `out` stays empty only
// while no answer has come: a task that answers with an empty optional still fills it. A timeout
// is therefore a recorded failure, not mistaken for "none".
template <typename T>
T awaited(QCoro::Task<T> task)
{
    std::optional<T> out;
    [](QCoro::Task<T> t, std::optional<T> &into) -> QCoro::Task<> { into = co_await std::move(t); }(std::move(task), out);
    QElapsedTimer waited;
    waited.start();
    while (!out && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_TRUE(out.has_value());
    return out.value_or(T{});
}

TEST(SampleDifference, GivesTheRootMeanSquareAndPeakOfEqualLengthsOnly)
{
    const std::vector<float> a(100, 0.25f);
    std::vector<float> b = a;
    // One sample in a hundred is off by 0.5, so the mean square is 0.25 / 100 = 0.0025 and its
    // root 0.05, while the peak stays 0.5.
    b[7] += 0.5f;
    const std::optional<AudioDifference> same = sampleDifference(a, a);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->rms, 0);
    EXPECT_EQ(same->peak, 0);
    const std::optional<AudioDifference> one = sampleDifference(a, b);
    ASSERT_TRUE(one);
    EXPECT_NEAR(one->peak, 0.5, 1e-7);
    EXPECT_NEAR(one->rms, 0.5 / std::sqrt(100.0), 1e-6);
    EXPECT_FALSE(sampleDifference(a, std::vector<float>(101, 0.25f))) << "one sample longer";
    EXPECT_FALSE(sampleDifference({}, {})) << "both empty";
}

TEST(CompareAudio, ReadsBothFilesWholeAndGivesNoneWhenOneIsMissingOrLonger)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    const QString longer = dir.filePath("longer.wav");
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 1.0, 44100));
    ASSERT_TRUE(fixtures::writeTone(longer, 440, 1.5, 44100));
    const std::optional<AudioDifference> itself = awaited(compareAudio(tone, tone));
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->rms, 0);
    EXPECT_EQ(itself->peak, 0);
    EXPECT_FALSE(awaited(compareAudio(tone, longer)));
    // The missing file is tried on each side, so neither read may be skipped.
    EXPECT_FALSE(awaited(compareAudio(dir.filePath("missing.wav"), tone)));
    EXPECT_FALSE(awaited(compareAudio(tone, dir.filePath("missing.wav"))));
    const std::optional<std::vector<float>> samples = awaited(readMonoSamples(tone));
    ASSERT_TRUE(samples);
    // One second at 44100 Hz; two samples either way are allowed.
    EXPECT_NEAR(double(samples->size()), 44100, 2);
}

TEST(SplitCheckOrders, MemosByID)
{
    QList<Memo> memos;
    // Put in out of order, so an unsorted list fails.
    for (const char *id : {"b", "a", "c"})
        memos << Memo{QString::fromLatin1(id)};
    sortMemosByID(memos);
    EXPECT_EQ(memos[0].id, "a");
    EXPECT_EQ(memos[1].id, "b");
    EXPECT_EQ(memos[2].id, "c");
}

} // namespace
} // namespace vellory
