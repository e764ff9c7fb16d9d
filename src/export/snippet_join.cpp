/*
 * Joins the audio of several WAV files, in the order given, into one new 24-bit WAV. A first pass
 * opens the inputs, walks their chunks and notes where each data body lies, without copying audio.
 * Only when the formats agree and the total fits is a header built and a part file made in the
 * destination's folder. The second pass copies the noted ranges through one small buffer, and the
 * part is renamed into place without replacing anything.
 */
#include "export/snippet_join.h"

#include "export/file_placing.h"
#include "export/wav_format.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vellory {

namespace {

// One "data" body to copy: which input, where it starts, how many bytes.
struct SnippetJoinPiece
{
    int input = 0;
    qint64 offset = 0;
    qint64 length = 0;
};

// What the inputs must agree on, as their samples are joined without conversion. The comparison is
// defaulted, so a field added here becomes part of that test.
struct SnippetJoinFormat
{
    quint32 rate = 0;
    quint16 channels = 0;
    quint16 bits = 0;
    bool operator==(const SnippetJoinFormat &) const = default;
};

// The one copy buffer: the join's memory stays this small whatever the inputs' sizes.
constexpr qint64 kSnippetJoinBlock = 128 * 1024;

// A short read counts as a failure, so callers never go on with a partly filled buffer.
bool snippetJoinReadAt(QFile &file, qint64 offset, char *into, qint64 length)
{
    return file.seek(offset) && file.read(into, length) == length;
}

// Walks one input's chunks, adding its data bodies; false ends the join.
bool walkSnippetInput(QFile &file, int index, std::optional<SnippetJoinFormat> &recorded,
                      std::vector<SnippetJoinPiece> &pieces)
{
    const qint64 size = file.size();
    char head[12];
    if (size < 12 || !snippetJoinReadAt(file, 0, head, 12) || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    SnippetJoinFormat own;
    bool sawFmt = false;
    qint64 at = 12;
    // Chunks start on even offsets, so an odd length is followed by one pad byte. A 16-byte "fmt "
    // at 12 has its body at 20 and the next chunk at 36; a 5-byte "data" there has its body at 44
    // and the next chunk at 50. Fewer than 8 bytes left end the walk without an error.
    while (at + 8 <= size) {
        char chunk[8];
        if (!snippetJoinReadAt(file, at, chunk, 8))
            return false;
        const quint32 length = qFromLittleEndian<quint32>(chunk + 4);
        const qint64 body = at + 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16];
            if (body + 16 > size || !snippetJoinReadAt(file, body, fmt, 16))
                return false;
            own.channels = qFromLittleEndian<quint16>(fmt + 2);
            own.rate = qFromLittleEndian<quint32>(fmt + 4);
            own.bits = qFromLittleEndian<quint16>(fmt + 14);
            sawFmt = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!sawFmt)
                return false;
            // The first data chunk met in the whole join sets the format, even when its body is
            // empty; later ones must equal it.
            if (!recorded)
                recorded = own;
            else if (!(*recorded == own))
                return false;
            // A stated length running past the end of the file is cut to what is there: 1000
            // stated with 600 left gives 600. The step below still uses the stated length, which
            // then ends the loop.
            const qint64 take = std::min<qint64>(length, size - body);
            if (take > 0)
                pieces.push_back({index, body, take});
        }
        // Any other id (LIST, id3, bytes that are not text) is skipped by its size.
        at = body + qint64(length) + (length % 2);
    }
    return true;
}

} // namespace

bool joinSnippetWavs(const QStringList &inputs, const QString &destination)
{
    if (inputs.isEmpty())
        return false;
    // The files stay open from the walk to the copy, and a piece's input number is the index here.
    std::vector<std::unique_ptr<QFile>> files;
    std::vector<SnippetJoinPiece> pieces;
    std::optional<SnippetJoinFormat> recorded;
    for (int i = 0; i < inputs.size(); ++i) {
        auto file = std::make_unique<QFile>(inputs[i]);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !walkSnippetInput(*file, i, recorded, pieces))
            return false;
        files.push_back(std::move(file));
    }
    quint64 total = 0;
    for (const SnippetJoinPiece &piece : pieces)
        total += quint64(piece.length);
    // No format means that no input had a data chunk. The limit also has to hold before the total
    // is narrowed to 32 bits below.
    if (!recorded || recorded->bits != 24 || total == 0 || total > WavWriter::kMaxDataBytes)
        return false;
    // The link test catches a link whose target is missing, for which exists() answers false.
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
        return false;

    QByteArray header = WavWriter::header(recorded->channels, recorded->rate);
    const bool pad = total % 2 == 1;
    // The size at byte 4 leaves out the first 8 bytes but counts the pad; the one at byte 40 is
    // the audio alone. With a 44-byte header and 7 bytes of audio they are 44 + 7 + 1 - 8 = 44 and
    // 7.
    qToLittleEndian<quint32>(quint32(header.size() + total + (pad ? 1 : 0) - 8), header.data() + 4);
    qToLittleEndian<quint32>(quint32(total), header.data() + 40);

    return inFolderOf(
        destination,
        [&](const OpenFolder &folder, const QString &name) {
            Result<HeldPart> held = HeldPart::makeIn(folder, QStringLiteral("join-"));
            if (!held)
                return false;
            QFile out;
            // The descriptor belongs to the held part, so QFile must not close it; closeWrite does
            // that below and reports a failed close.
            if (!out.open(held->fd(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                return false;
            bool ok = out.write(header) == header.size();
            QByteArray block(kSnippetJoinBlock, Qt::Uninitialized);
            for (const SnippetJoinPiece &piece : pieces) {
                QFile &in = *files[size_t(piece.input)];
                ok = ok && in.seek(piece.offset);
                for (qint64 left = piece.length; ok && left > 0;) {
                    const qint64 want = std::min(left, kSnippetJoinBlock);
                    ok = in.read(block.data(), want) == want && out.write(block.constData(), want) == want;
                    left -= want;
                }
                if (!ok)
                    break;
            }
            if (ok && pad)
                ok = out.write("\0", 1) == 1;
            ok = ok && out.flush() && out.error() == QFileDevice::NoError;
            out.close();
            // closeWrite stands first so that it runs even after a failed copy.
            ok = held->closeWrite() == 0 && ok;
            // A full disk or any other failed write leaves nothing behind.
            if (!ok || !renameNoReplaceIn(folder.fd, held->name(), QFile::encodeName(name)).ok()) {
                ::unlinkat(folder.fd, held->name().constData(), 0);
                return false;
            }
            return true;
        },
        [](int) { return false; });
}

} // namespace vellory
