#pragma once
#include "platform/result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace vellory {

// Where a split writes one stem's samples.
class StemWriter
{
public:
    virtual ~StemWriter() = default;
    virtual std::optional<Failure> write(std::span<const float> samples) = 0;
    // Completes the file; the stem is usable only when this succeeded.
    virtual std::optional<Failure> finish() = 0;
};

using StemWriterFactory = std::function<Result<std::unique_ptr<StemWriter>>(const QString &path, int sampleRate)>;

// The stems as the app keeps them: mono AAC at 128000 bits per second in an M4A file.
Result<std::unique_ptr<StemWriter>> openAACStemWriter(const QString &path, int sampleRate);

} // namespace vellory
