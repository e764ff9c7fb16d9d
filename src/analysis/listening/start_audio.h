#pragma once
// The first 120 s of a memo's recording, every audio track mixed to mono at 11025 Hz: read
// once per heavy listen and handed to each stage that reads it (the nothing check and the
// features), instead of each stage decoding the file again.
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace vellory {

class StartAudio
{
public:
    static constexpr int kRate = 11025;
    static constexpr double kSeconds = 120;

    // Decodes on the first call; later calls give the same result. Any thread. (A read that
    // `stop` cut short is kept too: the listen it belongs to ends with it.)
    const Result<std::vector<float>> &read(const QString &path, const std::atomic<bool> &stop);
    // The decode itself, without keeping anything.
    static Result<std::vector<float>> decode(const QString &path, const std::atomic<bool> &stop);

private:
    std::mutex m_lock;
    std::optional<Result<std::vector<float>>> m_read;
};

} // namespace vellory
