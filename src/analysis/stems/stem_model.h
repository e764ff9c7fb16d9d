#pragma once
#include "analysis/stems/multi_array.h"
#include "platform/result.h"
#include "analysis/stems/stem_file.h"
#include "analysis/stems/window_dsp.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace vellory {

class Clock;

// The stand-in that splits when no stem model file is found (signal processing), written into
// the records of the stems it makes.
inline constexpr char kStemModelID[] = "dsp-voice-music-1";
// The published stem model run by our own pass, written into the records of the stems it makes.
inline constexpr char kNetStemModelID[] = "htdemucs-955717e8-1";
// The stem model's place on the hub and its weight file.
inline constexpr char kStemModelRepo[] = "adefossez/HTDemucs";
inline constexpr char kStemModelFile[] = "955717e8.safetensors";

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
    // The id written into the records of the stems this model makes.
    virtual QString modelID() const = 0;
    // How "spec_out" gives back the window's ends (WindowEnds).
    virtual WindowEnds windowEnds() const = 0;
};

// Where a stem model comes from: whether the app carries one, and loading it.
struct StemModelSource
{
    std::function<bool()> present;
    std::function<Result<std::shared_ptr<StemSplitter>>(ComputeUnits)> load;
    // Which model a load would give now (empty: always the same one); a loaded model is
    // dropped and loaded again when this changes.
    std::function<QString()> key;

    // The app's: the published stem model where its file is found and loads, else the
    // signal-processing stand-in.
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
    // The id of the model the next split uses: the loaded one's while its key holds, else the
    // one the key names (the published model's where its file is found, else the stand-in's).
    QString currentModelID() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The process's slot, with the built-in model.
StemModelSlot &stemModelSlot();
// stemModelSlot().model(), or nothing at once in a self-check build whose devOldMac switch is on.
std::shared_ptr<StemSplitter> stemModel();
// stemModelSlot().currentModelID(): the id a done split's record must name to be current.
QString currentStemModelID();

} // namespace vellory
