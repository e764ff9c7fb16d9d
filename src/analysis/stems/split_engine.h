#pragma once
#include "analysis/stems/clean_copy.h"
#include "analysis/stems/give_way.h"
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_writer.h"
#include "analysis/stems/split_turns.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace vellory {

class WindowDSP;

// What a split takes from the rest of the app. The defaults are the app's own; tests and the
// listening pipeline may put others in.
struct SplitEnvironment
{
    std::function<std::shared_ptr<StemSplitter>()> model = [] { return stemModel(); };
    GiveWay *giveWay = &GiveWay::shared();
    // Memos a running demo build waits for: split at once on the urgent queue, never pausing.
    std::function<bool(const QString &memoID)> isUrgent = [](const QString &) { return false; };
    StemWriterFactory openWriter = openAACStemWriter;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    // The recording at kRate as the listen already decoded it (or its failure); when empty or
    // giving null, the split decodes the file itself.
    std::function<Result<std::shared_ptr<const std::vector<float>>>()> recording;
};

namespace StemEngine {

inline constexpr int kRate = 44100;
inline constexpr qsizetype kWindow = 343980;          // 7.8 s, samples per model input
inline constexpr qsizetype kHop = 299880;             // 6.8 s between window starts, written per window
inline constexpr qsizetype kOverlap = 44100;          // 1 s, cross-faded
inline constexpr int kNextWindowFrame = int((kHop + 512) / 1024); // a window's frame (1024 samples apart) the next one starts at
inline constexpr qsizetype kPendingReserve = 687960;  // two windows
inline constexpr double kTargetLoudness = -16;
inline constexpr qint64 kLeftoverAge = 3600;          // seconds

using Progress = std::function<void(double fraction)>;

// Splits one memo's recording into voice.m4a and music.m4a in its stem folder and gives its
// record. Blocks the calling thread until the answer (never call it on the main thread): the
// record, or the first error; a cancellation answers at once with the cancellation error while
// the job winds down on its own queues. The memo's previous stems stay unless the new ones were
// all put in place. `progress` is called from a background queue.
Result<StemRecord> split(const QString &url, const QString &memoID, Progress progress = nullptr,
                              CancelToken *cancel = nullptr, const SplitEnvironment &environment = SplitEnvironment());

// The gain that brings a recording of this loudness to −16: 0.1 below −20 dB (or for a loudness
// that is not a number), at most +30 dB.
float gainFor(double loudness);

// Cleans one run of the recording as the model's input is cleaned: the high-pass (state carried
// in `highPass`), then each sample times the gate (interpolated between 441-sample frames) times
// `gain`. `position` is the index of the run's first sample in the recording.
void cleanRun(std::span<float> run, Biquad &highPass, std::span<const float> gate, qint64 position, float gain);

// One prediction, alone in the process under the prediction lock; adds its time to the model
// seconds of `giveWay`.
Result<StemFeatures> predictStems(const StemFeatures &input, StemSplitter &model, GiveWay &giveWay);

// The voice and music samples of one window from the model's outputs (spectra back to samples,
// the window's ends as the model's `ends`, plus the wave branch). Missing outputs fail with
// missingValue.
Result<std::pair<std::vector<float>, std::vector<float>>> decodeStemOutputs(const StemFeatures &output, WindowEnds ends,
                                                                                WindowDSP &dsp);
// The same with the music's spectra brought back on a second thread, each stem with its own DSP.
Result<std::pair<std::vector<float>, std::vector<float>>> decodeStemOutputs(const StemFeatures &output, WindowEnds ends,
                                                                                WindowDSP &voiceDSP, WindowDSP &musicDSP);

// "spec" and "mix" for one window of kWindow samples.
Result<StemFeatures> makeInput(std::span<const float> window, WindowDSP &dsp);

} // namespace StemEngine

} // namespace vellory
