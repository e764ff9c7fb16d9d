/*
 * Builds the byte pieces of a WAV export and reads such a file back. header() gives the fixed
 * front with both sizes 0, to be patched at offsets 4 and 40 once the lengths are known;
 * pack24Into() turns floats into sample bytes, and infoChunk() and id3Chunk() give the details
 * that follow them. inspect() walks a file's chunks and collects format and text, and
 * wavMetadataExamplesHold() sets the builders against that reader. WAV sizes are little-endian
 * while ID3 sizes are big-endian with seven bits a byte, hence the two families of helpers.
 */
#include "export/wav_format.h"

#include "platform/temp_folder.h"

#include <QFile>
#include <QStringDecoder>
#include <QTimeZone>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vellory::WavWriter {

namespace {

void putU16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Spreads 28 bits over four bytes whose top bits stay clear, as ID3 sizes require: 300 becomes 00
// 00 02 2C, since 2 × 128 + 44 = 300. Bits above the 28th are dropped.
void putSyncsafe(QByteArray &b, quint32 v)
{
    b.append(char((v >> 21) & 0x7F)).append(char((v >> 14) & 0x7F)).append(char((v >> 7) & 0x7F)).append(char(v & 0x7F));
}

quint32 u16At(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 u32At(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint32 syncsafeAt(const uchar *p)
{
    return quint32(p[0] & 0x7F) << 21 | quint32(p[1] & 0x7F) << 14 | quint32(p[2] & 0x7F) << 7 | quint32(p[3] & 0x7F);
}

std::optional<QString> asciiId(const uchar *p)
{
    for (int i = 0; i < 4; ++i) {
        if (p[i] > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(p), 4);
}

std::optional<QString> utf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The conversion runs when the result becomes a QString, so hasError() has to be
    // asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray header(int channels, double rate)
{
    const quint32 r = quint32(std::llround(rate));
    QByteArray b;
    b.reserve(44);
    b.append("RIFF", 4);
    putU32(b, 0);
    b.append("WAVE", 4);
    b.append("fmt ", 4);
    putU32(b, 16);
    putU16(b, 1);
    putU16(b, quint32(channels));
    putU32(b, r);
    // Bytes per second, from the rounded rate so that the fields agree: 48000 Hz stereo gives
    // 48000 × 2 × 3 = 288000, with 6 bytes a frame.
    putU32(b, quint32(quint64(r) * quint64(channels) * 3));
    putU16(b, quint32(channels * 3));
    putU16(b, 24);
    b.append("data", 4);
    putU32(b, 0);
    return b;
}

void pack24Into(std::span<const float> samples, char *out)
{
    // Halves round away from zero, as lround would, without a library call per sample: below
    // 2^23 the truncated value and the fraction it leaves are both exact. Whole blocks of a
    // fixed size, so the compiler works on several samples at once.
    constexpr size_t kBlock = 256;
    float block[kBlock];
    qint32 values[kBlock];
    for (size_t done = 0; done < samples.size(); done += kBlock) {
        const size_t n = std::min(kBlock, samples.size() - done);
        std::memcpy(block, samples.data() + done, n * sizeof(float));
        // The conversion loop runs over the full block, so the unused tail needs defined values;
        // they are not stored.
        std::fill(block + n, block + kBlock, 0.0f);
        for (size_t i = 0; i < kBlock; ++i) {
            const float s = block[i];
            // Clipping comes before scaling, so infinities and loud samples cannot overflow the
            // integer conversion below.
            float clipped = s > -1.0f ? s : -1.0f;
            clipped = clipped < 1.0f ? clipped : 1.0f;
            clipped = s == s ? clipped : 0.0f; // not a number: silence
            const float scaled = clipped * 8388607.0f;
            const qint32 whole = qint32(scaled);
            const float fraction = scaled - float(whole);
            // For 0.5 the scaled value is 4194303.5: whole is 4194303, the fraction 0.5 adds 1,
            // and 4194304 is stored. For -0.5 the result is -4194304.
            values[i] = whole + qint32(fraction >= 0.5f) - qint32(fraction <= -0.5f);
        }
        static_assert(std::endian::native == std::endian::little);
        // Four bytes stored for three, each store's top byte overwritten by
        // the next sample; the last sample of the call goes byte by byte.
        const bool last = done + n == samples.size();
        // A four-byte store for the very last sample would run one byte past `out`. With 300
        // samples the first block stores 256 wide, the second 43 wide and one by bytes, 900 bytes
        // in all.
        const size_t wide = last ? n - 1 : n;
        for (size_t i = 0; i < wide; ++i, out += 3)
            std::memcpy(out, &values[i], 3 + 1);
        if (last) {
            const qint32 v = values[n - 1];
            *out++ = char(v & 0xFF);
            *out++ = char((v >> 8) & 0xFF);
            *out++ = char((v >> 16) & 0xFF);
        }
    }
}

QByteArray pack24(std::span<const float> samples)
{
    QByteArray out(qsizetype(samples.size() * 3), Qt::Uninitialized);
    pack24Into(samples, out.data());
    return out;
}

QByteArray infoChunk(const ExportMetadata &m)
{
    QByteArray body("INFO");
    auto sub = [&body](const char *id, const std::optional<QString> &text) {
        if (!text || text->isEmpty())
            return;
        const QByteArray bytes = text->toUtf8();
        // The size counts the closing zero but not the pad byte: "Nina" has size 5 and takes 6
        // bytes after its 8-byte head.
        const quint32 size = quint32(bytes.size() + 1);
        body.append(id, 4);
        putU32(body, size);
        body.append(bytes).append('\0');
        if (size % 2)
            body.append('\0');
    };
    sub("INAM", m.title);
    sub("IPRD", m.song);
    sub("ICRD", m.dateText());
    sub("ICMT", m.commentText());
    sub("ISFT", QStringLiteral("Vellory"));
    QByteArray chunk("LIST");
    // The body is the 4 bytes of "INFO" plus entries padded to even length, so the chunk itself
    // needs no pad.
    putU32(chunk, quint32(body.size()));
    return chunk + body;
}

QByteArray id3Chunk(const ExportMetadata &m)
{
    QByteArray frames;
    auto frame = [&frames](const char *id, const QByteArray &body) {
        frames.append(id, 4);
        putSyncsafe(frames, quint32(body.size()));
        // Two flag bytes, both 0, complete the frame's 10-byte head.
        frames.append('\0').append('\0');
        frames.append(body);
    };
    auto text = [&frame](const char *id, const std::optional<QString> &value) {
        // The leading byte 3 declares the text as UTF-8 in ID3 2.4.
        if (value && !value->isEmpty())
            frame(id, QByteArray(1, '\x03') + value->toUtf8());
    };
    text("TIT2", m.title);
    text("TALB", m.song);
    if (m.bpm)
        text("TBPM", QString::number(*m.bpm));
    text("TKEY", m.keyText());
    // Encoding, language, then an empty description closed by a zero, then the notes. The literal
    // is split because "\x03e" would be read as one longer hex escape.
    if (m.notes && !m.notes->isEmpty())
        frame("COMM", QByteArray("\x03" "eng", 4) + QByteArray(1, '\0') + m.notes->toUtf8());
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop.
    QByteArray tag("ID3\x04\x00\x00", 6);
    // The tag size leaves out the tag's own 10-byte head. The pad byte below is counted in the
    // chunk size but not here.
    putSyncsafe(tag, quint32(frames.size()));
    tag.append(frames);
    if (tag.size() % 2)
        tag.append('\0');
    QByteArray chunk("id3 ");
    putU32(chunk, quint32(tag.size()));
    return chunk + tag;
}

std::optional<Inspection> inspect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < 12)
        return std::nullopt;
    const uchar *map = file.map(0, size);
    // Declared outside the branch because `map` may point into it until the function returns.
    QByteArray held;
    if (!map) {
        held = file.readAll();
        // The walk below relies on `size` bytes being present, so a short read ends here.
        if (held.size() != size)
            return std::nullopt;
        map = reinterpret_cast<const uchar *>(held.constData());
    }
    if (std::memcmp(map, "RIFF", 4) != 0 || std::memcmp(map + 8, "WAVE", 4) != 0)
        return std::nullopt;

    Inspection result;
    const quint64 end = quint64(size);
    quint64 offset = 12;
    // Offsets are 64-bit, so adding a 32-bit size from the file cannot wrap. Each pass moves on by
    // at least 8 bytes, which ends the walk even when sizes are 0.
    while (offset + 8 <= end) {
        const QString id = asciiId(map + offset).value_or(QStringLiteral("????"));
        result.chunks << id;
        const quint64 chunkSize = u32At(map + offset + 4);
        const quint64 body = offset + 8;
        const quint64 bodyEnd = std::min(body + chunkSize, end); // a size past the end is cut there
        if (id == QLatin1String("fmt ") && body + 16 <= bodyEnd) {
            result.channels = int(u16At(map + body + 2));
            result.rate = int(u32At(map + body + 4));
            result.bits = int(u16At(map + body + 14));
        } else if (id == QLatin1String("LIST") && body + 4 <= bodyEnd && std::memcmp(map + body, "INFO", 4) == 0) {
            quint64 sub = body + 4;
            while (sub + 8 <= bodyEnd) {
                const QString subId = asciiId(map + sub).value_or(QString());
                const quint64 subSize = u32At(map + sub + 4);
                const quint64 valueEnd = std::min(sub + 8 + subSize, bodyEnd);
                QByteArray value(reinterpret_cast<const char *>(map + sub + 8), qsizetype(valueEnd - (sub + 8)));
                // Drops the closing zero that the entry's size includes.
                value.replace('\0', QByteArray());
                if (auto text = utf8(value))
                    result.info.insert(subId, *text);
                else
                    result.info.remove(subId);
                // Steps by the claimed size, not the cut one, so an entry claiming too much ends
                // the loop.
                sub += 8 + subSize + (subSize % 2);
            }
        } else if (id == QLatin1String("id3 ") && body + 10 <= bodyEnd && std::memcmp(map + body, "ID3", 3) == 0) {
            quint64 f = body + 10;
            // A zero where a frame id should start marks padding, such as the byte id3Chunk() adds
            // to an odd tag.
            while (f + 10 <= bodyEnd && map[f] != 0) {
                const QString frameId = asciiId(map + f).value_or(QString());
                const quint64 length = syncsafeAt(map + f + 4);
                const quint64 start = f + 10;
                const quint64 stop = std::min(start + length, bodyEnd);
                QByteArray bytes;
                // Skips the encoding byte; a frame of 0 or 1 bytes yields empty text.
                if (stop > start + 1)
                    bytes = QByteArray(reinterpret_cast<const char *>(map + start + 1), qsizetype(stop - start - 1));
                // Removes the language and the zero of the empty description: "eng", zero, "Louder
                // here" leaves "Louder here". This matches the layout id3Chunk() writes.
                if (frameId == QLatin1String("COMM") && bytes.size() >= 4)
                    bytes = bytes.mid(4);
                if (auto text = utf8(bytes))
                    result.id3.insert(frameId, *text);
                else
                    result.id3.remove(frameId);
                f = start + length;
            }
        }
        // Chunks start on even offsets, so a body of 7 bytes is followed by one pad byte and the
        // next head lies 8 bytes on.
        offset = body + chunkSize + (chunkSize % 2);
    }
    return result;
}

} // namespace vellory::WavWriter

namespace vellory {

bool wavMetadataExamplesHold()
{
    ExportMetadata m;
    m.title = QStringLiteral("Nina Simone 3");
    m.song = QStringLiteral("Nina Simone");
    m.date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    m.key = MusicalKey{5, true};
    m.bpm = 92;
    m.part = QStringLiteral("Chorus");
    m.notes = QStringLiteral("Louder here");

    QByteArray file = WavWriter::header(1, 48000);
    // Two silent mono samples of 3 bytes; the even length needs no pad before the details.
    file.append(QByteArray(6, '\0'));
    file.append(WavWriter::infoChunk(m));
    file.append(WavWriter::id3Chunk(m));
    auto setU32 = [&file](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The RIFF size leaves out the first 8 bytes of the file; the data size set next is the 6
    // sample bytes.
    setU32(4, quint32(file.size() - 8));
    setU32(40, 6);

    const QString path = tempItemPath(QStringLiteral("Vellory-meta-")) + QStringLiteral(".wav");
    QFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(file) != file.size()) {
        out.close();
        QFile::remove(path);
        return false;
    }
    out.close();
    const auto got = WavWriter::inspect(path);
    // Removed before the comparison, so a mismatch leaves no file behind either.
    QFile::remove(path);
    // The key {5, true} comes back as "Fmin" in the comment and "Fm" in TKEY, so both spellings
    // are checked.
    return got && got->bits == 24 && got->rate == 48000 && got->info.value(QStringLiteral("ICMT")) == QLatin1String("Key Fmin, 92 bpm, Chorus")
        && got->info.value(QStringLiteral("ISFT")) == QLatin1String("Vellory") && got->info.value(QStringLiteral("INAM")) == m.title
        && got->info.value(QStringLiteral("IPRD")) == *m.song && got->id3.value(QStringLiteral("TKEY")) == QLatin1String("Fm")
        && got->id3.value(QStringLiteral("TBPM")) == QLatin1String("92") && got->id3.value(QStringLiteral("TALB")) == *m.song
        && got->id3.value(QStringLiteral("COMM")) == QLatin1String("Louder here");
}

} // namespace vellory
