#pragma once
// Our own pass of the published stem model's class (HTDemucs of the `demucs` package) on one
// window: the spectrum of the window (the complex bins as channels) and its samples in, per
// source the spectrum branch's output and the time branch's samples out, both at the input's
// scale. The short-time transforms themselves are the split engine's.
#include "platform/ml/stem_net_args.h"
#include "platform/result.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vellory::ml {

class SafetensorsFile;

struct StemNetOutput
{
    std::vector<float> spec; // [sources, 4, bins, frames]
    std::vector<float> wave; // [sources, 2, samples]
};

// Work spread over threads inside one pass: `run(count, work)` calls work(begin, end) over
// contiguous pieces of [0, count), at most `width` of them side by side, and returns once every
// piece is done. Width 1 (or no run): everything on the calling thread.
struct StemNetSpread
{
    int width = 1;
    std::function<void(int count, const std::function<void(int begin, int end)> &work)> run;
};

class StemNet
{
public:
    static constexpr int kBins = 2048;
    static constexpr int kFrames = 336;

    // Reads the weights of the file: the arguments from its metadata (else the published ones),
    // then every tensor they call for, each of the shape they imply, and no other. Any fault
    // fails here, before a window is run.
    static Result<std::shared_ptr<const StemNet>> load(const QString &path);
    static Result<std::shared_ptr<const StemNet>> load(const SafetensorsFile &file);

    const StemNetArgs &args() const;
    // spec: [4, kBins, kFrames] (left real, left imaginary, right real, right imaginary);
    // mix: [2, kStemWindowSamples]. Thread-safe. The matrix products run on the spread's
    // threads, one thread each (loading sets the product library to one thread of its own).
    StemNetOutput run(const float *spec, const float *mix, const StemNetSpread &spread = {}) const;

    ~StemNet();

private:
    StemNet();
    struct Layers;
    std::unique_ptr<Layers> m_layers;
};

} // namespace vellory::ml
