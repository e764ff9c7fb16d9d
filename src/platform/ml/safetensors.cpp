/*
 * Reads named tensors from a safetensors container, which holds an 8-byte length, a JSON header
 * and then the raw data. A file or a byte array becomes a Source, and parse checks the whole
 * header against the size of that source before it hands out an object. Tensor data is not loaded
 * at that point: floats finds the entry by name, reads its byte range through the kept Source and
 * widens it to 32-bit floats. Failures come back as values, and one bad header entry rejects the
 * whole container.
 */
#include "platform/ml/safetensors.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::ml {

namespace {

Failure malformed(const QString &what)
{
    return Failure::of(ErrorKind::undecodable, QStringLiteral("weights: %1").arg(what));
}

// Other dtypes give nullopt, and parse then refuses the container even if nobody asks for that
// tensor.
std::optional<StoredType> typeNamed(const QString &name)
{
    if (name == QLatin1String("F32"))
        return StoredType::F32;
    if (name == QLatin1String("F16"))
        return StoredType::F16;
    if (name == QLatin1String("BF16"))
        return StoredType::BF16;
    return std::nullopt;
}

// Every type but F32 counts as 2 bytes, so a newly added type needs a look here.
size_t bytesOf(StoredType type)
{
    return type == StoredType::F32 ? 4 : 2;
}

// A JSON number that is a whole number in [0, limit].
std::optional<uint64_t> wholeNumber(const QJsonValue &value, double limit)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Written as a negated range test so that NaN fails too. The conversion to an integer happens
    // only after the value is known to fit.
    if (!(d >= 0 && d <= limit) || std::floor(d) != d)
        return std::nullopt;
    return uint64_t(d);
}

// Widens an IEEE half to a float by moving the fields: the sign from bit 15 to 31, the exponent
// from bias 15 to 127 and the mantissa from 10 to 23 bits. Each half has an exact float, so
// nothing is rounded. 0x3c00 has exponent 15, which becomes 127, and gives 1.0.
float halfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const int exponent = (h >> 10) & 0x1f;
    uint32_t mantissa = h & 0x3ff;
    uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else { // subnormal: normalise
            // Shifts until the leading 1 reaches bit 10, where a normal number has its implicit
            // bit, and lowers the exponent to match. 0x0001 takes 10 shifts, so e is 9 and the
            // exponent 127 - 15 - 9 = 103, which is 2^-24.
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while (!(mantissa & 0x400));
            bits = sign | uint32_t(127 - 15 - e) << 23 | (mantissa & 0x3ff) << 13;
        }
    } else if (exponent == 31) {
        // Infinity has a zero mantissa and NaN a nonzero one; shifting it keeps the two apart.
        bits = sign | 0x7f800000u | mantissa << 13;
    } else {
        bits = sign | uint32_t(exponent - 15 + 127) << 23 | mantissa << 13;
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

// Where the bytes come from: an open file, read with positioned reads, or bytes in memory.
struct SafetensorsFile::Source
{
    QByteArray bytes;
    // At 0 or above the source is a file; at -1 it is the byte array. Every method that depends on
    // the kind tests this.
    int fd = -1;
    QString path;
    struct stat seen = {}; // the file as it was when opened

    Source() = default;
    // Copying is ruled out because the destructor closes fd, and two owners would close it twice.
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // For a file this is the size at opening, so the ranges checked in parse keep their meaning
    // for later reads.
    uint64_t size() const { return fd >= 0 ? uint64_t(seen.st_size) : uint64_t(bytes.size()); }

    // The file no longer being what it was when opened: another size, another write, another file.
    bool changed() const
    {
        struct stat now = {};
        if (::fstat(fd, &now) != 0)
            return true;
        // The change time is compared as well as the modification time, because setting the latter
        // back by hand still moves the former.
        return now.st_dev != seen.st_dev || now.st_ino != seen.st_ino || now.st_size != seen.st_size
               || now.st_mtim.tv_sec != seen.st_mtim.tv_sec || now.st_mtim.tv_nsec != seen.st_mtim.tv_nsec
               || now.st_ctim.tv_sec != seen.st_ctim.tv_sec || now.st_ctim.tv_nsec != seen.st_ctim.tv_nsec;
    }

    // [offset, offset + count) into `out`; the range lies inside size().
    std::optional<Failure> read(uint64_t offset, size_t count, void *out) const
    {
        if (count == 0)
            return std::nullopt;
        if (fd < 0) {
            std::memcpy(out, bytes.constData() + offset, count);
            return std::nullopt;
        }
        const auto changedUnder = [this] {
            return Failure::of(ErrorKind::readFailed, QStringLiteral("weights: %1 changed while it was read").arg(path));
        };
        // Checked before and after the read: the first test catches changes since opening, the
        // second a write that happened while the bytes were being copied. On failure out may be
        // partly filled.
        if (changed())
            return changedUnder();
        auto *into = static_cast<char *>(out);
        size_t done = 0;
        while (done < count) {
            // pread may return fewer bytes than asked for, so the loop goes on from done. It
            // leaves the file position alone, so reads do not depend on each other.
            const ssize_t got = ::pread(fd, into + done, count - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return Failure::fromErrno(errno, QStringLiteral("weights: cannot read %1").arg(path));
            if (got == 0)
                return changedUnder(); // cut short since it was opened
            done += size_t(got);
        }
        if (changed())
            return changedUnder();
        return std::nullopt;
    }
};

Result<SafetensorsFile> SafetensorsFile::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    auto source = std::make_shared<Source>();
    source->path = path;
    // From here on source owns the descriptor, and each early return below closes it. O_CLOEXEC
    // keeps it from programs started later.
    source->fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (source->fd < 0) {
        // A missing file gets its own error kind, so a caller can tell it from one that exists but
        // cannot be opened.
        if (errno == ENOENT || errno == ENOTDIR)
            return Failure::of(ErrorKind::notFound, QStringLiteral("weights: no file %1").arg(path));
        return Failure::of(ErrorKind::readFailed, QStringLiteral("weights: cannot open %1").arg(path));
    }
    // Records the state that later reads are compared with. A directory can be opened for reading
    // too, hence the test for a regular file.
    if (::fstat(source->fd, &source->seen) != 0 || !S_ISREG(source->seen.st_mode))
        return Failure::of(ErrorKind::readFailed, QStringLiteral("weights: cannot open %1").arg(path));
    if (source->seen.st_size < 8)
        return malformed(QStringLiteral("%1 is too short").arg(path));
    return parse(std::move(source));
}

Result<SafetensorsFile> SafetensorsFile::fromBytes(QByteArray bytes)
{
    auto source = std::make_shared<Source>();
    source->bytes = std::move(bytes);
    return parse(std::move(source));
}

Result<SafetensorsFile> SafetensorsFile::parse(std::shared_ptr<const Source> source)
{
    const uint64_t size = source->size();
    if (size < 8)
        return malformed(QStringLiteral("shorter than its header length"));
    uchar length[8];
    if (auto failed = source->read(0, 8, length))
        return *failed;
    // The length is little-endian, so the loop starts at the last byte. Bytes 10 01 followed by
    // six zeros (in hex) give 0x110, which is 272.
    uint64_t headerBytes = 0;
    for (int i = 7; i >= 0; --i)
        headerBytes = headerBytes << 8 | length[i];
    // Two bytes is the shortest JSON object, {}. size is at least 8 here, so size - 8 cannot wrap,
    // and the last test does the same for dataBytes.
    if (headerBytes < 2 || headerBytes > kMaxHeaderBytes || headerBytes > size - 8)
        return malformed(QStringLiteral("header length %1 out of range").arg(headerBytes));
    const size_t dataBytes = size - 8 - size_t(headerBytes);
    QByteArray headerText(qsizetype(headerBytes), Qt::Uninitialized);
    if (auto failed = source->read(8, size_t(headerBytes), headerText.data()))
        return *failed;

    QJsonParseError error;
    const QJsonDocument header = QJsonDocument::fromJson(headerText, &error);
    if (error.error != QJsonParseError::NoError || !header.isObject())
        return malformed(QStringLiteral("header is not a JSON object"));

    SafetensorsFile file;
    const QJsonObject entries = header.object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QString name = it.key();
        if (name == QLatin1String("__metadata__")) {
            if (!it->isObject())
                return malformed(QStringLiteral("metadata is not an object"));
            const QJsonObject metadata = it->toObject();
            // Metadata values that are not strings are skipped without an error.
            for (auto m = metadata.begin(); m != metadata.end(); ++m)
                if (m->isString())
                    file.m_metadata[m.key().toStdString()] = m->toString().toStdString();
            continue;
        }
        if (!it->isObject())
            return malformed(QStringLiteral("entry %1 is not an object").arg(name));
        const QJsonObject entry = it->toObject();
        // Three keys in total with all three names present also means that extra keys are refused.
        if (entry.size() != 3 || !entry.contains(QLatin1String("dtype")) || !entry.contains(QLatin1String("shape"))
            || !entry.contains(QLatin1String("data_offsets")))
            return malformed(QStringLiteral("entry %1 lacks dtype, shape or data_offsets").arg(name));
        StoredTensor tensor;
        tensor.name = name.toStdString();
        const std::optional<StoredType> type = typeNamed(entry.value(QLatin1String("dtype")).toString());
        if (!type)
            return malformed(QStringLiteral("entry %1 has an unknown dtype").arg(name));
        tensor.type = *type;
        const QJsonValue shapeValue = entry.value(QLatin1String("shape"));
        if (!shapeValue.isArray() || shapeValue.toArray().size() > 8)
            return malformed(QStringLiteral("entry %1 has a bad shape").arg(name));
        for (const QJsonValue &d : shapeValue.toArray()) {
            const std::optional<uint64_t> n = wholeNumber(d, double(kMaxTensorElements));
            if (!n)
                return malformed(QStringLiteral("entry %1 has a bad shape").arg(name));
            tensor.shape.push_back(int64_t(*n));
        }
        const int64_t count = boundedElementCount(tensor.shape);
        if (count < 0)
            return malformed(QStringLiteral("entry %1 is too large").arg(name));
        const QJsonValue offsets = entry.value(QLatin1String("data_offsets"));
        if (!offsets.isArray() || offsets.toArray().size() != 2)
            return malformed(QStringLiteral("entry %1 has bad data_offsets").arg(name));
        // Offsets count from the start of the data, not of the file, so dataBytes is the upper
        // limit for both.
        const std::optional<uint64_t> begin = wholeNumber(offsets.toArray()[0], double(dataBytes));
        const std::optional<uint64_t> end = wholeNumber(offsets.toArray()[1], double(dataBytes));
        if (!begin || !end || *end < *begin)
            return malformed(QStringLiteral("entry %1 lies outside the data").arg(name));
        // An F16 tensor of shape [2, 3] must span exactly 6 * 2 = 12 bytes. floats relies on this
        // when it works out its read size from the shape alone.
        if (uint64_t(count) * bytesOf(tensor.type) != *end - *begin)
            return malformed(QStringLiteral("entry %1: its shape does not fill its byte range").arg(name));
        tensor.begin = size_t(*begin);
        tensor.end = size_t(*end);
        file.m_tensors.push_back(std::move(tensor));
    }
    // Byte ranges must follow each other without overlapping.
    std::vector<const StoredTensor *> byPlace;
    for (const StoredTensor &t : file.m_tensors)
        byPlace.push_back(&t);
    // Sorting by end as well puts an empty range first among equal starts: 4 to 4 comes before 4
    // to 8 and passes, while the other order would look like an overlap.
    std::sort(byPlace.begin(), byPlace.end(), [](const StoredTensor *a, const StoredTensor *b) {
        return std::tie(a->begin, a->end) < std::tie(b->begin, b->end);
    });
    // In sorted order it is enough to compare neighbours. Gaps between ranges are accepted.
    for (size_t i = 1; i < byPlace.size(); ++i) {
        if (byPlace[i]->begin < byPlace[i - 1]->end)
            return malformed(QStringLiteral("entries %1 and %2 overlap")
                                 .arg(QString::fromStdString(byPlace[i - 1]->name), QString::fromStdString(byPlace[i]->name)));
    }
    // find searches by name in this order. The sort has to wait until byPlace is done with,
    // because it moves the tensors its pointers refer to.
    std::sort(file.m_tensors.begin(), file.m_tensors.end(),
              [](const StoredTensor &a, const StoredTensor &b) { return a.name < b.name; });
    file.m_source = std::move(source);
    file.m_dataStart = 8 + headerBytes;
    return file;
}

// A binary search that needs m_tensors sorted by name. The pointer leads into that vector, so it
// must not outlive the object.
const StoredTensor *SafetensorsFile::find(const std::string &name) const
{
    auto it = std::lower_bound(m_tensors.begin(), m_tensors.end(), name,
                               [](const StoredTensor &t, const std::string &n) { return t.name < n; });
    return it != m_tensors.end() && it->name == name ? &*it : nullptr;
}

// The caller states the shape it expects, and any difference is an error even when the element
// count is the same: [2, 3] does not match [3, 2].
Result<std::vector<float>> SafetensorsFile::floats(const std::string &name, const Shape &shape) const
{
    const StoredTensor *t = find(name);
    if (!t)
        return malformed(QStringLiteral("no tensor %1").arg(QString::fromStdString(name)));
    if (t->shape != shape)
        return malformed(QStringLiteral("tensor %1 is %2, not %3")
                             .arg(QString::fromStdString(name), shapeText(t->shape), shapeText(shape)));
    const size_t count = size_t(elementCount(t->shape));
    std::vector<float> out(count);
    if (count == 0)
        return out;
    const uint64_t at = m_dataStart + t->begin;
    // Stored 32-bit floats land in out directly, without a second buffer or a conversion.
    if (t->type == StoredType::F32) {
        if (auto failed = m_source->read(at, count * 4, out.data()))
            return *failed;
        return out;
    }
    std::vector<uchar> stored(count * 2);
    if (auto failed = m_source->read(at, stored.size(), stored.data()))
        return *failed;
    const uchar *p = stored.data();
    if (t->type == StoredType::F16) {
        // Low byte first: bytes 00 3c form 0x3c00, which is 1.0.
        for (size_t i = 0; i < count; ++i)
            out[i] = halfToFloat(uint16_t(p[2 * i] | p[2 * i + 1] << 8));
    } else {
        for (size_t i = 0; i < count; ++i) {
            // A BF16 value is the upper half of a 32-bit float, so shifting it up by 16 completes
            // it: 0x3f80 becomes 0x3f800000, which is 1.0.
            const uint32_t bits = uint32_t(p[2 * i] | p[2 * i + 1] << 8) << 16;
            std::memcpy(&out[i], &bits, 4);
        }
    }
    return out;
}

} // namespace vellory::ml
