#pragma once
#include "platform/ml/buffer_pool.h"
#include "platform/ml/graph_model.h"
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace vellory {

// The note-transcription model's window, as the melody reader feeds it.
namespace pitch {
inline constexpr int kSampleRate = 22050;
inline constexpr int kWindowSamples = 43844;   // one model input
inline constexpr int kHopSamples = 36164;      // window starts
inline constexpr int kLeadingZeros = 3840;     // 15 frames of 256 samples in front of the audio
inline constexpr int kFramesPerWindow = 172;
inline constexpr int kTrimFrames = 15;         // dropped at each end of a window
inline constexpr int kFramesPerSecond = 86;    // 256 samples a frame at 22050 Hz, taken as 86
inline constexpr int kKeys = 88;               // piano keys from MIDI 21 (A0) up
inline constexpr int kContourBins = 264;       // three bins a semitone; key p centres on 3p + 1
} // namespace pitch

// Frame-wise values: `count()` frames of `width` values, frame after frame.
struct FrameList
{
    int width = 0;
    std::vector<float> values;

    int count() const { return width > 0 ? static_cast<int>(values.size() / static_cast<size_t>(width)) : 0; }
    const float *frame(int t) const { return values.data() + static_cast<size_t>(t) * static_cast<size_t>(width); }

    // Rows of equal length (tests and made-up frames).
    static FrameList fromRows(const std::vector<std::vector<float>> &rows);
};

// The model's three outputs over a whole memo, cut to the same frame count.
struct PitchFrames
{
    FrameList notes;   // 88 values a frame
    FrameList onsets;  // 88 values a frame
    FrameList contour; // 264 values a frame
};

// Loads a model once and hands the same one out after that, under a lock. A failure is
// not remembered: the next call tries again.
class PitchModelLoader
{
public:
    explicit PitchModelLoader(QString modelJson) : m_path(std::move(modelJson)) {}
    std::shared_ptr<const ml::GraphModel> get();

private:
    const QString m_path;
    std::mutex m_lock;
    std::shared_ptr<const ml::GraphModel> m_loaded;
};

// The process-wide pitch model from the resources, or nothing when it cannot be loaded.
std::shared_ptr<const ml::GraphModel> pitchModel();

// Every window of the samples (22050 Hz) through the model: frames 15 … 156 of each
// window in order, then each list cut to ⌊samples × 86 / 22050⌋ frames. Fails when the
// model does, or with `cancelled` once `stop` is set (checked before every window).
Result<PitchFrames> runPitchModel(const ml::GraphModel &model, std::span<const float> samples,
                                  const std::atomic<bool> *stop = nullptr);

// The same frames from samples given run by run: each window goes through the model once its
// samples are all here, so a long recording is never held whole, only the window being heard.
class PitchStream
{
public:
    // `expected`: about how many samples will come, to make room for the frames once (a hint).
    PitchStream(const ml::GraphModel &model, const std::atomic<bool> *stop = nullptr, size_t expected = 0);

    // False once the model failed or `stop` was seen; later runs are then ignored.
    bool add(std::span<const float> run);
    // The windows still to run (zeros past the end), then the lists cut as runPitchModel cuts them.
    Result<PitchFrames> finish();

private:
    bool runWindow();

    const ml::GraphModel &m_model;
    const std::atomic<bool> *m_stop;
    std::shared_ptr<ml::BufferPool> m_pool;
    std::vector<float> m_held; // samples from m_heldFrom on
    int64_t m_heldFrom = 0;
    int64_t m_received = 0;
    int64_t m_next = 0; // the next window's start, counted with the leading zeros
    std::optional<Failure> m_failure;
    PitchFrames m_frames;
};

} // namespace vellory
