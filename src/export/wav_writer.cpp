/*
 * Writes a range or the whole of a source as a 24-bit WAV that takes its final name after its last
 * byte is written. write() opens the destination's folder once and calls writeInto(), which copies
 * samples straight from a WAV whose rate and channels fit and otherwise goes through the decoder
 * in writeDecodedInto(). Both paths hand writeFile() a callback that yields runs of floats until
 * an empty one. writeFile() alone handles the part file: it packs the runs, polls the stop flag,
 * patches the sizes and renames. Failures travel back as a Status, and PartFile's destructor
 * removes what was begun.
 */
#include "export/wav_writer.h"

#include "export/file_placing.h"
#include "export/wav_format.h"
#include "export/wav_source.h"
#include "export/wav_writer_internal.h"
#include "platform/audio/audio_file.h"
#include "platform/audio/multichannel_reader.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace vellory::WavWriter {

// There is no default case, so a compiler can point out a new WavError left unhandled here;
// readFailed leaves the switch for the shared return at the end.
Failure failureOf(WavError error)
{
    switch (error) {
    case WavError::noAudio:
        return Failure::of(ErrorKind::noAudio, QStringLiteral("noAudio"));
    case WavError::tooLong:
        return Failure::of(ErrorKind::tooLong, QStringLiteral("tooLong"));
    case WavError::readFailed:
        break;
    }
    return Failure::of(ErrorKind::readFailed, QStringLiteral("readFailed"));
}

PartFileCalls systemPartFileCalls()
{
    // openat() is variadic, so a lambda gives it the fixed four-argument shape; the other two
    // calls fit as they are.
    return PartFileCalls{[](int dirfd, const char *name, int flags, mode_t mode) { return ::openat(dirfd, name, flags, mode); },
                         ::write, ::unlinkat};
}

PartFileCalls &partFileCalls()
{
    // One table for the whole process. A change made through the returned reference affects all
    // later part files and is not locked, so it must not happen while a write runs.
    static PartFileCalls calls = systemPartFileCalls();
    return calls;
}

namespace {

// The ".part" file in its open folder, held from its making until it goes: removed on every way
// out unless it was renamed into place.
class PartFile
{
public:
    explicit PartFile(int dirfd) : m_dirfd(dirfd) {}
    ~PartFile()
    {
        // m_made guards against unlinking when no file was created. The name is still valid here
        // because members are destroyed after the destructor's body.
        if (m_made && !m_placed)
            partFileCalls().unlink(m_dirfd, m_held.name().constData(), 0);
    }
    Status open(const OpenFolder &folder)
    {
        Result<HeldPart> made = HeldPart::makeIn(folder, QStringLiteral("wav-"), partFileCalls().open);
        if (!made)
            return made.failure();
        m_held = std::move(*made);
        m_made = true;
        return std::monostate{};
    }
    Status write(const char *data, size_t size)
    {
        // write() may take fewer bytes than offered, so the rest is offered again; an interrupted
        // call is repeated.
        while (size > 0) {
            const ssize_t put = partFileCalls().write(m_held.fd(), data, size);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return placingFailure(errno);
            }
            data += put;
            size -= size_t(put);
        }
        return std::monostate{};
    }
    Status writeAt(off_t offset, quint32 value)
    {
        const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                               char((value >> 24) & 0xFF)};
        // A short write need not set errno, so EIO stands in when it is 0. pwrite() leaves the
        // file position alone, so patching does not disturb appending.
        if (::pwrite(m_held.fd(), bytes, 4, offset) != 4)
            return placingFailure(errno ? errno : EIO);
        return std::monostate{};
    }
    off_t length() const { return ::lseek(m_held.fd(), 0, SEEK_END); }
    Status close()
    {
        // An error that surfaces at closing has to be seen before the rename, while the file can
        // still be discarded.
        if (const int err = m_held.closeWrite())
            return placingFailure(err);
        return std::monostate{};
    }
    const QByteArray &name() const { return m_held.name(); }
    void placed() { m_placed = true; }

private:
    int m_dirfd;
    HeldPart m_held;
    bool m_made = false;
    bool m_placed = false;
};

struct Track
{
    double rate = 44100;
    int channels = 1;
    double duration = 0;
};

Result<Track> openTrack(const QString &source)
{
    auto info = audio::probe(source);
    // Kinds other than noAudio are folded into readFailed, so callers see just the failures of
    // this module.
    if (!info)
        return failureOf(info.kind() == ErrorKind::noAudio ? WavError::noAudio : WavError::readFailed);
    if (info->audioTracks == 0)
        return failureOf(WavError::noAudio);
    Track t;
    t.rate = info->sampleRate > 0 ? info->sampleRate : 44100;
    // The output is mono or stereo: 0 or 1 channels give 1, and 6 give 2.
    t.channels = info->channels < 2 ? 1 : 2;
    // An unknown duration becomes 0 and passes the early length check; the byte count in
    // writeFile() then enforces the limit.
    t.duration = std::isfinite(info->duration) ? info->duration : 0;
    return t;
}

} // namespace

std::optional<OutputFormat> sourceFormat(const QString &source)
{
    auto info = audio::probe(source);
    // Unlike openTrack(), a missing rate gives no format instead of 44100, leaving the fallback to
    // the caller.
    if (!info || info->audioTracks == 0 || info->sampleRate <= 0)
        return std::nullopt;
    return OutputFormat{double(info->sampleRate), info->channels < 2 ? 1 : 2};
}

namespace {

// Gives the next run of interleaved frames into `run`, an empty run at the end.
using NextRun = std::function<Status(std::vector<float> &run)>;

// The ".part" file in the destination's folder: header, the runs packed to 24 bits, the
// details, the sizes, the date; then renamed into place there.
Status writeFile(const OpenFolder &folder, const QString &name, const OutputFormat &out,
                 const std::optional<ExportMetadata> &metadata, const std::atomic<bool> *stop, const NextRun &next)
{
    // Declared before anything can fail, so each return below runs its destructor and removes the
    // unfinished file.
    PartFile part(folder.fd);
    if (auto opened = part.open(folder); !opened)
        return opened;
    const QByteArray head = header(out.channels, out.rate);
    if (auto ok = part.write(head.constData(), size_t(head.size())); !ok)
        return ok;

    quint64 dataBytes = 0;
    std::vector<float> run;
    std::vector<char> packed;
    for (;;) {
        // Polled once per run, so the run length decides how fast a cancellation takes effect.
        // Relaxed order is enough because the flag guards no other data.
        if (stop && stop->load(std::memory_order_relaxed))
            return Failure::cancellation();
        if (auto ok = next(run); !ok)
            return ok;
        // An empty run is the end signal, so a callback must not yield one while samples remain.
        // With no samples at all the data size stays 0.
        if (run.empty())
            break;
        packed.resize(run.size() * 3);
        pack24Into(run, packed.data());
        if (auto ok = part.write(packed.data(), packed.size()); !ok)
            return ok;
        dataBytes += packed.size();
        // Catches sources longer than their stated duration. The limit leaves about 1 MiB below
        // the largest 32-bit size, which the header and details must share.
        if (dataBytes > kMaxDataBytes)
            return failureOf(WavError::tooLong);
    }
    // The last look at the flag; from here on the export runs to its end.
    if (stop && stop->load(std::memory_order_relaxed))
        return Failure::cancellation();
    // Three mono frames make 9 bytes, so one pad byte follows to put the next chunk on an even
    // offset. dataBytes stays 9, because the pad is not part of the data size.
    if (dataBytes % 2) {
        if (auto ok = part.write("\0", 1); !ok)
            return ok;
    }
    if (metadata) {
        const QByteArray tail = infoChunk(*metadata) + id3Chunk(*metadata);
        if (auto ok = part.write(tail.constData(), size_t(tail.size())); !ok)
            return ok;
    }
    const off_t fileLength = part.length();
    if (fileLength < 0)
        return placingFailure(errno);
    // The RIFF size is the file's length less its first 8 bytes. Three mono frames without details
    // give 44 + 9 + 1 = 54 bytes, so 46 goes to offset 4 and 9 to offset 40.
    if (auto ok = part.writeAt(4, quint32(fileLength - 8)); !ok)
        return ok;
    if (auto ok = part.writeAt(40, quint32(dataBytes)); !ok)
        return ok;
    if (auto ok = part.close(); !ok)
        return ok;
    // Set after closing, since later writes would change the date again, and before the rename, so
    // the file appears under its final name with its date in place.
    if (metadata)
        setFileDateAt(folder.fd, part.name(), metadata->date);
    Status placed = renameNoReplaceIn(folder.fd, part.name(), QFile::encodeName(name));
    // Marked only on success. If the name is already taken the rename fails, and the destructor
    // removes the part file.
    if (placed)
        part.placed();
    return placed;
}


Status writeDecodedInto(const QString &source, std::optional<std::pair<double, double>> range, const OpenFolder &folder,
                        const QString &name, const std::optional<ExportMetadata> &metadata,
                        std::optional<OutputFormat> format, const std::atomic<bool> *stop)
{
    auto track = openTrack(source);
    if (!track)
        return track.failure();
    const double length = range ? range->second - range->first : track->duration;
    const OutputFormat out = format.value_or(OutputFormat{track->rate, track->channels});
    // Refuses early, before a part file exists. The bound is kMaxDataBytes + 1, so exactly the
    // limit still passes. Stereo at 48000 Hz takes 288000 bytes a second and reaches it after
    // about 4 hours 8 minutes.
    if (std::isfinite(length) && double(out.channels) * (length * out.rate) * 3.0 >= 4293918719.0)
        return failureOf(WavError::tooLong);

    audio::MultichannelRequest request;
    // Rounded the same way as in header(), so the samples and the rate written for them agree.
    request.sampleRate = int(std::llround(out.rate));
    request.channels = out.channels;
    request.stop = stop;
    request.uncapped = true;
    // A start before 0 reads from 0 to the range's own end, as the straight path does.
    if (range) {
        request.start = range->first;
        request.end = range->second;
    }
    auto reader = audio::MultichannelReader::open(source, request);
    if (!reader)
        return reader.kind() == ErrorKind::noAudio ? failureOf(WavError::noAudio) : failureOf(WavError::readFailed);

    // Capturing the reader by reference works because writeFile() calls the callback before it
    // returns and does not keep it.
    return writeFile(folder, name, out, metadata, stop, [&reader](std::vector<float> &run) -> Status {
        auto got = (*reader)->read();
        if (!got)
            return got.kind() == ErrorKind::tooLong ? failureOf(WavError::tooLong) : failureOf(WavError::readFailed);
        run = std::move(*got);
        return std::monostate{};
    });
}

} // namespace

// Takes the decoder path even where copiesStraight() would hold; write() is the entry that chooses
// between the two.
Status writeDecoded(const QString &source, std::optional<std::pair<double, double>> range, const QString &destination,
                    const std::optional<ExportMetadata> &metadata, std::optional<OutputFormat> format,
                    const std::atomic<bool> *stop)
{
    return inFolderOf(destination, [&](const OpenFolder &folder, const QString &name) {
        return writeDecodedInto(source, range, folder, name, metadata, format, stop);
    }, placingFailure);
}

namespace {

// Keeps memory flat for long files: a stereo run packs to 393216 bytes. At 48000 Hz it spans about
// 1.4 seconds of sound, the step at which a stop is noticed.
constexpr qint64 kStraightRunFrames = 65536;

bool fitsStraight(const WavSource &wav, std::optional<OutputFormat> format)
{
    const OutputFormat out = format.value_or(OutputFormat{double(wav.rate()), std::min(wav.channels(), 2)});
    // Straight copying neither resamples nor mixes down. Mono to stereo is allowed because it just
    // repeats samples, while a 6-channel file defaults to 2 output channels and so goes to the
    // decoder.
    return std::llround(out.rate) == wav.rate()
           && (out.channels == wav.channels() || (wav.channels() == 1 && out.channels == 2));
}

} // namespace

bool copiesStraight(const QString &source, std::optional<OutputFormat> format)
{
    // Opens the source just to judge its header; the descriptor is closed again on return.
    const std::unique_ptr<WavSource> wav = WavSource::open(source);
    return wav && fitsStraight(*wav, format);
}

Status write(const QString &source, std::optional<std::pair<double, double>> range, const QString &destination,
             const std::optional<ExportMetadata> &metadata, std::optional<OutputFormat> format,
             const std::atomic<bool> *stop)
{
    return inFolderOf(destination, [&](const OpenFolder &folder, const QString &name) {
        return writeInto(source, range, folder, name, metadata, format, stop);
    }, placingFailure);
}

Status writeInto(const QString &source, std::optional<std::pair<double, double>> range, const OpenFolder &folder,
                 const QString &name, const std::optional<ExportMetadata> &metadata, std::optional<OutputFormat> format,
                 const std::atomic<bool> *stop)
{
    const std::unique_ptr<WavSource> wav = WavSource::open(source);
    // A null source means the file is not a WAV that can be read directly, which is no error: the
    // decoder gets its turn and reports any real failure.
    if (!wav || !fitsStraight(*wav, format))
        return writeDecodedInto(source, range, folder, name, metadata, format, stop);
    const int channels = format ? format->channels : std::min(wav->channels(), 2);
    const double rate = wav->rate();
    // The frames the decoding reader would hand out: its edges rounded to output frames.
    qint64 first = 0, last = wav->frames();
    // A range that starts before 0 is read from 0 to its own end. Keeping its length from 0
    // instead would write sound from after the end the caller asked for.
    if (range) {
        // Both edges are rounded on their own, not the length. At 48000 Hz a range from -1 to 2
        // seconds gives frames 0 to 96000, and an end beyond the file is cut to its last frame.
        first = qint64(std::round(std::max(range->first, 0.0) * rate));
        last = std::min(last, qint64(std::round(std::max(range->second, 0.0) * rate)));
    }
    const double length = range ? range->second - range->first : double(wav->frames()) / rate;
    // Uses the length as asked, before cutting it to the file, so both paths refuse the same
    // ranges.
    if (std::isfinite(length) && double(channels) * (length * rate) * 3.0 >= 4293918719.0)
        return failureOf(WavError::tooLong);
    wav->seek(first);
    // A range that starts past the file's end would make this negative; 0 lets the first run come
    // back empty instead.
    qint64 left = std::max<qint64>(last - first, 0);
    const bool widen = channels == 2 && wav->channels() == 1;
    std::vector<float> mono;
    return writeFile(folder, name, OutputFormat{rate, channels}, metadata, stop, [&](std::vector<float> &run) -> Status {
        // Once `left` is 0 the read yields an empty run, which ends the loop in writeFile().
        const qint64 frames = std::min(left, kStraightRunFrames);
        if (!wav->read(frames, widen ? mono : run))
            return failureOf(WavError::readFailed);
        if (widen) {
            run.resize(mono.size() * 2);
            // Each mono sample goes to both sides: a, b becomes a, a, b, b.
            for (size_t i = 0; i < mono.size(); ++i)
                run[2 * i] = run[2 * i + 1] = mono[i];
        }
        // `last` does not exceed the source's frame count, so a successful read delivered exactly
        // `frames` and the count stays in step with the source's position.
        left -= frames;
        return std::monostate{};
    });
}

} // namespace vellory::WavWriter
