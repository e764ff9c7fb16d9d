/*
 * Checks that a reader opened on an audio file delivers it as a stream of mono runs at the
 * requested rate. Each test writes its own files, opens a reader and drains it through a shared
 * helper, which also checks how the stream ends. Covered are mixing and resampling, files that
 * cannot be opened, and stopping midway.
 */
#include "analysis/stems/mono_reader.h"

#include "fixtures/audio_fixtures.h"
#include "support/signal.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cmath>

namespace vellory {
namespace {

struct Read
{
    std::vector<float> samples;
    int runs = 0;
};

Read readAll(MonoReader &reader)
{
    Read all;
    for (;;) {
        auto run = reader.read();
        EXPECT_TRUE(run.ok());
        // A read has three outcomes: an error, a run of samples, or success with no run, which
        // marks the end. Both the error and the end leave the loop.
        if (!run || !*run)
            break;
        EXPECT_FALSE((*run)->empty());
        all.samples.insert(all.samples.end(), (*run)->begin(), (*run)->end());
        ++all.runs;
    }
    auto after = reader.read();
    EXPECT_TRUE(after.ok() && !*after) << "the end stays the end";
    return all;
}

using test::rms;

TEST(MonoReader, MixesChannelsAndTracksAndResamples)
{
    const QString folder = fixtures::freshFolder();
    const QString stereo = QDir(folder).filePath("stereo.wav");
    ASSERT_TRUE(fixtures::writeTone(stereo, 440, 2.0, 48000, 2, 0.5));
    const QString first = QDir(folder).filePath("a.wav"), second = QDir(folder).filePath("b.wav");
    ASSERT_TRUE(fixtures::writeTone(first, 300, 2.0, 44100, 1, 0.4));
    ASSERT_TRUE(fixtures::writeSilence(second, 2.0));
    const QString twoTracks = QDir(folder).filePath("two.m4a");
    ASSERT_TRUE(fixtures::writeTwoTrackFile(twoTracks, first, second));

    struct Case
    {
        QString path;
        double rms;
    };
    // The two-track file averages a tone with silence: half the tone's level.
    for (const Case &c : {Case{stereo, 0.5 / std::sqrt(2.0)}, Case{twoTracks, 0.2 / std::sqrt(2.0)}}) {
        auto reader = MonoReader::open(c.path, 44100);
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        const Read all = readAll(**reader);
        // 88,200 samples are expected even from the 48 kHz file, give or take about 2 ms.
        EXPECT_NEAR(double(all.samples.size()), 2.0 * 44100, 100) << c.path.toStdString();
        EXPECT_GT(all.runs, 1) << "streamed, not read whole";
        // A sine's RMS is its peak over the square root of two: 0.354 for the stereo tone and
        // 0.141 for the two tracks. Summing the tracks instead of averaging them would give 0.283
        // and fail.
        EXPECT_NEAR(rms(all.samples), c.rms, 0.02) << c.path.toStdString();
    }
}

TEST(MonoReader, FilesWithoutAudioFailToOpen)
{
    const QString folder = fixtures::freshFolder();
    const QString text = QDir(folder).filePath("note.m4a");
    ASSERT_TRUE(fixtures::writeTextFile(text));
    struct Case
    {
        QString path;
    };
    for (const Case &c : {Case{text}, Case{QDir(folder).filePath("missing.m4a")}}) {
        auto reader = MonoReader::open(c.path, 44100);
        ASSERT_FALSE(reader.ok());
        EXPECT_TRUE(reader.kind() == ErrorKind::noAudio || reader.kind() == ErrorKind::readFailed)
            << reader.error().toStdString();
    }
}

TEST(MonoReader, TheStopFlagEndsTheStreamEarly)
{
    const QString path = QDir(fixtures::freshFolder()).filePath("long.wav");
    ASSERT_TRUE(fixtures::writeTone(path, 440, 30.0));
    // The reader is given the flag's address, so the flag is declared first and outlives it.
    std::atomic<bool> stop{false};
    auto reader = MonoReader::open(path, 44100, &stop);
    ASSERT_TRUE(reader.ok());
    auto first = (*reader)->read();
    ASSERT_TRUE(first.ok() && *first);
    stop = true;
    // The helper expects every read to succeed, so a stop has to look like an ordinary end and not
    // an error.
    const Read rest = readAll(**reader);
    // The whole tone would be 1,323,000 samples. The limit of 441,000 leaves room for some runs to
    // arrive after the stop.
    EXPECT_LT(double(rest.samples.size()), 10.0 * 44100);
}

} // namespace
} // namespace vellory
