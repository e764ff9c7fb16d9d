#pragma once
// A memo's recording decoded once for one heavy listen, at every rate its stages read it at
// (the split's 44.1 kHz, the good bits' and the start's 11025 Hz): one open and one packet loop
// instead of one per stage. Recordings longer than kMostSeconds are not held (each stage then
// streams its own decode, as the memory of a long recording at 44.1 kHz is too much to keep),
// nor is one that would take the recordings held by every listen at once past
// kMostBytesAtOnce: what the heavy listens hold together then stays the same however many
// memos they go through, and the few that find no room read as a long one does.
#include "platform/result.h"
#include "platform/shared_allowance.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio
{
public:
    static constexpr double kMostSeconds = 600;
    // Fifteen minutes of recording at the split's and the side stages' rates (198 MB): the
    // longest recording held, beside the usual few minutes of the other heavy listens.
    static constexpr std::int64_t kMostBytesAtOnce = std::int64_t(900) * (44100 + 11025) * std::int64_t(sizeof(float));

    // The bytes of recordings held by every listen of the process, kMostBytesAtOnce places.
    static SharedAllowance &heldAtOnce();

    // `seconds`: the recording's length when known; unknown lengths are probed at the first read.
    // `held`: the allowance its samples are held under (the process's when null).
    RecordingAudio(QString path, std::vector<int> rates, std::optional<double> seconds,
                   SharedAllowance *held = nullptr);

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
    SharedAllowance &m_allowance;
    SharedAllowance::Share m_held; // the bytes of the samples held here
};

} // namespace vellory
