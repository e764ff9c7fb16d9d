/*
 * Tests the shared decode of a recording's start, which several listening steps read. The samples
 * get there in one of two ways: read() decodes the file on its first call and keeps the result, or
 * a step that streams the whole file hands them over through gather() and closes with
 * finishGathering(). Whichever comes first stays. A stream that stopped short is dropped, so that
 * read() decodes the file itself.
 */
#include "analysis/listening/start_audio.h"

#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/listener_job.h"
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
    // Comparing addresses, not samples, shows that the second call hands out the kept result;
    // equal samples would also come from a second decode.
    EXPECT_EQ(&start.read(path, go), &first) << "decoded once";
    EXPECT_EQ(*StartAudio::decode(path, go), *first);

    StartAudio missing;
    EXPECT_FALSE(missing.read(folder.filePath("none.wav"), go)) << "a file that cannot be read gives its failure";
}

TEST(StartAudio, TheGoodBitsWholeFileReadLeavesTheStartForTheNothingCheckWithoutASecondDecode)
{
    QTemporaryDir folder;
    const QString shortPath = folder.filePath("short.wav");
    const QString longPath = folder.filePath("long.wav");
    ASSERT_TRUE(fixtures::writeTone(shortPath, 440, 3.0));
    ASSERT_TRUE(fixtures::writeTone(longPath, 440, 125.0));
    const std::atomic<bool> go{false};
    constexpr std::size_t whole = std::size_t(StartAudio::kRate * StartAudio::kSeconds);

    struct Case
    {
        const char *name;
        QString path;
    };
    for (const Case &c : {Case{"a memo shorter than the start", shortPath}, Case{"a memo longer than the start", longPath}}) {
        ListenerJob job;
        job.memo.id = QStringLiteral("a");
        job.memo.url = c.path;
        job.startAudio = std::make_shared<StartAudio>();
        GoodBitsStage bits({});
        bits.run(job, go);
        ASSERT_TRUE(job.startAudio->gathered()) << c.name;
        const Result<std::vector<float>> own = StartAudio::decode(c.path, go);
        const Result<std::vector<float>> &shared = job.startAudio->read(c.path, go);
        ASSERT_TRUE(own && shared) << c.name;
        ASSERT_EQ(shared->size(), own->size()) << c.name;
        // This bound matters for the long memo: all 125 s are streamed, but no more than kSeconds
        // of them may be kept.
        EXPECT_LE(shared->size(), whole) << c.name;
        // The samples agree; only the resampler's last few before a cut may differ.
        const std::size_t compared = shared->size() - std::min<std::size_t>(shared->size(), 64);
        // The three-iterator std::equal does not know where own ends; the equal sizes asserted
        // above keep it inside.
        EXPECT_TRUE(std::equal(shared->begin(), shared->begin() + std::ptrdiff_t(compared), own->begin())) << c.name;
        EXPECT_EQ(NothingCheckStage::profileOf(c.path, shared).quietFraction,
                  NothingCheckStage::profileOf(c.path, own).quietFraction)
            << c.name;
    }
}

TEST(StartAudio, AStreamThatStoppedShortLeavesTheStartToItsOwnDecode)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    ASSERT_TRUE(fixtures::writeTone(path, 440, 3.0));
    const std::atomic<bool> go{false};

    StartAudio cutShort;
    // A constant 0.5 cannot be mistaken for the 440 Hz tone, so the comparison below tells which
    // source read() used.
    cutShort.gather(std::vector<float>(100, 0.5f));
    cutShort.finishGathering(false);
    EXPECT_FALSE(cutShort.gathered());
    ASSERT_TRUE(cutShort.read(path, go));
    EXPECT_EQ(*cutShort.read(path, go), *StartAudio::decode(path, go)) << "the part gathered is not taken for the start";

    StartAudio alreadyRead;
    // A copy, not a reference, so a change made by the later gather() would show.
    const std::vector<float> first = *alreadyRead.read(path, go);
    alreadyRead.gather(std::vector<float>(100, 0.5f));
    alreadyRead.finishGathering(true);
    EXPECT_FALSE(alreadyRead.gathered());
    EXPECT_EQ(*alreadyRead.read(path, go), first) << "a start already read stays";
}

} // namespace
} // namespace vellory
