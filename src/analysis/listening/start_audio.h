#pragma once
// The first 120 s of a memo's recording, every audio track mixed to mono at 11025 Hz: read
// once per heavy listen and handed to each stage that reads it (the nothing check and the
// features), instead of each stage decoding the file again.
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio;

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

    // A stage that streams the whole recording at this rate anyway (the good bits) hands each
    // run here, in order, so the start needs no decode of its own. `finishGathering` keeps what
    // was gathered when the stream read to the end, or when it had gathered the whole start
    // before it failed; otherwise `read` decodes as before. A start already read stays.
    void gather(const std::vector<float> &run);
    void finishGathering(bool readToTheEnd);
    // Whether the start came from a gathered stream (no decode of its own).
    bool gathered() const;

    // The listen holds the whole recording at this rate: `read` takes its start from there (the
    // recording's failure when it failed before the start's end), with no decode of its own.
    void readFrom(std::shared_ptr<RecordingAudio> recording);

private:
    mutable std::mutex m_lock;
    std::optional<Result<std::vector<float>>> m_read;
    std::vector<float> m_gathering;
    bool m_gathered = false;
    std::shared_ptr<RecordingAudio> m_recording;
};

} // namespace vellory
