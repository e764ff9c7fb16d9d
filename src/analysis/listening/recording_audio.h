#pragma once
// A memo's recording decoded once for one heavy listen, at every rate its stages read it at
// (the split's 44.1 kHz, the good bits' and the start's 11025 Hz): one open and one packet loop
// instead of one per stage. Recordings longer than kMostSeconds are not held (each stage then
// streams its own decode, as the memory of a long recording at 44.1 kHz is too much to keep).
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio
{
public:
    static constexpr double kMostSeconds = 600;

    // `seconds`: the recording's length when known; unknown lengths are probed at the first read.
    RecordingAudio(QString path, std::vector<int> rates, std::optional<double> seconds);

    struct Decoded
    {
        bool held = false; // false: not decoded here, each stage reads the file itself
        std::vector<int> rates;
        std::vector<std::shared_ptr<const std::vector<float>>> samples; // per rate; before a failure on a damaged file
        std::optional<Failure> failure; // the read's failure, the same for every stage
        bool stopped = false;           // the listen's stop cut the read short

        // The samples at `rate`; null when that rate was not decoded.
        std::shared_ptr<const std::vector<float>> at(int rate) const;
    };

    // Decodes on the first call; later calls (any thread) wait for it and get the same decode.
    std::shared_ptr<const Decoded> read(const std::atomic<bool> &stop);
    // Whether the decode (made or to come) holds `rate`.
    bool decodes(int rate) const;
    // The samples are no longer needed by later stages: dropped once every stage holding them is done.
    void letGo();

    const QString &path() const { return m_path; }

private:
    const QString m_path;
    const std::vector<int> m_rates;
    const std::optional<double> m_seconds;
    std::mutex m_lock;
    std::shared_ptr<const Decoded> m_decoded;
    bool m_letGo = false;
};

} // namespace vellory
