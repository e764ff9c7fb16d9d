#include "platform/ml/stem_net_layers.h"

#include <algorithm>

namespace vellory::ml::stemnet {

Planes encode(const Planes &x, const EncoderLayer &layer)
{
    const int pad = layer.kernel / 4;
    Planes y;
    if (layer.freq) {
        y = conv2d(x, layer.conv, layer.stride, pad, 0);
    } else {
        // The samples are first padded with zeros to a whole number of strides.
        Planes padded = x;
        const int rest = x.cols % layer.stride;
        if (rest != 0) {
            padded = Planes(x.channels, 1, x.cols + layer.stride - rest);
            for (int c = 0; c < x.channels; ++c)
                std::copy(x.channel(c), x.channel(c) + x.cols, padded.channel(c));
        }
        y = conv1d(padded, layer.conv, layer.stride, pad, 1);
    }
    if (layer.hasNorm)
        groupNorm(y, layer.normGroups, layer.norm1, false);
    gelu(y.v);
    if (!layer.residual.empty())
        residualBranch(y, layer.residual);
    if (!layer.hasRewrite)
        return y;
    Planes z = layer.freq ? conv2d(y, layer.rewrite, 1, layer.contextEnc, layer.contextEnc)
                          : conv1d(y, layer.rewrite, 1, layer.contextEnc, 1);
    if (layer.hasNorm)
        groupNorm(z, layer.normGroups, layer.norm2, false);
    return glu(z);
}

} // namespace vellory::ml::stemnet
