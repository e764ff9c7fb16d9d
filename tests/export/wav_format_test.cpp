/*
 * Pins down the WAV writer byte by byte: sample packing, the 44-byte header, the LIST and ID3
 * chunks, and the texts made from key, tempo and part. Expected bytes are mostly written out as
 * hex, so a change in order, padding or text encoding fails even if readers would accept it. The
 * later tests turn round and give files to WavWriter::inspect, whole ones assembled by fileOf()
 * and damaged ones. fullDetails() fills every field the tests use and bare or empty metadata
 * covers the opposite end.
 */
#include "export/wav_format.h"
#include "fixtures/audio_fixtures.h"
#include "support/printers.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vellory;

namespace {

// The é matters: "Idé" has three characters but four bytes in UTF-8, so a length counted in
// characters would give wrong chunk sizes.
ExportMetadata fullDetails()
{
    ExportMetadata m;
    m.title = QStringLiteral("Idé");
    m.song = QStringLiteral("Velvet Sky");
    m.date = QDateTime(QDate(2023, 11, 14), QTime(12, 0)); // local time: the date text is local
    m.key = MusicalKey{5, true};
    m.bpm = 92;
    m.part = QStringLiteral("Chorus");
    m.notes = QStringLiteral("Louder");
    return m;
}

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// A short write counts as failure too, so a test does not go on with a truncated file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A minimal file made of the writer's own pieces, sizes set as the writer sets them.
QByteArray fileOf(int channels, double rate, const QByteArray &samples, const std::optional<ExportMetadata> &m)
{
    // The order is header, samples, pad, then LIST and id3. The pad must come before the metadata,
    // because chunks start at even offsets.
    QByteArray file = WavWriter::header(channels, rate) + samples;
    if (samples.size() % 2)
        file.append('\0');
    if (m)
        file += WavWriter::infoChunk(*m) + WavWriter::id3Chunk(*m);
    // Stores a value lowest byte first. It runs after everything is appended, since the RIFF size
    // needs the final length; the data size leaves out the pad, so 9 sample bytes are stored as 9.
    auto set = [&file](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    set(4, quint32(file.size() - 8));
    set(40, quint32(samples.size()));
    return file;
}

} // namespace

TEST(WavFormat, SamplesPackToTwentyFourBitsWithClippingAndNaNAsSilence)
{
    // Full scale is 8388607 on both sides, so -1.0 packs to -8388607 and the lowest 24-bit value,
    // -8388608, is not used. 0.5 becomes 4194303.5 and rounds up to 4194304. Bytes are stored
    // lowest first.
    const struct
    {
        float sample;
        const char *bytes;
    } cases[] = {
        {1.0f, "ffff7f"},  {2.0f, "ffff7f"},  {-1.0f, "010080"}, {-5.0f, "010080"},
        {0.5f, "000040"},  {0.0f, "000000"},  {std::numeric_limits<float>::quiet_NaN(), "000000"},
        {-0.5f, "0000c0"}, // −4194304 rounds away from zero
    };
    for (const auto &c : cases) {
        const float s[] = {c.sample};
        EXPECT_EQ(WavWriter::pack24(s).toHex(), QByteArray(c.bytes)) << c.sample;
    }
}

// Every sample a 16-bit source gives, every 97th of a 24-bit one, the halves between steps and
// the edges: each packs to the nearest step, halves away from zero.
TEST(WavFormat, PackingRoundsEverySampleToTheNearestStep)
{
    std::vector<float> samples;
    // Dividing by 32768, a power of two, is exact in a float, so these are the values a 16-bit
    // source really yields.
    for (int v = -32768; v < 32768; ++v)
        samples.push_back(float(v) * (1.0f / 32768));
    for (int v = -8388608; v < 8388608; v += 97)
        samples.push_back(float(v) * (1.0f / 8388608));
    // Below 2^23 a float can still hold halves, so step + 0.5 is exact before the division, even
    // for 8388606.5.
    for (int step : {-8388607, -4194303, -3, -1, 0, 2, 4194303, 8388606})
        samples.push_back((float(step) + 0.5f) / 8388607.0f);
    // These cover the last floats inside full scale, tiny and negative-zero values, and both
    // infinities. The one just under half a step is there because adding 0.5 and truncating can
    // push such a value up to 1.
    for (float edge : {0.99999994f, -0.99999994f, 1e-38f, -1e-38f, 1e-45f, -0.0f, 0.49999997f / 8388607.0f,
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        samples.push_back(edge);
    const QByteArray packed = WavWriter::pack24(samples);
    // Checked first, and fatally, because the loop below indexes three bytes for each sample.
    ASSERT_EQ(packed.size(), qsizetype(samples.size() * 3));
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = samples[i];
        // The upper limit is handled before the multiplication and the lower one by max, so
        // infinities never reach lround.
        const qint32 want = s >= 1.0f ? 8388607 : qint32(std::lround(std::max(s, -1.0f) * 8388607.0f));
        // The three bytes go into the top of a 32-bit word, and the signed shift back by 8
        // restores the sign: 01 00 80 becomes 0x80000100, then -8388607. The uchar casts stop a
        // negative char from spreading ones over the other bytes.
        const qint32 got = qint32(quint32(uchar(packed[qsizetype(3 * i)])) << 8 | quint32(uchar(packed[qsizetype(3 * i + 1)])) << 16
                                  | quint32(uchar(packed[qsizetype(3 * i + 2)])) << 24)
                           >> 8;
        ASSERT_EQ(got, want) << "sample " << s;
    }
}

TEST(WavFormat, HeaderHoldsRateByteRateAndBlockAlign)
{
    EXPECT_EQ(WavWriter::header(1, 44100).toHex(),
              QByteArray("52494646" "00000000" "57415645" "666d7420" "10000000" "0100" "0100" "44ac0000" "cc040200" "0300"
                         "1800" "64617461" "00000000"));
    const struct
    {
        int channels;
        double rate;
        // A fractional rate is rounded before anything is derived from it: 22050.5 is stored as
        // 22051, and the byte rate is 22051 * 3 = 66153.
        quint32 storedRate, byteRate, blockAlign;
    } cases[] = {{1, 44100, 44100, 132300, 3}, {2, 48000, 48000, 288000, 6}, {1, 22050.5, 22051, 66153, 3}};
    for (const auto &c : cases) {
        const QByteArray h = WavWriter::header(c.channels, c.rate);
        ASSERT_EQ(h.size(), 44);
        auto u32 = [&h](int at) { return quint32(uchar(h[at])) | quint32(uchar(h[at + 1])) << 8 | quint32(uchar(h[at + 2])) << 16 | quint32(uchar(h[at + 3])) << 24; };
        EXPECT_EQ(u32(24), c.storedRate) << c.rate;
        EXPECT_EQ(u32(28), c.byteRate) << c.rate;
        EXPECT_EQ(quint32(uchar(h[32])), c.blockAlign) << c.rate;
    }
}

TEST(WavFormat, InfoAndId3ChunksMatchTheirGoldenBytes)
{
    // The texts have odd and even lengths, so the comparison also covers where a pad byte is added
    // and where it is not.
    const ExportMetadata m = fullDetails();
    EXPECT_EQ(WavWriter::infoChunk(m).toHex(),
              QByteArray("4c4953546c000000494e464f494e414d050000004964c3a90000495052440b00000056656c76657420536b790000"
                         "494352440b000000323032332d31312d3134000049434d54190000004b657920466d696e2c2039322062706d2c2043"
                         "686f7275730000495346540800000056656c6c6f727900"));
    EXPECT_EQ(WavWriter::id3Chunk(m).toHex(),
              QByteArray("696433205e0000004944330400000000005354495432000000050000034964c3a954414c420000000b00000356656c"
                         "76657420536b795442504d000000030000033932544b455900000003000003466d434f4d4d0000000b000003656e67"
                         "004c6f7564657200"));
}

TEST(WavFormat, DetailsThatAreAbsentOrEmptyAreLeftOut)
{
    ExportMetadata bare;
    bare.title = QStringLiteral("A");
    bare.date = QDateTime(QDate(2023, 11, 14), QTime(9, 0));
    // INAM "A", ICRD, ISFT; no IPRD, no ICMT.
    EXPECT_EQ(WavWriter::infoChunk(bare).toHex(),
              QByteArray("4c4953543200000049" "4e464f" "494e414d02000000" "4100" "494352440b000000323032332d31312d313400"
                         "00" "495346540800000056656c6c6f727900"));
    // Only TIT2; tag 10 + 12 bytes is even, so no pad.
    EXPECT_EQ(WavWriter::id3Chunk(bare).toHex(), QByteArray("6964332016000000" "4944330400000000000c" "54495432000000020000" "0341"));

    ExportMetadata empty;
    // These optionals hold a value, an empty string, so this differs from leaving them unset; the
    // writer must treat both alike. The title is empty as well, and the ID3 chunk is still
    // written, with a tag that has no frames.
    empty.song = QString(); // present but empty
    empty.part = QString();
    empty.notes = QString();
    empty.date = bare.date;
    EXPECT_EQ(WavWriter::id3Chunk(empty).toHex(), QByteArray("696433200a000000" "49443304000000000000"));
    EXPECT_FALSE(WavWriter::infoChunk(empty).contains("IPRD"));
    EXPECT_FALSE(WavWriter::infoChunk(empty).contains("ICMT"));
}

TEST(WavFormat, KeyAndCommentTexts)
{
    // Key number 1 is spelled by mode: C# in minor, Db in major. Tempo is printed as given,
    // including 0 and -3, while an empty part is dropped like an absent one. With nothing to say
    // the comment is absent, not an empty string.
    const struct
    {
        std::optional<MusicalKey> key;
        std::optional<int> bpm;
        std::optional<QString> part;
        std::optional<QString> keyText, comment;
    } cases[] = {
        {MusicalKey{5, true}, 92, QStringLiteral("Chorus"), QStringLiteral("Fm"), QStringLiteral("Key Fmin, 92 bpm, Chorus")},
        {MusicalKey{1, true}, 120, std::nullopt, QStringLiteral("C#m"), QStringLiteral("Key C#min, 120 bpm")},
        {MusicalKey{1, false}, std::nullopt, std::nullopt, QStringLiteral("Db"), QStringLiteral("Key Dbmaj")},
        {MusicalKey{3, false}, std::nullopt, QStringLiteral("Verse"), QStringLiteral("Eb"), QStringLiteral("Key Ebmaj, Verse")},
        {MusicalKey{0, false}, std::nullopt, std::nullopt, QStringLiteral("C"), QStringLiteral("Key Cmaj")},
        {std::nullopt, 92, std::nullopt, std::nullopt, QStringLiteral("92 bpm")},
        {std::nullopt, -3, std::nullopt, std::nullopt, QStringLiteral("-3 bpm")},
        {std::nullopt, 0, QString(), std::nullopt, QStringLiteral("0 bpm")},
        {std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        ExportMetadata m;
        m.key = c.key;
        m.bpm = c.bpm;
        m.part = c.part;
        // Set in each case to show that notes do not leak into the comment, even when it would
        // otherwise be absent.
        m.notes = QStringLiteral("never in the comment");
        EXPECT_EQ(m.keyText(), c.keyText);
        EXPECT_EQ(m.commentText(), c.comment);
    }
}

TEST(WavFormat, InspectionReadsBackWhatTheWriterPutIn)
{
    const QString folder = fixtures::freshFolder();
    const QString plain = folder + "/plain.wav", odd = folder + "/odd.wav";
    ASSERT_TRUE(writeBytes(plain, fileOf(2, 48000, QByteArray(12, '\1'), std::nullopt)));
    // Nine bytes are three mono frames and an odd length, so the reader has to skip the pad to
    // find LIST and id3 behind the data.
    ASSERT_TRUE(writeBytes(odd, fileOf(1, 44100, QByteArray(9, '\1'), fullDetails())));

    const auto p = WavWriter::inspect(plain);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->chunks, (QStringList{"fmt ", "data"}));
    EXPECT_TRUE(p->info.isEmpty() && p->id3.isEmpty());
    EXPECT_EQ(p->channels, 2);
    EXPECT_EQ(p->bits, 24);

    const auto o = WavWriter::inspect(odd);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->chunks, (QStringList{"fmt ", "data", "LIST", "id3 "}));
    EXPECT_EQ(o->info.value("INAM"), "Idé");
    EXPECT_EQ(o->info.value("ICRD"), "2023-11-14");
    EXPECT_EQ(o->id3.value("TIT2"), "Idé");
    EXPECT_EQ(o->id3.value("COMM"), "Louder");
    EXPECT_EQ(o->rate, 44100);
}

TEST(WavFormat, InspectionRefusesNonWavFilesAndNeverReadsPastTheEnd)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/text.wav"));
    // One byte short of the 12 that "RIFF", the size and "WAVE" take. The length is explicit
    // because of the zero bytes inside.
    ASSERT_TRUE(writeBytes(folder + "/short.wav", QByteArray("RIFF\0\0\0\0WAV", 11)));
    EXPECT_FALSE(WavWriter::inspect(folder + "/text.wav"));
    EXPECT_FALSE(WavWriter::inspect(folder + "/short.wav"));
    EXPECT_FALSE(WavWriter::inspect(folder + "/missing.wav"));

    // Another program's LIST type is listed but adds no INFO texts.
    QByteArray other = fileOf(1, 8000, QByteArray(2, '\0'), std::nullopt) + QByteArray("LIST\x08\0\0\0adtlxxxx", 16);
    // The LIST chunk was appended after the RIFF size was set, so it is found by walking to the
    // end of the file, not to the stored size.
    ASSERT_TRUE(writeBytes(folder + "/adtl.wav", other));
    const auto a = WavWriter::inspect(folder + "/adtl.wav");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->chunks.last(), "LIST");
    EXPECT_TRUE(a->info.isEmpty());

    // Sizes that run past the end, and a zero-length ID3 frame, are read up to the end only.
    QByteArray cut = fileOf(1, 8000, QByteArray(2, '\0'), fullDetails());
    cut.chop(7);
    cut += hex("4c495354ffffff7f494e464f494e414dffffff7f41");
    ASSERT_TRUE(writeBytes(folder + "/cut.wav", cut));
    // The damage lies behind fmt and data, so inspection must still succeed; what it makes of the
    // broken tail is left open.
    EXPECT_TRUE(WavWriter::inspect(folder + "/cut.wav"));
    QByteArray zero = fileOf(1, 8000, QByteArray(2, '\0'), std::nullopt)
        + hex("69643320140000004944330400000000000a" "5449543200000000000000000000");
    ASSERT_TRUE(writeBytes(folder + "/zero.wav", zero));
    const auto z = WavWriter::inspect(folder + "/zero.wav");
    ASSERT_TRUE(z);
    // The default "absent" tells a missing frame from an empty one: a frame of length zero must be
    // recorded, with an empty text.
    EXPECT_EQ(z->id3.value("TIT2", "absent"), "");
}

TEST(WavFormat, MetadataExamplesHold) { EXPECT_TRUE(wavMetadataExamplesHold()); }
