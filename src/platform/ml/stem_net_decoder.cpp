#include "platform/ml/stem_net_layers.h"

namespace vellory::ml::stemnet {

Planes decode(const Planes &x, const Planes &skip, const DecoderLayer &layer, int length)
{
    Planes y = x;
    for (size_t i = 0; i < y.v.size(); ++i)
        y.v[i] += skip.v[i];
    if (layer.hasRewrite) {
        // The frequency branch's rewrite looks at neighbouring bins and frames alike.
        Planes z = layer.freq ? conv2d(y, layer.rewrite, 1, layer.context, layer.context)
                              : conv1d(y, layer.rewrite, 1, layer.context, 1);
        if (layer.hasNorm)
            groupNorm(z, layer.normGroups, layer.norm1, false);
        y = glu(z);
    }
    if (!layer.residual.empty())
        residualBranch(y, layer.residual);
    const int pad = layer.kernel / 4;
    Planes out = layer.freq ? convTransposed(y, layer.convTr, layer.stride, pad, y.rows * layer.stride, false)
                            : convTransposed(y, layer.convTr, layer.stride, pad, length, true);
    if (layer.hasNorm)
        groupNorm(out, layer.normGroups, layer.norm2, false);
    if (!layer.last)
        gelu(out.v);
    return out;
}

} // namespace vellory::ml::stemnet
