// A demo's WAV copy: 48 kHz stereo 24-bit with no details, never replacing a file, never
// leaving a half-written one under the name, and named apart from what the folder holds.
#include "study/demo_wav.h"

#include "study/demo_drag.h"

#include "export/wav_format.h"
#include "fixtures/audio_fixtures.h"
#include "platform/audio/multichannel_reader.h"
#include "support/started_under_mask.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(DemoWavTest, WritesTheRenderAsTwoSides24BitAndNeverReplaces)
{
    const QString folder = fixtures::freshFolder();
    // One second for each side. The two differ in size and sign, so swapped or mixed sides would
    // show when the file is read back.
    std::vector<float> left(48000, 0.25f), right(48000, -0.5f);
    left[10] = 2.0f; // beyond full scale: clipped, not wrapped
    const QString path = folder + QStringLiteral("/Velvet Sky Demo 1.wav");
    ASSERT_TRUE(writeDemoWAV(left, right, path).ok());

    const std::optional<WavWriter::Inspection> seen = WavWriter::inspect(path);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->rate, 48000);
    EXPECT_EQ(seen->channels, 2);
    EXPECT_EQ(seen->bits, 24);
    EXPECT_EQ(seen->chunks, (QStringList{"fmt ", "data"})) << "no details";
    // The 44 header bytes and 48000 frames of two sides with three bytes each: 288044 bytes. Any
    // further chunk or padding would change the size.
    EXPECT_EQ(QFileInfo(path).size(), 44 + 48000 * 2 * 3);

    auto reader = audio::MultichannelReader::open(path);
    ASSERT_TRUE(reader);
    const auto frames = (*reader)->readAll();
    ASSERT_TRUE(frames);
    // The samples come back interleaved: frame n has its left side at 2n and its right side at 2n
    // + 1.
    ASSERT_EQ(frames->size(), 96000u);
    EXPECT_NEAR((*frames)[2 * 100], 0.25f, 1e-6);
    EXPECT_NEAR((*frames)[2 * 100 + 1], -0.5f, 1e-6);
    // A 24-bit step is about 0.00000012, so the highest sample value, one step below 1.0, still
    // lies within the tolerance.
    EXPECT_NEAR((*frames)[2 * 10], 1.0f, 1e-6);

    // An existing file stays as it was; nothing else is left beside it.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // The sides are swapped on purpose: had the second write gone through, the bytes would differ
    // from those read before.
    EXPECT_FALSE(writeDemoWAV(right, left, path).ok());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Velvet Sky Demo 1.wav"});

    // A render without samples is refused, and no file with a bare header stays behind.
    EXPECT_FALSE(writeDemoWAV({}, {}, folder + QStringLiteral("/empty.wav")).ok());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/empty.wav")));
    QDir(folder).removeRecursively();
}

// A demo is the user's file: under the mask the user started the app with (022 here), 0644.
TEST(DemoWavTest, ADemoFollowsTheUsersMask)
{
    // Held in a local so that the mask applies until the test ends. A new file's 0666 without the
    // bits of 022 is 0644.
    const test::StartedUnderMask started(022);
    const QString path = fixtures::freshFolder() + QStringLiteral("/Velvet Sky Demo 1.wav");
    ASSERT_TRUE(writeDemoWAV(std::vector<float>(4800, 0.25f), std::vector<float>(4800, -0.25f), path).ok());
    EXPECT_EQ(test::modeOf(path), "0644");
}

TEST(DemoWavTest, ExportNamesStepAroundWhatTheFolderHolds)
{
    const QString folder = fixtures::freshFolder();
    struct Case
    {
        NamingScheme scheme;
        const char *base;
        const char *existing;
        const char *name;
    };
    // In the second case the taken name differs in letter case and in extension and still counts
    // as taken. The naming scheme decides how the counter is joined: " 2" in plain words, "-2" in
    // lowercase.
    const Case cases[] = {
        {NamingScheme::plainWords, "Velvet Sky Demo 2", nullptr, "Velvet Sky Demo 2.wav"},
        {NamingScheme::plainWords, "Velvet Sky Demo 2", "velvet sky demo 2.m4a", "Velvet Sky Demo 2 2.wav"},
        {NamingScheme::lowercase, "velvet-sky-demo-02", "velvet-sky-demo-02.wav", "velvet-sky-demo-02-2.wav"},
    };
    for (const Case &c : cases) {
        // Emptied before each case, or the file of the case before would take part in the next
        // one's naming.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (c.existing) {
            ASSERT_TRUE(fixtures::writeTextFile(folder + u'/' + QString::fromUtf8(c.existing)));
        }
        EXPECT_EQ(demoExportName(folder, QString::fromUtf8(c.base), c.scheme), QString::fromUtf8(c.name)) << c.base;
    }
    QDir(folder).removeRecursively();
}

TEST(DemoWavTest, ADragWhoseRecordingsAreGoneHandsOutNoFile)
{
    const auto file = DemoDragFile::start({{QStringLiteral("/no/such/memo.m4a"), 0, 5}}, QStringLiteral("Gone Demo 01"));
    // The wait comes before the mime data is asked, so the started job has had its time to fail.
    EXPECT_FALSE(file->wait(30000));
    DemoMimeData mime(file);
    EXPECT_TRUE(mime.urls().isEmpty()) << "the receiver is told nothing was written";
}

} // namespace
} // namespace vellory
