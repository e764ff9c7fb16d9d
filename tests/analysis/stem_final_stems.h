#pragma once
// The final voice and music of the stem model's window as the split engine makes them (its input,
// the model, its decode), against the reference's kept by tests/judge/make_stem_fixture.py: every
// sample of the window's two ends and a stride between them.
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_net_splitter.h"
#include "analysis/stems/window_dsp.h"
#include "platform/ml/safetensors.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace vellory::stem_check {

// The samples the fixture kept: the first and last `ends`, and every `stride`th between them.
struct FinalSamples
{
    qsizetype ends = 0, stride = 1;
    std::vector<qsizetype> at;
};

inline FinalSamples finalSamples(const ml::SafetensorsFile &file, qsizetype length)
{
    FinalSamples s;
    s.ends = std::stoll(file.metadata().at("final_ends"));
    s.stride = std::stoll(file.metadata().at("final_stride"));
    for (qsizetype i = 0; i < s.ends; ++i)
        s.at.push_back(i);
    for (qsizetype i = s.ends; i < length - s.ends; i += s.stride)
        s.at.push_back(i);
    for (qsizetype i = length - s.ends; i < length; ++i)
        s.at.push_back(i);
    return s;
}

struct Stems
{
    std::vector<float> voice, music;
};

inline Result<Stems> engineStems(std::shared_ptr<const ml::StemNet> net, std::span<const float> window, WindowDSP &dsp)
{
    auto input = StemEngine::makeInput(window, dsp);
    if (!input)
        return input.failure();
    StemNetSplitter splitter(std::move(net));
    auto output = splitter.predict(*input);
    if (!output)
        return output.failure();
    auto decoded = StemEngine::decodeStemOutputs(*output, splitter.windowEnds(), dsp);
    if (!decoded)
        return decoded.failure();
    return Stems{std::move(decoded->first), std::move(decoded->second)};
}

// Signal-to-difference in dB of ours against theirs (one value per kept place) over the kept
// places that `counts` takes.
template<typename Counts>
double sdrWhere(std::span<const float> ours, std::span<const float> theirs, std::span<const qsizetype> at, Counts counts)
{
    double signal = 0, noise = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        if (!counts(i, at[i]))
            continue;
        const double t = theirs[i], d = double(ours[size_t(at[i])]) - t;
        signal += t * t;
        noise += d * d;
    }
    return 10 * std::log10(std::max(signal, 1e-30) / std::max(noise, 1e-30));
}

// Over the whole window (every stride-th sample, the ends as often as the rest), and over every
// sample of its first and of its last `ends`.
struct Agreement
{
    double whole, head, tail;
};

inline Agreement agreement(std::span<const float> ours, std::span<const float> theirs, const FinalSamples &s)
{
    const size_t n = s.at.size(), e = size_t(s.ends);
    return {sdrWhere(ours, theirs, s.at, [&](size_t, qsizetype p) { return (p - s.ends) % s.stride == 0; }),
            sdrWhere(ours, theirs, s.at, [&](size_t i, qsizetype) { return i < e; }),
            sdrWhere(ours, theirs, s.at, [&](size_t i, qsizetype) { return i >= n - e; })};
}

} // namespace vellory::stem_check
