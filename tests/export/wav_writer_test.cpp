/*
 * Exercises WAV export end to end on audio files generated for the purpose, each test working in a
 * folder of its own. Sources are made first, then exported, and the result is judged from outside
 * the writer: by its raw bytes at fixed header offsets, by the chunks read back, and by decoding
 * it again. Other tests check what a failed export leaves behind and which stale files an export
 * clears away. The straight copy path and the decoding path are run on the same sources and must
 * agree byte for byte.
 */
#include "export/wav_format.h"
#include "export/wav_writer.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/multichannel_reader.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vellory;

namespace {

// Fixed metadata shared by the tests. The same value goes into the write and into the expected
// chunks, titles and file date, so a change here must be matched by the literal strings checked
// below. The date is in UTC and falls on a whole second, so it can be compared exactly with a
// file's modification time.
ExportMetadata details()
{
    ExportMetadata m;
    m.title = QStringLiteral("Velvet Sky 3");
    m.song = QStringLiteral("Velvet Sky");
    m.date = QDateTime(QDate(2023, 11, 14), QTime(10, 30), Qt::UTC);
    m.key = MusicalKey{5, true};
    m.bpm = 92;
    m.part = QStringLiteral("Chorus");
    m.notes = QStringLiteral("Louder here");
    return m;
}

// Reads a little-endian 32-bit number, the byte order of RIFF sizes. The uchar casts stop bytes of
// 0x80 and above from being sign-extended over the higher ones: BB 0B 00 00 gives 0x0BBB, or 3003.
// The caller must make sure that four bytes exist from `at` onwards.
quint32 u32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 | quint32(uchar(b[at + 3])) << 24;
}

// A file that can't be opened gives an empty array, the same as an empty file, so comparing two
// results for equality proves something only if their size is checked too.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the files the test put there: no ".part" file may stay behind.
QStringList entries(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }

class WavWriterTest : public ::testing::Test
{
protected:
    QString folder = fixtures::freshFolder();
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // is built from it.
    QString out = folder + "/out.wav";
};

} // namespace

TEST_F(WavWriterTest, ChannelsAndTracksOfTheSourceDecideTheFile)
{
    const QString mono = folder + "/mono.wav", stereo = folder + "/stereo.m4a", six = folder + "/six.wav",
                  two = folder + "/two.m4a", tone = folder + "/tone.wav", quiet = folder + "/quiet.wav";
    ASSERT_TRUE(fixtures::writeTone(mono, 440, 1.0, 44100, 1));
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 1.0, 48000, 2));
    ASSERT_TRUE(fixtures::convertAudio(tone, stereo));
    ASSERT_TRUE(fixtures::writeTone(six, 440, 1.0, 48000, 6));
    ASSERT_TRUE(fixtures::writeSilence(quiet, 1.0, 48000, 1));
    // The silent mono track goes first and the audible stereo one second. The expected result is
    // one silent channel, so a writer that picked the second track or mixed both would be caught.
    ASSERT_TRUE(fixtures::writeTwoTrackFile(two, quiet, tone));

    const struct
    {
        QString source;
        int channels, rate;
        bool silent;
    } cases[] = {{mono, 1, 44100, false}, {stereo, 2, 48000, false}, {six, 2, 48000, false}, {two, 1, 48000, true}};
    int n = 0;
    for (const auto &c : cases) {
        const QString target = folder + QStringLiteral("/case%1.wav").arg(++n);
        // No range and no metadata: the whole source is written, and the chunk list must hold
        // nothing beyond format and data.
        const Status done = WavWriter::write(c.source, std::nullopt, target, std::nullopt);
        ASSERT_TRUE(done) << c.source.toStdString() << done.error().toStdString();
        const auto seen = WavWriter::inspect(target);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->channels, c.channels) << c.source.toStdString();
        EXPECT_EQ(seen->rate, c.rate) << c.source.toStdString();
        EXPECT_EQ(seen->chunks, (QStringList{"fmt ", "data"}));
        // FFmpeg's own demuxer reads the file back.
        auto info = audio::probe(target);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->codec, "pcm_s24le");
        EXPECT_NEAR(info->duration, 1.0, 0.05) << c.source.toStdString();
        auto back = audio::MultichannelReader::open(target);
        ASSERT_TRUE(back);
        auto samples = (*back)->readAll();
        ASSERT_TRUE(samples);
        float peak = 0;
        for (float s : *samples)
            peak = std::max(peak, std::abs(s));
        // Comparing the two booleans checks both directions at once: a tone has to reach 0.01
        // somewhere, and silence has to stay below it throughout.
        EXPECT_EQ(peak < 0.01f, c.silent) << c.source.toStdString() << " peak " << peak;
    }
}

TEST_F(WavWriterTest, DetailsAreEmbeddedDatedAndReadBackByFFmpeg)
{
    const QString source = folder + "/odd.wav";
    // 1001 mono frames of 3 bytes make 3003 bytes of output data, an odd count, which RIFF
    // requires to be followed by a pad byte.
    ASSERT_TRUE(fixtures::writeWav(source, fixtures::sineCount(330, 1001, 8000), 8000)); // odd byte count
    ASSERT_TRUE(WavWriter::write(source, std::nullopt, out, details()));

    const QByteArray bytes = readAll(out);
    // Offset 40 holds the data chunk's size in the 44-byte header. It counts the samples alone,
    // 3003, without the pad byte.
    EXPECT_EQ(u32(bytes, 40), 3003u);
    EXPECT_EQ(bytes[44 + 3003], '\0');
    // The RIFF size leaves out its own 8-byte preamble but takes in the pad byte and the chunks
    // after the data.
    EXPECT_EQ(u32(bytes, 4), quint32(bytes.size() - 8));
    // With the pad byte counted, the metadata starts at 44 + 3004 = 3048, on an even offset, the
    // INFO chunk before the ID3 one.
    EXPECT_EQ(bytes.mid(44 + 3004), WavWriter::infoChunk(details()) + WavWriter::id3Chunk(details()));
    EXPECT_EQ(QFileInfo(out).lastModified().toUTC(), details().date);
    EXPECT_EQ(entries(folder), (QStringList{"odd.wav", "out.wav"}));

    // Without ffprobe only this block is skipped; the byte checks above have already run.
    if (fixtures::haveTool("ffprobe")) {
        QString tags;
        ASSERT_TRUE(fixtures::runTool("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "flat", out}, &tags));
        EXPECT_TRUE(tags.contains("Velvet Sky 3")) << tags.toStdString();
        EXPECT_TRUE(tags.contains("Key Fmin, 92 bpm, Chorus")) << tags.toStdString();
    }
}

TEST_F(WavWriterTest, RangesAndAskedFormatsAreWhatTheReaderGives)
{
    const QString mono = folder + "/mono.wav", stereo = folder + "/stereo.wav";
    ASSERT_TRUE(fixtures::writeTone(mono, 440, 8.0, 44100, 1));
    ASSERT_TRUE(fixtures::writeTone(stereo, 440, 1.0, 44100, 2));

    // Ranges are in seconds and are cut to what the source holds. 2.0 to 5.5 gives 154350 frames,
    // or 463050 bytes; -1.0 to 0.5 starts at zero and gives 22050 frames; 20 to 21 lies past the 8
    // second source and still succeeds, with an empty data chunk. The last case changes rate and
    // channels, so one second becomes 48000 mono frames.
    const struct
    {
        QString source;
        std::optional<std::pair<double, double>> range;
        std::optional<WavWriter::OutputFormat> format;
        int channels, rate;
        quint32 dataBytes;
    } cases[] = {
        {mono, std::pair{2.0, 5.5}, std::nullopt, 1, 44100, quint32(3.5 * 44100) * 3},
        {mono, std::pair{-1.0, 0.5}, std::nullopt, 1, 44100, quint32(0.5 * 44100) * 3},
        {mono, std::pair{20.0, 21.0}, std::nullopt, 1, 44100, 0},
        {stereo, std::nullopt, WavWriter::OutputFormat{48000, 1}, 1, 48000, 48000 * 3},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString target = folder + QStringLiteral("/range%1.wav").arg(++n);
        ASSERT_TRUE(WavWriter::write(c.source, c.range, target, std::nullopt, c.format)) << n;
        const QByteArray bytes = readAll(target);
        const auto seen = WavWriter::inspect(target);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->channels, c.channels) << n;
        EXPECT_EQ(seen->rate, c.rate) << n;
        // Allows two output frames of rounding either way. Both sides become double first, because
        // an unsigned difference would wrap when the file is the shorter one.
        EXPECT_NEAR(double(u32(bytes, 40)), double(c.dataBytes), 3.0 * 2 * c.channels) << n;
    }
}

TEST_F(WavWriterTest, FailuresLeaveNothingAtTheDestination)
{
    const QString tone = folder + "/tone.wav", video = folder + "/video.mp4", text = folder + "/text.m4a",
                  taken = folder + "/taken.wav", huge = folder + "/huge.wav";
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 2.0, 44100, 1));
    ASSERT_TRUE(fixtures::writeTextFile(text));
    ASSERT_TRUE(fixtures::runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=16x16:d=1", "-c:v",
                                             "mpeg4", video}));
    ASSERT_TRUE(fixtures::writeTextFile(taken, "someone else's file"));
    {
        // A header that claims 4.2 GB of 16-bit stereo: a sparse file, so nothing is read.
        QByteArray head = WavWriter::header(2, 48000);
        // Turns the writer's own 24-bit stereo header into a 16-bit one: bits per sample at offset
        // 34, bytes per frame at 32. Changing the low byte is enough, as both values were below
        // 256 already.
        head[34] = 16;
        head[32] = 4;
        // This fits a 32-bit size field, but the output wouldn't: 4200000000 / 4 is 1.05 billion
        // frames, which at 6 bytes each need 6.3 GB.
        const quint32 data = 4200000000u;
        for (int i = 0; i < 4; ++i)
            head[40 + i] = char((data >> (8 * i)) & 0xFF);
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        ASSERT_TRUE(f.resize(qint64(data) + 44));
    }
    // Set before the write begins, so the cancelled case doesn't depend on timing.
    std::atomic<bool> stop{true};

    const struct
    {
        QString source, destination;
        const std::atomic<bool> *stop;
        ErrorKind kind;
    } cases[] = {
        {video, out, nullptr, ErrorKind::noAudio},  {text, out, nullptr, ErrorKind::readFailed},
        {huge, out, nullptr, ErrorKind::tooLong},   {tone, out, &stop, ErrorKind::cancelled},
        {tone, taken, nullptr, ErrorKind::failed},  {tone, folder + "/no/such/folder/x.wav", nullptr, ErrorKind::notFound},
    };
    for (const auto &c : cases) {
        const Status done = WavWriter::write(c.source, std::nullopt, c.destination, details(), std::nullopt, c.stop);
        ASSERT_FALSE(done) << c.source.toStdString();
        EXPECT_EQ(done.kind(), c.kind) << c.source.toStdString() << " " << done.error().toStdString();
    }
    // Four of the cases share this destination, so one look after the loop covers them all.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(readAll(taken), "someone else's file");
    // The five are the tone, video, text, taken and huge files made above.
    EXPECT_EQ(entries(folder).size(), 5) << entries(folder).join(", ").toStdString(); // no ".part" left
    EXPECT_EQ(WavWriter::failureOf(WavWriter::WavError::noAudio).text(), "noAudio");
}

// A run killed while writing leaves its hidden part file; the next export into the folder
// takes away ours that no write holds, whatever their age, and nothing else.
TEST_F(WavWriterTest, AnExportRemovesStalePartsOfOursBesideIt)
{
    const QString tone = folder + "/tone.wav";
    ASSERT_TRUE(fixtures::writeTone(tone, 440, 0.5, 44100, 1));
    // Lives in another folder, so that the link below has a target whose survival shows links
    // aren't followed.
    const QString outside = fixtures::freshFolder() + "/kept.txt";
    ASSERT_TRUE(fixtures::writeTextFile(outside, "kept"));
    const QString uuid = "0F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5B";
    enum class Kind { File, Link, Folder };
    const struct
    {
        QString name;
        Kind kind;
        // Age given to the item's timestamps; a negative value leaves them as just written.
        qint64 ageSeconds;
        bool removed;
    } items[] = {
        {".Vellory-wav-" + uuid + ".part", Kind::File, 2 * 86400, true},
        {".Vellory-m4a-" + uuid + ".part", Kind::File, 86401, true},
        {".Vellory-demo-" + uuid + ".part", Kind::File, 3600, true},
        // Written just now: still no write holds it.
        {".Vellory-join-" + uuid + ".part", Kind::File, -1, true},
        {".Vellory-copy-" + uuid.toLower() + ".part", Kind::File, 2 * 86400, false},
        {".Vellory-wav-notours.part", Kind::File, 2 * 86400, false},
        {".Vellory-demo-" + uuid.left(35) + "C.part", Kind::Link, 2 * 86400, false},
        {".Vellory-copy-" + uuid + ".part", Kind::Folder, 2 * 86400, false},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &item : items) {
        const QString path = folder + "/" + item.name;
        if (item.kind == Kind::File)
            ASSERT_TRUE(fixtures::writeTextFile(path, "half"));
        else if (item.kind == Kind::Link)
            ASSERT_TRUE(QFile::link(outside, path));
        else
            ASSERT_TRUE(QDir().mkpath(path));
        if (item.ageSeconds < 0)
            continue;
        const QByteArray name = QFile::encodeName(path);
        const timespec when[2] = {{time_t(now.toSecsSinceEpoch() - item.ageSeconds), 0},
                                  {time_t(now.toSecsSinceEpoch() - item.ageSeconds), 0}};
        // The flag dates the link itself. Without it the link's target would get the old date and
        // the link would still look new.
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), when, AT_SYMLINK_NOFOLLOW), 0);
    }
    ASSERT_TRUE(WavWriter::write(tone, std::nullopt, out, details(), std::nullopt, nullptr));
    for (const auto &item : items) {
        const QFileInfo info(folder + "/" + item.name);
        // exists() follows a link and is false when its target is gone, so isSymLink() is needed
        // to see the link itself.
        EXPECT_EQ(info.exists() || info.isSymLink(), !item.removed) << item.name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(WavWriterTest, SourceFormatMapsChannelsToOneOrTwo)
{
    const QString six = folder + "/six.wav";
    ASSERT_TRUE(fixtures::writeTone(six, 440, 0.2, 22050, 6));
    // Plain text under a .wav name: the content decides whether there is a format to report, not
    // the extension.
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/text.wav"));
    const auto f = WavWriter::sourceFormat(six);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rate, 22050);
    EXPECT_EQ(f->channels, 2);
    EXPECT_FALSE(WavWriter::sourceFormat(folder + "/text.wav"));
}

// A WAV of the output's rate is copied straight from its data chunk: the same bytes as the
// decoding reader's path, for each sample coding, channel count and rate.
TEST_F(WavWriterTest, AStraightCopyOfAWavIsByteForByteTheDecodedOne)
{
    // Unlike the ffprobe check, a missing sox fails this test, since every source here is made
    // with it.
    ASSERT_TRUE(fixtures::haveTool("sox"));
    const struct
    {
        const char *name;
        QStringList coding; // sox's output options
        int rate, channels;
    } sources[] = {
        {"s16-mono-44k", {"-b", "16", "-e", "signed-integer"}, 44100, 1},
        {"s16-stereo-48k", {"-b", "16", "-e", "signed-integer"}, 48000, 2},
        {"s24-mono-48k", {"-b", "24", "-e", "signed-integer"}, 48000, 1},
        {"s24-stereo-44k", {"-b", "24", "-e", "signed-integer"}, 44100, 2},
        {"s32-stereo-48k", {"-b", "32", "-e", "signed-integer"}, 48000, 2},
        {"f32-mono-44k", {"-b", "32", "-e", "floating-point"}, 44100, 1},
        {"f64-stereo-48k", {"-b", "64", "-e", "floating-point"}, 48000, 2},
        {"u8-mono-44k", {"-b", "8", "-e", "unsigned-integer"}, 44100, 1},
    };
    const struct
    {
        const char *name;
        std::optional<std::pair<double, double>> range;
        bool mono2stereo;
        bool withDetails;
    } writes[] = {
        {"whole, with details", std::nullopt, false, true},
        {"a stretch", std::pair{0.25, 0.9}, false, false},
        {"one channel to two", std::nullopt, true, true},
    };
    for (const auto &s : sources) {
        const QString source = folder + "/" + s.name + ".wav";
        // A loud chord with a clipped top, so the ends of the range are exercised too.
        QStringList args{"-n", "-r", QString::number(s.rate), "-c", QString::number(s.channels)};
        args << s.coding << source << "synth" << "1.2" << "sine" << "220" << "sine" << "331" << "gain" << "+3";
        ASSERT_TRUE(fixtures::runTool("sox", args)) << s.name;
        for (const auto &w : writes) {
            // Widening applies to one-channel sources only. The four mono sources get three writes
            // each and the four stereo ones two, 20 comparisons in all.
            if (w.mono2stereo && s.channels != 1)
                continue;
            SCOPED_TRACE(std::string(s.name) + ", " + w.name);
            std::optional<WavWriter::OutputFormat> format;
            if (w.mono2stereo)
                format = WavWriter::OutputFormat{double(s.rate), 2};
            const std::optional<ExportMetadata> meta = w.withDetails ? std::optional(details()) : std::nullopt;
            // Guards the comparison below: if this source didn't qualify for straight copying,
            // both files could come from the decoding path and their equality would prove nothing.
            ASSERT_TRUE(WavWriter::copiesStraight(source, format));
            const QString straight = folder + "/straight.wav", decoded = folder + "/decoded.wav";
            ASSERT_TRUE(WavWriter::write(source, w.range, straight, meta, format));
            ASSERT_TRUE(WavWriter::writeDecoded(source, w.range, decoded, meta, format));
            const QByteArray a = readAll(straight), b = readAll(decoded);
            // Two failed reads would both be empty and so equal; the size check rules that out.
            EXPECT_GT(a.size(), 1000);
            // Compared inside EXPECT_TRUE so that a mismatch prints two sizes, not the contents of
            // both files.
            EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size();
            const auto seen = WavWriter::inspect(straight);
            ASSERT_TRUE(seen);
            const QStringList chunks = w.withDetails ? QStringList{"fmt ", "data", "LIST", "id3 "} : QStringList{"fmt ", "data"};
            EXPECT_EQ(seen->chunks, chunks);
            if (w.withDetails) {
                EXPECT_EQ(seen->info.value("INAM"), "Velvet Sky 3");
                EXPECT_EQ(seen->id3.value("TIT2"), "Velvet Sky 3");
                EXPECT_EQ(QFileInfo(straight).lastModified().toUTC(), details().date);
            }
            // The next round reuses both names, and a write to a destination that already exists
            // fails.
            QFile::remove(straight);
            QFile::remove(decoded);
        }
    }
}

TEST_F(WavWriterTest, OnlyAWavOfTheOutputsRateAndChannelsIsCopiedStraight)
{
    const QString mono = folder + "/mono.wav", six = folder + "/six.wav", m4a = folder + "/tone.m4a";
    ASSERT_TRUE(fixtures::writeTone(mono, 440, 0.5, 44100, 1));
    ASSERT_TRUE(fixtures::writeTone(six, 440, 0.5, 48000, 6));
    ASSERT_TRUE(fixtures::convertAudio(mono, m4a));
    EXPECT_TRUE(WavWriter::copiesStraight(mono));
    EXPECT_FALSE(WavWriter::copiesStraight(mono, WavWriter::OutputFormat{48000, 1})) << "another rate is resampled";
    EXPECT_FALSE(WavWriter::copiesStraight(six)) << "six channels are folded to two by the reader";
    EXPECT_FALSE(WavWriter::copiesStraight(m4a));
    // A header whose data chunk is cut short by the file's end: only the whole frames there are copied.
    QByteArray bytes = readAll(mono);
    // Keeps the 44-byte header and 1001 bytes of samples, while the header still claims the full
    // length. At 2 bytes a frame that is 500 whole frames and one stray byte.
    bytes.chop(bytes.size() - 44 - 1001);
    const QString cut = folder + "/cut.wav";
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    ASSERT_TRUE(WavWriter::copiesStraight(cut));
    ASSERT_TRUE(WavWriter::write(cut, std::nullopt, out, std::nullopt));
    ASSERT_TRUE(WavWriter::writeDecoded(cut, std::nullopt, folder + "/decoded.wav", std::nullopt));
    // The 500 whole frames become 1500 bytes at 24 bits; the stray byte is dropped, and the size
    // reflects what was there, not what the source header claimed.
    EXPECT_EQ(u32(readAll(out), 40), 500u * 3);
    EXPECT_TRUE(readAll(out) == readAll(folder + "/decoded.wav"));
}
