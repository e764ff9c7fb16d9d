/*
 * Writes generated tones through the AAC writer, then probes and decodes the files to see that
 * length, format and sound survive. The writer's calls report an error as a true value, so success
 * is an EXPECT_FALSE. Each writer lives in an inner block, because the file is read only after the
 * writer is gone.
 */
#include "platform/audio/aac_writer.h"
#include "platform/audio/audio_file.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>

namespace vellory {
namespace {

// Signal-to-error ratio in dB of `got` against `want`, after lining them up within ±2048 samples.
double snrDb(const std::vector<float> &got, const std::vector<float> &want)
{
    // Tries every shift and keeps the best ratio, so a constant delay does not count as error. The
    // first and last 4096 samples are skipped, so `want` must be longer than 8192 samples or the
    // result stays at -1e9.
    double best = -1e9;
    for (int lag = -2048; lag <= 2048; lag += 1) {
        double err = 0, ref = 0;
        for (size_t i = 4096; i + 4096 < want.size(); i += 3) {
            const qsizetype j = qsizetype(i) + lag;
            if (j < 0 || j >= qsizetype(got.size()))
                continue;
            err += double(got[size_t(j)] - want[i]) * (got[size_t(j)] - want[i]);
            ref += double(want[i]) * want[i];
        }
        // The floor keeps an exact match from dividing by zero.
        best = std::max(best, 10 * std::log10(ref / std::max(err, 1e-20)));
    }
    return best;
}

TEST(AACWriter, RunsOfAnyLengthMakeOneMonoFileAsLongAsTheSamples)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("voice.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(path, "an older file at the same place"));
    const std::vector<float> tone = fixtures::sineSamples(440, 1.0, 44100, 0.4);
    {
        audio::AudioWriteError error;
        auto writer = audio::AACWriter::create(path, 44100, &error);
        ASSERT_TRUE(writer) << error.description.toStdString();
        // An AAC frame holds 1024 samples, so each run is four frames and 314 samples over, which
        // the writer must carry into the next run.
        for (int run = 0; run < 10; ++run) // ten runs of 4410, none a whole number of AAC frames
            ASSERT_FALSE(writer->write(std::span(tone).subspan(size_t(run) * 4410, 4410)));
        EXPECT_FALSE(writer->write({}));
        EXPECT_FALSE(writer->finish());
        EXPECT_FALSE(writer->finish()) << "a second finish does nothing";
        EXPECT_EQ(writer->samplesWritten(), 44100);
    }
    auto info = audio::probe(path);
    ASSERT_TRUE(info.ok()) << info.error().toStdString();
    EXPECT_EQ(info->codec, "aac");
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->channels, 1);
    EXPECT_NEAR(info->duration, 1.0, 0.01);

    auto decoded = audio::readMono(path, {.sampleRate = 44100});
    ASSERT_TRUE(decoded.ok());
    // 44100 samples need 44 frames, or 45056 samples, so an exact count shows that the padding is
    // trimmed.
    EXPECT_EQ(decoded->size(), 44100u);
    EXPECT_GT(snrDb(*decoded, tone), 20);
}

TEST(AACWriter, AFileReleasedWithoutFinishingIsStillComplete)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("music.m4a");
    const std::vector<float> tone = fixtures::sineSamples(220, 0.5, 44100, 0.3);
    {
        auto writer = audio::AACWriter::create(path, 44100, nullptr);
        ASSERT_TRUE(writer);
        ASSERT_FALSE(writer->write(tone));
    }
    auto info = audio::probe(path);
    ASSERT_TRUE(info.ok());
    // 0.5 s is 21 frames and 546 samples; losing that last part frame would cost 12 ms, more than
    // the tolerance.
    EXPECT_NEAR(info->duration, 0.5, 0.01);
}

TEST(AACWriter, AFolderThatDoesNotExistFailsWithTheSystemsReason)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("gone/voice.m4a");
    audio::AudioWriteError error;
    EXPECT_FALSE(audio::AACWriter::create(path, 44100, &error));
    EXPECT_EQ(error.posixCode, ENOENT);
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace vellory
