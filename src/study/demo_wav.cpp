/*
 * Writes a rendered demo to disk as a WAV file and finds a free name for it. Samples go in runs
 * into a held part file in the destination's folder, which gets its final name only after writing
 * and closing have succeeded. A failure on the way removes the part file and comes back as a
 * Status. The name search is a separate step, so a file may appear in between; the write then
 * fails and leaves that file alone.
 */
#include "study/demo_wav.h"

#include "export/file_placing.h"
#include "export/wav_format.h"
#include "songs/name_pieces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace vellory {

namespace {

// Overwrites four bytes in place, lowest first as WAV requires: 0x01020304 is stored as 04 03 02
// 01. The array must already reach past `at + 3`.
void putLittle32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

} // namespace

Status writeDemoWAV(const std::vector<float> &left, const std::vector<float> &right, const QString &destination)
{
    if (left.size() != right.size() || left.empty())
        return Failure::of(ErrorKind::noAudio, QStringLiteral("noAudio"));
    // Three bytes a sample, counted in 64 bits: 48,000 stereo frames make 288,000 bytes. The limit
    // is checked before the sizes are narrowed to 32 bits for the header.
    const quint64 dataBytes = quint64(left.size()) * DemoAudio::kChannels * 3;
    if (dataBytes > WavWriter::kMaxDataBytes)
        return Failure::of(ErrorKind::tooLong, QStringLiteral("tooLong"));
    // An early way out before any writing; the rename at the end is what guards against a file
    // that appears later.
    if (QFileInfo::exists(destination))
        return Failure::of(ErrorKind::failed, QStringLiteral("File exists"));

    return inFolderOf(
        destination,
        [&](const OpenFolder &folder, const QString &name) -> Status {
            Result<HeldPart> held = HeldPart::makeIn(folder, QStringLiteral("demo-"));
            if (!held)
                return held.failure();
            QFile part;
            // The descriptor stays with `held`, so closing the QFile must not close it; closeWrite
            // does that below.
            if (!part.open(held->fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                return Failure::of(ErrorKind::failed, part.errorString());
            QByteArray head = WavWriter::header(DemoAudio::kChannels, DemoAudio::kRate);
            // The field at 4 counts what follows the first 8 bytes, which is 36 header bytes plus
            // the samples; the one at 40 counts the samples alone.
            putLittle32(head, 4, quint32(36 + dataBytes));
            putLittle32(head, 40, quint32(dataBytes));
            bool ok = part.write(head) == head.size();

            constexpr size_t kRun = 8192;
            std::vector<float> interleaved(kRun * 2);
            QByteArray packed(int(kRun * 2 * 3), Qt::Uninitialized);
            // Runs keep the buffers small: 20,000 frames go out as 8192, 8192 and 3616. A failed
            // write ends the loop.
            for (size_t at = 0; ok && at < left.size(); at += kRun) {
                const size_t n = std::min(kRun, left.size() - at);
                for (size_t i = 0; i < n; ++i) {
                    interleaved[2 * i] = left[at + i];
                    interleaved[2 * i + 1] = right[at + i];
                }
                WavWriter::pack24Into(std::span(interleaved.data(), n * 2), packed.data());
                ok = part.write(packed.constData(), qint64(n * 2 * 3)) == qint64(n * 2 * 3);
            }
            ok = ok && part.flush();
            // The text is read before the close, which can reset it.
            QString error = part.errorString();
            part.close();
            // The close happens whether or not writing worked, but its error is reported only when
            // nothing failed earlier.
            if (const int err = held->closeWrite(); ok && err) {
                ok = false;
                error = placingFailure(err).message;
            }
            if (!ok) {
                ::unlinkat(folder.fd, held->name().constData(), 0);
                return Failure::of(ErrorKind::failed, error);
            }
            Status placed = renameNoReplaceIn(folder.fd, held->name(), QFile::encodeName(name));
            if (!placed)
                ::unlinkat(folder.fd, held->name().constData(), 0);
            return placed;
        },
        [](int err) -> Status { return placingFailure(err); });
}

QString demoExportName(const QString &folder, const QString &base, NamingScheme scheme)
{
    QSet<QString> used;
    // Only the last extension is set aside and hidden entries count, so "Song.mp3" already takes
    // the name "song".
    for (const QFileInfo &item : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        used.insert(item.completeBaseName().toLower());
    return uniqueName(base, used, scheme) + QStringLiteral(".wav");
}

} // namespace vellory
