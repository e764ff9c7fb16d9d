#include "analysis/listening/recording_audio.h"

#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/heavy_listen.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/side_decodes.h"
#include "analysis/stems/split_engine.h"
#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace vellory {
namespace {

// What the side stages of one listen kept, and what its split read.
struct Heard
{
    std::optional<std::vector<GoodBit>> bits;
    std::optional<JunkProfile> profile;
    std::optional<Result<std::vector<float>>> splitRead;
};

ListeningStages sideStages(Heard &heard, std::mutex &lock)
{
    ListeningStages stages;
    stages.goodBits = std::make_shared<GoodBitsStage>([&](const QString &, const std::vector<GoodBit> &bits) {
        std::lock_guard guard(lock);
        heard.bits = bits;
    });
    stages.nothingCheck = std::make_shared<NothingCheckStage>([&](const QString &, const JunkProfile &profile) {
        std::lock_guard guard(lock);
        heard.profile = profile;
    });
    return stages;
}

// A listen with a split, the good bits and the nothing check decodes the recording once: the
// split's samples are a decode of its own rate, and the side stages keep what they keep when
// each decodes the file itself. A damaged recording gives every stage the same failure.
TEST(RecordingAudio, OneListenDecodesTheRecordingOnceForTheSplitAndTheSideStages)
{
    QTemporaryDir folder;
    const QString wav = folder.filePath("chords.wav");
    ASSERT_TRUE(fixtures::writeTones(wav, {220, 277.18, 329.63}, 12.0, 48000));
    const QString m4a = folder.filePath("chords.m4a");
    ASSERT_TRUE(fixtures::convertAudio(wav, m4a));
    const QString damaged = folder.filePath("damaged.m4a");
    ASSERT_TRUE(fixtures::writeRandomBytes(damaged, 200000, 3));

    struct Case
    {
        const char *name;
        QString path;
        bool readable;
    };
    for (const Case &c : {Case{"AAC at 48 kHz, two channels", m4a, true}, Case{"random bytes", damaged, false}}) {
        SCOPED_TRACE(c.name);
        const std::atomic<bool> go{false};
        ListenerJob job;
        job.memo.id = QStringLiteral("memo");
        job.memo.url = c.path;
        job.bits = job.junk = true;

        // Each stage on its own decode, as before.
        Heard alone;
        std::mutex lock;
        ListeningStages stages = sideStages(alone, lock);
        if (ListeningStage::KeepStep keep = stages.goodBits->run(job, go))
            keep();
        if (ListeningStage::KeepStep keep = stages.nothingCheck->run(job, go))
            keep();
        const Result<std::vector<float>> splitAlone = audio::readMono(c.path, {.sampleRate = StemEngine::kRate});
        EXPECT_EQ(alone.bits.has_value(), c.readable) << "a recording that cannot be read keeps no good bits";
        ASSERT_TRUE(alone.profile);

        // One listen.
        job.split = true;
        Heard together;
        stages = sideStages(together, lock);
        HeavyEngines engines;
        SideDecodes decodes(2);
        engines.sideDecodes = &decodes;
        engines.split = [&](const Memo &, const std::shared_ptr<RecordingAudio> &recording,
                            const std::function<void(double)> &, const std::atomic<bool> &stop) -> Result<StemRecord> {
            EXPECT_TRUE(recording && recording->decodes(StemEngine::kRate));
            const std::shared_ptr<const RecordingAudio::Decoded> decoded = recording->read(stop);
            EXPECT_TRUE(decoded->held);
            together.splitRead = decoded->failure ? Result<std::vector<float>>(*decoded->failure)
                                                  : Result<std::vector<float>>(*decoded->at(StemEngine::kRate));
            return Failure::of(ErrorKind::failed, QStringLiteral("no stems in this test"));
        };
        HeavyKeeps keeps;
        keeps.split = [](std::optional<StemRecord>, bool) {};
        keeps.supplied = [](ListeningStage::KeepStep keep) { keep(); };
        std::atomic<bool> stop{false};
        const qint64 before = audio::MonoDecoder::opensSoFar();
        heavyListen(job, engines, stages, keeps, stop);
        // A file the header read refuses is not opened for decoding at all.
        EXPECT_EQ(audio::MonoDecoder::opensSoFar() - before, c.readable ? 1 : 0)
            << "one open for the split and both side stages";

        EXPECT_EQ(together.bits, alone.bits);
        EXPECT_EQ(together.profile, alone.profile);
        ASSERT_TRUE(together.splitRead);
        ASSERT_EQ(bool(*together.splitRead), bool(splitAlone));
        if (splitAlone)
            EXPECT_EQ(**together.splitRead, *splitAlone) << "the split's samples, sample for sample";
        else
            EXPECT_EQ(together.splitRead->failure().kind, splitAlone.failure().kind);
    }
}

// Past the bound the listen holds nothing, and each stage reads the file itself.
TEST(RecordingAudio, ALongRecordingIsNotHeld)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    ASSERT_TRUE(fixtures::writeTone(path, 440, 2.0));
    const std::atomic<bool> go{false};
    RecordingAudio tooLong(path, {44100}, RecordingAudio::kMostSeconds + 1);
    const qint64 before = audio::MonoDecoder::opensSoFar();
    EXPECT_FALSE(tooLong.read(go)->held);
    EXPECT_EQ(audio::MonoDecoder::opensSoFar(), before);

    RecordingAudio held(path, {44100}, std::nullopt);
    ASSERT_TRUE(held.read(go)->held) << "an unknown length is probed";
    EXPECT_EQ(*held.read(go)->at(44100), *audio::readMono(path, {.sampleRate = 44100}));
    held.letGo();
    EXPECT_FALSE(held.read(go)->held) << "let go: later stages read the file themselves";
}

// Recordings held by every listen share one allowance: one that would take them past it is not
// held (its stages read the file themselves, as for a long one), and is once another lets go.
TEST(RecordingAudio, ARecordingWithNoRoomAmongThoseHeldIsReadByEachStageAndRoomComesBackWhenOneLetsGo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tone.wav");
    ASSERT_TRUE(fixtures::writeTone(path, 440, 2.0));
    const std::atomic<bool> go{false};
    const std::int64_t oneRead = 2 * 44100 * std::int64_t(sizeof(float));
    SharedAllowance room(oneRead + oneRead / 2);
    RecordingAudio first(path, {44100}, 2.0, &room), second(path, {44100}, 2.0, &room);
    ASSERT_TRUE(first.read(go)->held);
    EXPECT_EQ(room.freeNow(), oneRead / 2);
    const qint64 before = audio::MonoDecoder::opensSoFar();
    EXPECT_FALSE(second.read(go)->held) << "no room: not decoded here";
    EXPECT_EQ(audio::MonoDecoder::opensSoFar(), before);

    first.letGo();
    EXPECT_EQ(room.freeNow(), room.places()) << "let go: its room given back";
    {
        RecordingAudio third(path, {44100}, 2.0, &room);
        ASSERT_TRUE(third.read(go)->held);
        EXPECT_EQ(*third.read(go)->at(44100), *audio::readMono(path, {.sampleRate = 44100}));
    }
    EXPECT_EQ(room.freeNow(), room.places()) << "a listen that ended gave its room back";
    EXPECT_GE(RecordingAudio::heldAtOnce().places(), std::int64_t(RecordingAudio::kMostSeconds * (44100 + 11025) * sizeof(float)))
        << "the longest recording held fits on its own";
}

} // namespace
} // namespace vellory
