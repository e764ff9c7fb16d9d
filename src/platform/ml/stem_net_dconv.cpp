#include "platform/ml/stem_net_layers.h"

namespace vellory::ml::stemnet {

void residualBranch(Planes &x, const std::vector<ResidualLayer> &layers)
{
    for (size_t i = 0; i < layers.size(); ++i) {
        const ResidualLayer &layer = layers[i];
        const int dilation = 1 << i;
        Planes h = conv1d(x, layer.dilated, 1, dilation, dilation);
        // Each frequency row is a sequence of its own: its norms see that row alone.
        groupNorm(h, 1, layer.norm1, true);
        gelu(h.v);
        Planes g = conv1d(h, layer.pointwise, 1, 0, 1);
        groupNorm(g, 1, layer.norm2, true);
        Planes out = glu(g);
        scaleChannels(out, layer.scale);
        for (size_t j = 0; j < x.v.size(); ++j)
            x.v[j] += out.v[j];
    }
}

} // namespace vellory::ml::stemnet
