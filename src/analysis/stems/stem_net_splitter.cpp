/*
 * Fits the network's pass to the stem model's contract. The two inputs are checked for shape and
 * copied into plain row-major vectors, the network runs on them, and its sources are added up into
 * two: voice and music. A missing or misshapen input ends the call with a failure before the
 * network runs.
 */
#include "analysis/stems/stem_net_splitter.h"

#include "analysis/stems/frame_pool.h"

namespace vellory {

namespace {

// The array's elements in row-major order of its shape, whatever its strides and type.
Result<std::vector<float>> dense(const StemFeatures &input, const QString &name, const std::vector<qsizetype> &shape)
{
    const auto it = input.find(name);
    if (it == input.end() || it->second.shape() != shape)
        return Failure::of(ErrorKind::missingValue, QStringLiteral("the stem model's input %1 is missing or misshapen").arg(name));
    qsizetype count = 1;
    for (qsizetype d : shape)
        count *= d;
    std::vector<float> out(size_t(count), 0.0f);
    withFloatElements(it->second, [&](const float *elements, std::span<const qsizetype> strides) {
        std::vector<qsizetype> index(shape.size(), 0);
        for (qsizetype i = 0; i < count; ++i) {
            qsizetype at = 0;
            for (size_t d = 0; d < shape.size(); ++d)
                at += index[d] * strides[d];
            out[size_t(i)] = elements[at];
            // Counts the index up like an odometer, last dimension fastest. For shape {1, 2, 3},
            // {0, 0, 2} overflows its last place, which goes back to 0, and the place before it
            // rises, giving {0, 1, 0}.
            for (size_t d = shape.size(); d-- > 0;) {
                if (++index[d] < shape[d])
                    break;
                index[d] = 0;
            }
        }
        return 0;
    });
    return out;
}

} // namespace

Result<StemFeatures> StemNetSplitter::predict(const StemFeatures &input)
{
    constexpr qsizetype bins = ml::StemNet::kBins, frames = ml::StemNet::kFrames, samples = ml::kStemWindowSamples;
    auto spec = dense(input, StemFeature::spec, {1, 4, bins, frames});
    if (!spec)
        return spec.failure();
    auto mix = dense(input, StemFeature::mix, {1, 2, samples});
    if (!mix)
        return mix.failure();
    // The pass spreads over the frame pool, each step as wide as the rest of the listen leaves it.
    const ml::StemNetOutput out = m_net->run(spec->data(), mix->data(), framePoolSpread());

    // Source 0 the vocals, source 1 the sum of the others.
    const int sources = int(m_net->args().sources.size());
    const int vocals = m_net->args().vocalsIndex();
    MultiArray specOut({1, 2, 4, bins, frames});
    MultiArray waveOut({1, 2, 2, samples});
    // Elements per source: with 2048 bins and 336 frames, 4 * 2048 * 336 = 2752512 for the
    // spectrum. Source s starts at s times this in the network's output, and the target at 0 or 1
    // times this in ours.
    const size_t specPer = size_t(4 * bins * frames), wavePer = size_t(2 * samples);
    float *so = specOut.floats();
    float *wo = waveOut.floats();
    for (int s = 0; s < sources; ++s) {
        // With four sources and the vocals at index 3, sources 0, 1 and 2 add into target 1 and
        // source 3 alone fills target 0. The sums build on what the new arrays hold, so these must
        // start at zero.
        const size_t target = s == vocals ? 0 : 1;
        for (size_t i = 0; i < specPer; ++i)
            so[target * specPer + i] += out.spec[size_t(s) * specPer + i];
        for (size_t i = 0; i < wavePer; ++i)
            wo[target * wavePer + i] += out.wave[size_t(s) * wavePer + i];
    }
    StemFeatures features;
    features[StemFeature::specOut] = std::move(specOut);
    features[StemFeature::waveOut] = std::move(waveOut);
    return features;
}

} // namespace vellory
