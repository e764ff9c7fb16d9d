#pragma once
#include "analysis/stems/multi_array.h"
#include "platform/result.h"
#include "analysis/stems/stem_file.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace vellory {

class Clock;

// The model that makes this system's stems, written into every stem record. Every rule that
// compares model ids reads this constant, so stems of another model are made again.
inline constexpr char kStemModelID[] = "dsp-voice-music-1";

// A model's named inputs or outputs.
using StemFeatures = std::map<QString, MultiArray>;

namespace StemFeature {
inline const QString spec = QStringLiteral("spec");         // [1, 4, 2048, 336]
inline const QString mix = QStringLiteral("mix");           // [1, 2, 343980]
inline const QString specOut = QStringLiteral("spec_out");  // [1, 2, 4, 2048, 336]
inline const QString waveOut = QStringLiteral("wave_out");  // [1, 2, 2, 343980]
// Optional: what a model knew of the notes sounding where the next window starts, given back to it
// with that window ([notes, 4]: the model's own reading).
inline const QString seamNotes = QStringLiteral("seam_notes");
} // namespace StemFeature

// The stem model's contract. Input "spec" holds a window's short-time spectrum (left real, left
// imaginary, right real, right imaginary; 2048 bins; 336 frames) and "mix" the window itself in
// both channels. Output "spec_out" holds per source the same four components, "wave_out" per
// source two channels of samples; source 0 is the voice, source 1 the music. Outputs may be
// 16-bit or 32-bit floats and are read through their strides. A model whose output holds
// "seam_notes" gets it back in the input of the memo's next window, which starts a hop on.
class StemSplitter
{
public:
    virtual ~StemSplitter() = default;
    virtual Result<StemFeatures> predict(const StemFeatures &input) = 0;
};

// Where a stem model comes from: whether the app carries one, and loading it.
struct StemModelSource
{
    std::function<bool()> present;
    std::function<Result<std::shared_ptr<StemSplitter>>(ComputeUnits)> load;

    // The model built into the app (the signal-processing splitter).
    static StemModelSource builtIn();
};

// Holds the process's stem model: loaded once, in the background, so the main thread never
// waits; a failed load is not tried again for 300 seconds.
class StemModelSlot
{
public:
    static constexpr double kRetryAfter = 300; // seconds

    explicit StemModelSlot(StemModelSource source, Clock &clock);
    ~StemModelSlot();

    // The model, or nothing for now. On the main thread: what is loaded, else nothing after
    // starting one background load. On any other thread: loads when needed, waiting for a load
    // already under way.
    std::shared_ptr<StemSplitter> model();

    // Loads made on the main thread (a diagnostic: stays 0).
    int mainThreadLoads() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The process's slot, with the built-in model.
StemModelSlot &stemModelSlot();
// stemModelSlot().model(), or nothing at once in a self-check build whose devOldMac switch is on.
std::shared_ptr<StemSplitter> stemModel();

} // namespace vellory
