#pragma once
#include "platform/ml/tensor.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vellory::ml {

// Element types a weight file may hold; every one is read as 32-bit floats.
enum class StoredType { F32, F16, BF16 };

struct StoredTensor
{
    std::string name;
    StoredType type = StoredType::F32;
    Shape shape;
    size_t begin = 0; // byte range within the data that follows the header
    size_t end = 0;
};

// A weight file of the safetensors layout: an 8-byte little-endian header length, a JSON
// header naming each tensor's element type, shape and byte range, then the data. The header
// is checked whole when the file is opened: a bounded length, well-formed JSON, known element
// types, shapes whose size fills their byte range exactly, and ranges inside the data, in
// order and apart. Anything else is refused with the reason. Read-only once opened; any
// number of threads may read from it.
//
// A file on disk is read with positioned reads into buffers of our own, never through a
// mapping: a file cut short or rewritten while it is read (another program copying over it)
// is refused as changed, never a crash. Its size, times and identity are checked before and
// after every read against what they were when it was opened.
class SafetensorsFile
{
public:
    // The header may hold at most this many bytes (real ones hold a few tens of kilobytes).
    static constexpr uint64_t kMaxHeaderBytes = 16 * 1024 * 1024;

    // Opens the file and reads its header; fails with notFound when it is missing, undecodable
    // when it is malformed.
    static Result<SafetensorsFile> open(const QString &path);
    // The same checks over bytes in memory (kept by the object).
    static Result<SafetensorsFile> fromBytes(QByteArray bytes);

    const std::vector<StoredTensor> &tensors() const { return m_tensors; }
    const StoredTensor *find(const std::string &name) const;
    // The header's "__metadata__" entries whose values are text.
    const std::map<std::string, std::string> &metadata() const { return m_metadata; }

    // The named tensor as floats; fails when it is absent or its shape is not `shape`, and with
    // readFailed when the file changed since it was opened.
    Result<std::vector<float>> floats(const std::string &name, const Shape &shape) const;

private:
    struct Source;
    static Result<SafetensorsFile> parse(std::shared_ptr<const Source> source);

    std::shared_ptr<const Source> m_source; // the open file or the bytes
    uint64_t m_dataStart = 0;               // the first byte after the header
    std::vector<StoredTensor> m_tensors;    // by name
    std::map<std::string, std::string> m_metadata;
};

} // namespace vellory::ml
