#include "analysis/stems/voice_music_splitter.h"

#include "analysis/stems/window_dsp.h"

namespace vellory {

SplitResult<StemFeatures> VoiceMusicSplitter::predict(const StemFeatures &input)
{
    const auto spec = input.find(StemFeature::spec);
    if (spec == input.end() || spec->second.shape() != std::vector<qsizetype>{1, 4, WindowDSP::bins, WindowDSP::frames})
        return SplitError::app(SplitError::coderValueNotFound, QStringLiteral("the stem model needs spec"));
    MultiArray specOut({1, 2, 4, WindowDSP::bins, WindowDSP::frames});
    MultiArray waveOut({1, 2, 2, WindowDSP::length});
    const float *in = spec->second.floats();
    float *out = specOut.floats();
    const qsizetype plane = qsizetype(4) * WindowDSP::bins * WindowDSP::frames;
    std::copy(in, in + plane, out + plane);
    StemFeatures output;
    output.emplace(StemFeature::specOut, std::move(specOut));
    output.emplace(StemFeature::waveOut, std::move(waveOut));
    return output;
}

} // namespace vellory
