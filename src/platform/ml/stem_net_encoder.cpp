/*
 * Downsamples one branch by the stride, along rows for frequency and columns for time, then
 * applies norm and GELU, the residual branch and an optional gated rewrite.
 */
#include "platform/ml/stem_net_layers.h"

#include <algorithm>

namespace vellory::ml::stemnet {

Planes encode(const Planes &x, const EncoderLayer &layer, const Spread &spread)
{
    const int pad = layer.kernel / 4;
    Planes y;
    if (layer.freq) {
        y = conv2d(x, layer.conv, layer.stride, pad, 0, spread);
    } else {
        // The samples are first padded with zeros to a whole number of strides.
        const int rest = x.cols % layer.stride;
        // With stride 4, 10 samples are padded to 12; kernel 8 and padding 2 then give (12 + 4 - 7
        // - 1) / 4 + 1 = 3 outputs.
        if (rest != 0) {
            Planes padded(x.channels, 1, x.cols + layer.stride - rest);
            for (int c = 0; c < x.channels; ++c)
                std::copy(x.channel(c), x.channel(c) + x.cols, padded.channel(c));
            y = conv1d(padded, layer.conv, layer.stride, pad, 1, spread);
        } else {
            y = conv1d(x, layer.conv, layer.stride, pad, 1, spread);
        }
    }
    // Without a norm the empty Affine yields an identity plan, so applyNorm still applies the
    // GELU.
    const NormPlan norm = groupNormPlan(y, layer.normGroups, layer.hasNorm ? layer.norm1 : Affine{}, false, spread);
    applyNorm(y.v.data(), y.plane(), y.channels, norm, true, spread);
    residualBranch(y, layer.residual, spread);
    if (!layer.hasRewrite)
        return y;
    const Planes z = layer.freq ? conv2d(y, layer.rewrite, 1, layer.contextEnc, layer.contextEnc, spread)
                                : conv1d(y, layer.rewrite, 1, layer.contextEnc, 1, spread);
    return gate(z, layer.hasNorm, layer.normGroups, layer.norm2, spread);
}

} // namespace vellory::ml::stemnet
