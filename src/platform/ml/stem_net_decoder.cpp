/*
 * Merges the skip planes into x, optionally rewrites and gates them, runs the residual branch,
 * then upsamples by the stride with a transposed convolution, along rows for frequency and columns
 * for time.
 */
#include "platform/ml/stem_net_layers.h"

namespace vellory::ml::stemnet {

Planes decode(const Planes &x, const Planes &skip, const DecoderLayer &layer, int length, const Spread &spread)
{
    // The skip must have x's shape, as both are read with the same flat index.
    Planes y = Planes::unset(x.channels, x.rows, x.cols);
    spreadOver(spread, x.channels, [&](int begin, int end) {
        for (size_t i = size_t(begin) * x.plane(); i < size_t(end) * x.plane(); ++i)
            y.v[i] = x.v[i] + skip.v[i];
    });
    if (layer.hasRewrite) {
        // The frequency branch's rewrite looks at neighbouring bins and frames alike.
        const Planes z = layer.freq ? conv2d(y, layer.rewrite, 1, layer.context, layer.context, spread)
                                    : conv1d(y, layer.rewrite, 1, layer.context, 1, spread);
        y = gate(z, layer.hasNorm, layer.normGroups, layer.norm1, spread);
    }
    residualBranch(y, layer.residual, spread);
    // With kernel 8 and stride 4, n rows spread to 4n + 4; cropping 2 at each end leaves 4n.
    const int pad = layer.kernel / 4;
    Planes out = layer.freq ? convTransposed(y, layer.convTr, layer.stride, pad, y.rows * layer.stride, false, spread)
                            : convTransposed(y, layer.convTr, layer.stride, pad, length, true, spread);
    if (layer.hasNorm || !layer.last) {
        const NormPlan norm = groupNormPlan(out, layer.normGroups, layer.hasNorm ? layer.norm2 : Affine{}, false, spread);
        applyNorm(out.v.data(), out.plane(), out.channels, norm, !layer.last, spread);
    }
    return out;
}

} // namespace vellory::ml::stemnet
