/*
 * Opens a WAV by descriptor, settles its layout once, and then hands out its samples as
 * interleaved floats. open() walks the chunks up to the first "data" and records the sample kind,
 * the data offset and the frame count; a null result sends the caller to the decoder. seek() moves
 * m_position without touching the file, and read() fetches the bytes for that frame and converts
 * them by kind. The position and the byte buffer are unlocked state of the object, and reads carry
 * their own file offset.
 */
#include "export/wav_source.h"

#include "platform/audio/audio_file.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::WavWriter {

namespace {

quint32 u32(const unsigned char *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 u16(const unsigned char *p) { return quint16(p[0] | p[1] << 8); }

// Fills all `size` bytes or fails. pread() may return fewer bytes than asked, so the loop goes on
// from where it stopped; a signal repeats the call, and reaching the file's end early counts as
// failure.
bool readAt(int fd, qint64 offset, unsigned char *into, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        offset += got;
        size -= size_t(got);
    }
    return true;
}

// The sub-format GUIDs' tail shared by PCM (1) and IEEE float (3).
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                         0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Bounds the walk in open(): a file with no "data" among its first 64 chunks is turned down.
constexpr int kMostChunks = 64;

} // namespace

WavSource::~WavSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<WavSource> WavSource::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<WavSource> source(new WavSource);
    // From here the object owns the descriptor, so every early return below closes it through the
    // destructor.
    source->m_fd = fd;
    struct stat info{};
    // Pipes, devices and folders have no dependable size, which the bounds below are built on.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const qint64 fileSize = info.st_size;
    unsigned char riff[12];
    if (fileSize < 12 || !readAt(fd, 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return nullptr;

    bool haveFormat = false;
    int tag = 0, bits = 0, blockAlign = 0;
    qint64 at = 12;
    for (int chunk = 0; chunk < kMostChunks && at + 8 <= fileSize; ++chunk) {
        unsigned char head[8];
        if (!readAt(fd, at, head, 8))
            return nullptr;
        const quint32 size = u32(head + 4);
        const qint64 body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // 16 bytes cover the fields read below, and the limit of 64 keeps the read inside
            // `fmt`. A second "fmt " is refused, since it would leave two descriptions of one
            // "data" chunk.
            if (haveFormat || size < 16 || size > 64 || body + size > fileSize)
                return nullptr;
            unsigned char fmt[64];
            if (!readAt(fd, body, fmt, size))
                return nullptr;
            tag = u16(fmt);
            source->m_channels = u16(fmt + 2);
            source->m_rate = int(u32(fmt + 4));
            blockAlign = u16(fmt + 12);
            bits = u16(fmt + 14);
            if (tag == 0xFFFE) {
                // Extensible: the sub-format names the coding; every stored bit must be valid.
                if (size < 40 || u16(fmt + 16) < 22 || u16(fmt + 18) != bits
                    || std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) != 0)
                    return nullptr;
                // The sub-format's first two bytes carry the plain code, so the choice of kind
                // below treats both layouts alike.
                tag = u16(fmt + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            // The samples cannot be interpreted before a format is known, and 0xFFFFFFFF stands
            // for a length the file does not state.
            if (!haveFormat || size == 0 || size == 0xFFFFFFFFu)
                return nullptr;
            source->m_dataOffset = body;
            // A 1044-byte file whose data starts at 44 but claims 6000 bytes holds 1000; at 4
            // bytes a frame that makes 250 frames.
            const qint64 held = std::min<qint64>(size, fileSize - body);
            const int bytes = bits / 8;
            if (tag == 1 && bits == 8)
                source->m_kind = Kind::unsigned8;
            else if (tag == 1 && bits == 16)
                source->m_kind = Kind::signed16;
            else if (tag == 1 && bits == 24)
                source->m_kind = Kind::signed24;
            else if (tag == 1 && bits == 32)
                source->m_kind = Kind::signed32;
            else if (tag == 3 && bits == 32)
                source->m_kind = Kind::float32;
            else if (tag == 3 && bits == 64)
                source->m_kind = Kind::float64;
            else
                return nullptr;
            // The block size must equal tightly packed samples, so 24-bit samples stored in 4
            // bytes are refused. The check also keeps the division below from dividing by 0.
            if (source->m_channels < 1 || source->m_channels > 8 || source->m_rate < audio::kMinFileSampleRate || source->m_rate > audio::kMaxFileSampleRate
                || blockAlign != bytes * source->m_channels)
                return nullptr;
            source->m_bytesPerSample = bytes;
            // The division drops an incomplete frame at the end.
            source->m_frames = held / blockAlign;
            return source->m_frames > 0 ? std::move(source) : nullptr;
        }
        // An odd body is followed by a pad byte that its size does not count.
        at = body + qint64(size) + (size & 1);
    }
    return nullptr;
}

void WavSource::seek(qint64 frame) { m_position = std::clamp<qint64>(frame, 0, m_frames); }

bool WavSource::read(qint64 maxFrames, std::vector<float> &out)
{
    // m_position stays within 0 and m_frames, so the upper bound is not negative and a read at the
    // end yields nothing.
    const qint64 frames = std::clamp<qint64>(maxFrames, 0, m_frames - m_position);
    const size_t samples = size_t(frames) * size_t(m_channels);
    out.resize(samples);
    if (frames == 0)
        return true;
    const size_t bytes = samples * size_t(m_bytesPerSample);
    m_bytes.resize(bytes + 1);
    if (!readAt(m_fd, m_dataOffset + m_position * m_channels * m_bytesPerSample, m_bytes.data(), bytes))
        return false;
    // Moved after the read succeeded, so a failed read leaves the position where it was.
    m_position += frames;
    const unsigned char *p = m_bytes.data();
    float *o = out.data();
    // The same scalings as the decoder's conversion to float, so copies match it bit for bit.
    switch (m_kind) {
    // Unsigned samples are centred on 128: 0 gives -1, 128 gives 0 and 255 gives 0.9921875.
    case Kind::unsigned8:
        for (size_t i = 0; i < samples; ++i)
            o[i] = float(int(p[i]) - 0x80) * (1.0f / (1 << 7));
        break;
    case Kind::signed16:
        for (size_t i = 0; i < samples; ++i)
            o[i] = float(qint16(u16(p + 2 * i))) * (1.0f / (1 << 15));
        break;
    case Kind::signed24:
        static_assert(std::endian::native == std::endian::little);
        // Four bytes loaded for three (the buffer has a spare byte at its end), the top one
        // shifted out.
        for (size_t i = 0; i < samples; ++i) {
            quint32 word;
            std::memcpy(&word, p + 3 * i, 4);
            // Shifting left puts the sample's sign bit on top. Bytes 00 00 40 become 0x40000000,
            // which is 2^30, and over 2^31 that gives 0.5.
            o[i] = float(qint32(word << 8)) * (1.0f / float(1U << 31));
        }
        break;
    case Kind::signed32:
        for (size_t i = 0; i < samples; ++i)
            o[i] = float(qint32(u32(p + 4 * i))) * (1.0f / float(1U << 31));
        break;
    case Kind::float32:
        // Taken over unchanged, so values beyond ±1 and NaN reach pack24Into(), which clips or
        // silences them.
        std::memcpy(o, p, samples * sizeof(float));
        break;
    case Kind::float64:
        for (size_t i = 0; i < samples; ++i) {
            double d;
            std::memcpy(&d, p + 8 * i, sizeof d);
            o[i] = float(d);
        }
        break;
    }
    return true;
}

} // namespace vellory::WavWriter
