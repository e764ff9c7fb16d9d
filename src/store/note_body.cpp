/*
 * Unwraps a compressed note body layer by layer until its text is left. noteText drives the path:
 * gunzipNoteData strips the gzip framing and hands the middle to inflateRaw, then three
 * protobufField calls each narrow the bytes to one nested message or string, and a UTF-8 decode
 * ends it. Each step returns an optional, and the first empty one ends the chain. deflateRaw and
 * protobufVarint run the other way, building the sample that notesParserExamplesHold feeds back
 * through noteText. Nothing is shared between calls.
 */
#include "store/note_body.h"

#include <QStringDecoder>
#include <zlib.h>

namespace vellory {

namespace {

// A varint of at most 10 bytes from `at`; nothing when it runs past the end or 10 bytes.
std::optional<quint64> readNoteVarint(const QByteArray &bytes, qsizetype &at)
{
    quint64 value = 0;
    for (int i = 0; i < 10; ++i) {
        if (at >= bytes.size())
            return std::nullopt;
        const auto byte = quint8(bytes[at++]);
        // Groups arrive lowest first: 0xAC 0x02 gives 44, then 2 << 7 = 256, so 300. At the tenth
        // byte the shift is 63, so only its lowest bit survives.
        value |= quint64(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> inflateRaw(const QByteArray &deflated, qint64 cap)
{
    z_stream stream{};
    // Negative window bits tell zlib to expect bare DEFLATE data, with no header or checksum
    // around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    QByteArray out;
    char block[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qsizetype made = qsizetype(sizeof block - stream.avail_out);
        // Checked before the append, so `out` never grows past `cap`; output of exactly `cap`
        // bytes still passes. The status set here only has to differ from Z_STREAM_END, and the
        // break still reaches inflateEnd, which frees zlib's state.
        if (out.size() + made > cap) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(block, made);
        if (status == Z_OK && made == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR; // input ended before the stream did
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> deflateRaw(const QByteArray &plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst-case size, which lets a single Z_FINISH call complete the
    // stream without an output loop.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const qsizetype made = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(made);
    return out;
}

std::optional<QByteArray> gunzipNoteData(const QByteArray &data)
{
    // 19 is the 10-byte fixed header, the 8-byte trailer and at least one byte of data. It also
    // keeps the reads of bytes 10 and 11 below in range.
    if (data.size() < 19 || quint8(data[0]) != 0x1F || quint8(data[1]) != 0x8B || quint8(data[2]) != 0x08)
        return std::nullopt;
    const auto flags = quint8(data[3]);
    qsizetype start = 10;
    if (flags & 4) {
        // The length is little-endian: bytes 05 01 give 261, so `start` becomes 10 + 2 + 261 =
        // 273.
        const qsizetype extra = quint8(data[10]) | (qsizetype(quint8(data[11])) << 8);
        start += 2 + extra;
    }
    const auto skipString = [&] {
        // `start` may already be past the end after a large extra field. An unterminated string
        // moves it to the end, which the `start >= end` check then refuses.
        const qsizetype zero = start < data.size() ? data.indexOf('\0', start) : -1;
        start = zero < 0 ? data.size() : zero + 1;
    };
    // The optional parts must be skipped in this order, extra field, name, comment, header
    // checksum, because each starts where the one before ends.
    if (flags & 8)
        skipString();
    if (flags & 16)
        skipString();
    if (flags & 2)
        start += 2;
    const qsizetype end = data.size() - 8;
    if (start >= end)
        return std::nullopt;
    return inflateRaw(data.mid(start, end - start));
}

std::optional<QByteArray> protobufField(quint64 number, const QByteArray &message)
{
    qsizetype at = 0;
    while (at < message.size()) {
        const std::optional<quint64> key = readNoteVarint(message, at);
        if (!key)
            return std::nullopt;
        // A key packs the field number above three bits of wire type: 0x12 is 18, so field 2, type
        // 2.
        const quint64 field = *key >> 3;
        switch (*key & 7) {
        case 0:
            if (!readNoteVarint(message, at))
                return std::nullopt;
            break;
        case 1:
            // This may step past the end; the loop condition then stops and the field counts as
            // absent.
            at += 8;
            break;
        case 5:
            at += 4;
            break;
        case 2: {
            const std::optional<quint64> length = readNoteVarint(message, at);
            // Compared unsigned, before the cast, so a huge length can't turn negative and move
            // `at` backwards.
            if (!length || *length > quint64(message.size() - at))
                return std::nullopt;
            if (field == number)
                return message.mid(at, qsizetype(*length));
            at += qsizetype(*length);
            break;
        }
        default:
            return std::nullopt; // groups and unknown wire types
        }
    }
    return std::nullopt;
}

QByteArray protobufVarint(quint64 value)
{
    QByteArray out;
    // The body runs at least once, so 0 still yields one zero byte.
    do {
        quint8 byte = value & 0x7F;
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        out.append(char(byte));
    } while (value != 0);
    return out;
}

std::optional<QString> noteText(const QByteArray &gzip)
{
    const std::optional<QByteArray> root = gunzipNoteData(gzip);
    if (!root)
        return std::nullopt;
    const std::optional<QByteArray> document = protobufField(2, *root);
    if (!document)
        return std::nullopt;
    const std::optional<QByteArray> note = protobufField(3, *document);
    if (!note)
        return std::nullopt;
    const std::optional<QByteArray> text = protobufField(2, *note);
    if (!text)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString does the work, so it must come before
    // hasError().
    const QString decoded = decoder.decode(*text);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool notesParserExamplesHold()
{
    const QByteArray text = QByteArrayLiteral("Porch light chorus\nHum the second line lower\nCapo 3rd");
    const auto lengthField = [](quint64 field, const QByteArray &body) {
        return protobufVarint(field << 3 | 2) + protobufVarint(quint64(body.size())) + body;
    };
    // The varint 300 takes two bytes, so reaching the text shows that multi-byte values are
    // skipped whole.
    const QByteArray note = protobufVarint(1 << 3 | 0) + protobufVarint(300) + lengthField(2, text)
                            + protobufVarint(4 << 3 | 5) + QByteArray("\x01\x02\x03\x04", 4);
    const QByteArray document = protobufVarint(2 << 3 | 0) + protobufVarint(0) + lengthField(3, note);
    const QByteArray root = lengthField(2, document);
    const std::optional<QByteArray> deflated = deflateRaw(root);
    if (!deflated)
        return false;
    const QByteArray gzip = QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + *deflated + QByteArray(8, '\0');
    return noteText(gzip) == QString::fromUtf8(text) && !noteText(QByteArray("\x01\x02\x03", 3));
}

} // namespace vellory
