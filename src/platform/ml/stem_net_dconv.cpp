#include "platform/ml/stem_net_layers.h"

#include <algorithm>

namespace vellory::ml::stemnet {

namespace {

// Values of the widest intermediate (twice the channels) a block of rows keeps, so a block's
// work stays in the caches.
constexpr size_t kRowsBlockFloats = size_t(1) << 18;

// Rows [r0, r1) of x through every layer: each row is a sequence of its own.
void residualRows(Planes &x, int r0, int r1, const std::vector<ResidualLayer> &layers, const Spread &spread)
{
    const int channels = x.channels;
    const int cols = x.cols;
    const int rows = r1 - r0;
    const int n = rows * cols;
    const size_t plane = x.plane();
    float *in = x.v.data() + size_t(r0) * size_t(cols);
    Floats taps, hidden, wide;
    std::vector<float> byTap;
    for (size_t i = 0; i < layers.size(); ++i) {
        const ResidualLayer &layer = layers[i];
        const Conv &w = layer.dilated;
        const int dilation = 1 << i;
        const int k = w.kernelCols;
        const int pad = dilation * (k / 2);
        const int h = w.out;
        // One product gives every tap's contribution at every column, [tap, out] × n; each
        // output then adds its taps' columns shifted by the dilation (zero past a row's ends).
        byTap.resize(size_t(k) * size_t(h) * size_t(channels));
        for (int co = 0; co < h; ++co)
            for (int ci = 0; ci < channels; ++ci)
                for (int kk = 0; kk < k; ++kk)
                    byTap[(size_t(kk) * size_t(h) + size_t(co)) * size_t(channels) + size_t(ci)]
                        = w.weight[(size_t(co) * size_t(channels) + size_t(ci)) * size_t(k) + size_t(kk)];
        taps.resize(size_t(k) * size_t(h) * size_t(n));
        matmul(byTap.data(), channels, in, int(plane), taps.data(), n, k * h, n, channels, nullptr, spread);
        hidden.resize(size_t(h) * size_t(n));
        spreadOver(spread, h, [&](int begin, int end) {
            for (int co = begin; co < end; ++co) {
                for (int r = 0; r < rows; ++r) {
                    float *out = hidden.data() + size_t(co) * size_t(n) + size_t(r) * size_t(cols);
                    std::fill(out, out + cols, w.bias[size_t(co)]);
                    for (int kk = 0; kk < k; ++kk) {
                        const int shift = kk * dilation - pad; // output t reads input t + shift
                        const float *src = taps.data() + (size_t(kk) * size_t(h) + size_t(co)) * size_t(n)
                                           + size_t(r) * size_t(cols);
                        const int from = std::clamp(-shift, 0, cols), to = std::clamp(cols - shift, from, cols);
                        for (int t = from; t < to; ++t)
                            out[t] += src[t + shift];
                    }
                }
            }
        });
        const NormPlan first = rowNormPlan(hidden.data(), size_t(n), h, rows, cols, layer.norm1, spread);
        applyNorm(hidden.data(), size_t(n), h, first, true, spread);
        const Conv &p = layer.pointwise;
        wide.resize(size_t(p.out) * size_t(n));
        matmul(p.weight.data(), p.in, hidden.data(), n, wide.data(), n, p.out, n, p.in, p.bias.data(), spread);
        const NormPlan second = rowNormPlan(wide.data(), size_t(n), p.out, rows, cols, layer.norm2, spread);
        normGlu(wide.data(), size_t(n), p.out, second, in, plane, layer.scale, true, spread);
    }
}

} // namespace

void residualBranch(Planes &x, const std::vector<ResidualLayer> &layers, const Spread &spread)
{
    if (layers.empty())
        return;
    if (x.rows == 1) {
        residualRows(x, 0, 1, layers, spread);
        return;
    }
    // Frequency rows are independent: blocks of rows spread, each worked through on one thread.
    const size_t perRow = size_t(2) * size_t(x.channels) * size_t(x.cols);
    const int block = std::clamp(int(kRowsBlockFloats / perRow), 1, x.rows);
    const int blocks = (x.rows + block - 1) / block;
    spreadOver(spread, blocks, [&](int begin, int end) {
        for (int b = begin; b < end; ++b)
            residualRows(x, b * block, std::min(x.rows, (b + 1) * block), layers, Spread{});
    });
}

} // namespace vellory::ml::stemnet
