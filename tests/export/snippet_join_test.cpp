/*
 * Feeds hand-built WAV files to joinSnippetWavs and checks either the exact bytes written or that
 * nothing was written. The join* helpers assemble RIFF files from chunks, so a test can misplace,
 * shorten or overstate any part, and the fixture keeps them in a temporary folder. Good joins are
 * also read through libavformat, as a second opinion on the header. Refusals must leave no
 * destination and no ".part" file, and must not touch a file already there.
 */
#include "export/snippet_join.h"
#include "export/wav_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace vellory;

namespace {

QByteArray joinLe32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray joinLe16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Byte rate and block align are derived from the arguments: stereo, 48000 Hz and 24 bits give
// 48000 * 2 * 3 = 288000 bytes per second and 6 bytes per frame. The format tag 1 means PCM.
QByteArray joinFmt(int channels, quint32 rate, int bits)
{
    return QByteArray("fmt ") + joinLe32(16) + joinLe16(1) + joinLe16(quint16(channels)) + joinLe32(rate)
           + joinLe32(rate * quint32(channels) * quint32(bits / 8)) + joinLe16(quint16(channels * bits / 8)) + joinLe16(quint16(bits));
}
// The id must supply four bytes, hence the trailing space in "id3 ". The size field counts the
// body without its pad: an 11-byte body is stored as size 11 but takes 8 + 11 + 1 = 20 bytes.
QByteArray joinChunk(const char *id, const QByteArray &body, std::optional<quint32> claimed = std::nullopt)
{
    QByteArray out = QByteArray(id, 4) + joinLe32(claimed.value_or(quint32(body.size()))) + body;
    if (body.size() % 2 == 1 && !claimed)
        out.append('\0');
    return out;
}
// The RIFF size covers "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
QByteArray joinRiff(const QByteArray &chunks) { return QByteArray("RIFF") + joinLe32(quint32(4 + chunks.size())) + "WAVE" + chunks; }
// Stepping by 7 makes neighbouring bytes differ, so a dropped, repeated or shifted byte shows up
// in a comparison.
QByteArray joinSamples(int count, char seed)
{
    QByteArray b(count, '\0');
    for (int i = 0; i < count; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

// What libavformat reads back from a WAV: format and the number of frames.
struct JoinAvRead
{
    int rate = 0;
    int channels = 0;
    int bits = 0;
    qint64 frames = 0;
};
// Returns nothing when the file can't be opened. A file that opens but has no usable single stream
// gives a result of zeros, which the expectations then reject.
std::optional<JoinAvRead> joinAvRead(const QString &path)
{
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return std::nullopt;
    JoinAvRead out;
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->nb_streams == 1) {
        const AVCodecParameters *p = context->streams[0]->codecpar;
        out.rate = p->sample_rate;
        out.channels = p->ch_layout.nb_channels;
        out.bits = p->bits_per_coded_sample;
        AVPacket *packet = av_packet_alloc();
        qint64 bytes = 0;
        // The same packet is reused, so its data must be released after each read. The loop ends
        // at the first negative result, which includes the end of the file.
        while (av_read_frame(context, packet) >= 0) {
            bytes += packet->size;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // Frames are worked out from the bytes delivered, not from a duration in the header: 102
        // bytes at 6 per frame are 17. The check avoids dividing by zero when no block size is
        // known.
        out.frames = p->block_align > 0 ? bytes / p->block_align : 0;
    }
    avformat_close_input(&context);
    return out;
}

// GoogleTest creates a new fixture object for each test, so each one gets its own folder, deleted
// when the object goes away.
class SnippetJoin : public ::testing::Test
{
protected:
    // The file is closed when this returns, so the bytes are on disk before the path reaches the
    // join.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file that can't be opened reads as empty, so compare with non-empty bytes or check the
    // size where a missing file must fail the test.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList leftovers() { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SnippetJoin, JoinsDataBehindOneFreshHeaderByteForByte)
{
    // Ten and seven stereo frames of 6 bytes, 60 and 42 bytes. The extra chunks sit behind the
    // data in the first file and before it in the second, and none of them may reach the output.
    const QByteArray a = joinSamples(6 * 10, 1), b = joinSamples(6 * 7, 50);
    const QByteArray info = joinChunk("LIST", QByteArray("INFOINAM") + joinLe32(4) + "Hook");
    const QByteArray id3 = joinChunk("id3 ", joinSamples(11, 9));
    const QString first = write("a.wav", joinRiff(joinFmt(2, 48000, 24) + joinChunk("data", a) + info + id3));
    const QString second = write("b.wav", joinRiff(joinFmt(2, 48000, 24) + id3 + joinChunk("data", b)));
    const QString out = dir.filePath("joined.wav");
    ASSERT_TRUE(joinSnippetWavs({first, second}, out));

    QByteArray expected = WavWriter::header(2, 48000) + a + b;
    // header() leaves both sizes at zero, so they are filled in here: the file has 44 + 102 = 146
    // bytes, giving 138 at offset 4 and 102 at offset 40.
    qToLittleEndian<quint32>(quint32(expected.size() - 8), expected.data() + 4);
    qToLittleEndian<quint32>(quint32(a.size() + b.size()), expected.data() + 40);
    EXPECT_EQ(read(out), expected);
    const std::optional<JoinAvRead> back = joinAvRead(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, 48000);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->bits, 24);
    EXPECT_EQ(back->frames, 17);
}

TEST_F(SnippetJoin, OddDataEndsInOnePadByteCountedByRiffOnly)
{
    // Five mono frames of 3 bytes make 15, an odd length. The output is then 60 bytes with its
    // pad; the RIFF size is 52 and the data size stays 15.
    const QString mono = write("m.wav", joinRiff(joinFmt(1, 44100, 24) + joinChunk("data", joinSamples(3 * 5, 3))));
    const QString out = dir.filePath("joined.wav");
    ASSERT_TRUE(joinSnippetWavs({mono}, out));
    const QByteArray bytes = read(out);
    ASSERT_EQ(bytes.size(), 44 + 15 + 1);
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), 15u);
    EXPECT_EQ(joinAvRead(out)->frames, 5);
}

TEST_F(SnippetJoin, ChunkWalkCases)
{
    const QByteArray d1 = joinSamples(12, 1), d2 = joinSamples(6, 2);
    struct Case
    {
        const char *name;
        QByteArray file;
        std::optional<QByteArray> data; // none: the join refuses
    };
    const QByteArray fmt = joinFmt(2, 48000, 24);
    // The unknown chunk has an odd 5-byte body, so the walk must also step over its pad to find
    // "data". In the overstated case the size says 5000 while 12 bytes remain, and those 12 are
    // kept. The "data" there also lies beyond the RIFF size, which was computed for fmt alone.
    const Case cases[] = {
        {"two data chunks both count, in order", joinRiff(fmt + joinChunk("data", d1) + joinChunk("data", d2)), d1 + d2},
        {"a chunk id that is no text is skipped", joinRiff(fmt + joinChunk("\xff\xfe\x01\x02", joinSamples(5, 4)) + joinChunk("data", d1)), d1},
        {"a data size claiming too much is cut at the end", joinRiff(fmt) + "data" + joinLe32(5000) + d1, d1},
        {"data before fmt", joinRiff(joinChunk("data", d1) + fmt), std::nullopt},
        {"fmt running past the end", joinRiff(QByteArray("fmt ") + joinLe32(16) + joinSamples(8, 0)), std::nullopt},
        {"16-bit samples", joinRiff(joinFmt(2, 48000, 16) + joinChunk("data", d1)), std::nullopt},
        {"no data at all", joinRiff(fmt + joinChunk("LIST", joinSamples(4, 0))), std::nullopt},
        {"empty data", joinRiff(fmt + joinChunk("data", {})), std::nullopt},
        {"not a WAV", QByteArray("RIFX") + joinLe32(4) + "WAVE", std::nullopt},
        {"under 12 bytes", QByteArray("RIFF"), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = write(QStringLiteral("in%1.wav").arg(n), c.file);
        // The number goes up for each case because an existing destination would itself cause a
        // refusal and hide the reason under test.
        const QString out = dir.filePath(QStringLiteral("out%1.wav").arg(n++));
        EXPECT_EQ(joinSnippetWavs({in}, out), c.data.has_value());
        if (c.data)
            EXPECT_EQ(read(out).mid(44, c.data->size()), *c.data);
        else
            EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(SnippetJoin, RefusesMixedFormatsExistingDestinationsAndNoInputs)
{
    // Compared with the first file, the second differs just in rate and the third just in
    // channels, so each refusal has a single cause.
    const QString stereo48 = write("a.wav", joinRiff(joinFmt(2, 48000, 24) + joinChunk("data", joinSamples(12, 1))));
    const QString stereo44 = write("b.wav", joinRiff(joinFmt(2, 44100, 24) + joinChunk("data", joinSamples(12, 1))));
    const QString mono48 = write("c.wav", joinRiff(joinFmt(1, 48000, 24) + joinChunk("data", joinSamples(12, 1))));
    const QString out = dir.filePath("out.wav");
    EXPECT_FALSE(joinSnippetWavs({stereo48, stereo44}, out));
    EXPECT_FALSE(joinSnippetWavs({stereo48, mono48}, out));
    EXPECT_FALSE(joinSnippetWavs({}, out));
    EXPECT_FALSE(joinSnippetWavs({stereo48, dir.filePath("missing.wav")}, out));
    // One check serves the four calls, since they share the destination and each must leave it
    // absent.
    EXPECT_FALSE(QFile::exists(out));

    const QString taken = write("taken.wav", "keep me");
    EXPECT_FALSE(joinSnippetWavs({stereo48}, taken));
    EXPECT_EQ(read(taken), QByteArray("keep me"));
    // Nothing half-written stays behind.
    for (const QString &name : leftovers())
        EXPECT_FALSE(name.endsWith(QLatin1String(".part"))) << name.toStdString();
}

TEST_F(SnippetJoin, RefusesBeforeWritingWhenTheDataWouldPassTheBound)
{
    // Two files whose data sizes claim 2.2 GB each: the sizes are cut at the ends of sparse
    // files, so the real bodies pass the bound without the test writing gigabytes.
    const qint64 claimed = 2200000000;
    QStringList inputs;
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("big%1.wav").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(joinRiff(joinFmt(2, 48000, 24)) + "data" + joinLe32(quint32(claimed)));
        // The file grows after the header is written, so the body is exactly as long as its size
        // field says.
        ASSERT_TRUE(f.resize(f.size() + claimed));
        inputs << path;
    }
    const QString out = dir.filePath("out.wav");
    EXPECT_FALSE(joinSnippetWavs(inputs, out));
    EXPECT_FALSE(QFile::exists(out));
    for (const QString &name : leftovers())
        EXPECT_FALSE(name.endsWith(QLatin1String(".part"))) << name.toStdString();
}
