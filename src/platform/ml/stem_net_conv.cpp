#include "platform/ml/stem_net_layers.h"

#include <cblas.h>

#include <algorithm>
#include <cstring>

namespace vellory::ml::stemnet {

namespace {

// Columns of a gathered block kept below this many floats, so it stays in the caches' reach.
constexpr size_t kBlockFloats = size_t(1) << 21;

void addBias(Planes &y, const std::vector<float> &bias)
{
    const size_t n = y.plane();
    for (int c = 0; c < y.channels; ++c) {
        float *p = y.channel(c);
        const float b = bias[size_t(c)];
        for (size_t i = 0; i < n; ++i)
            p[i] += b;
    }
}

// One product over whole planes: a 1 × 1 convolution.
Planes pointwise(const Planes &x, const Conv &w)
{
    Planes y(w.out, x.rows, x.cols);
    const int n = int(x.plane());
    matmul(w.weight.data(), w.in, x.v.data(), n, y.v.data(), n, w.out, n, w.in);
    addBias(y, w.bias);
    return y;
}

} // namespace

Planes conv2d(const Planes &x, const Conv &w, int strideRows, int padRows, int padCols)
{
    if (w.kernelRows == 1 && w.kernelCols == 1 && strideRows == 1 && padRows == 0 && padCols == 0)
        return pointwise(x, w);
    const int outRows = (x.rows + 2 * padRows - w.kernelRows) / strideRows + 1;
    const int outCols = x.cols + 2 * padCols - w.kernelCols + 1;
    Planes y(w.out, outRows, outCols);
    const int depth = w.in * w.kernelRows * w.kernelCols;
    const int group = std::max(1, int(kBlockFloats / (size_t(depth) * size_t(outCols))));
    std::vector<float> block;
    for (int r0 = 0; r0 < outRows; r0 += group) {
        const int rows = std::min(group, outRows - r0);
        const int width = rows * outCols;
        block.assign(size_t(depth) * size_t(width), 0.0f);
        for (int ci = 0; ci < w.in; ++ci) {
            for (int a = 0; a < w.kernelRows; ++a) {
                for (int b = 0; b < w.kernelCols; ++b) {
                    float *dst = block.data() + size_t((ci * w.kernelRows + a) * w.kernelCols + b) * size_t(width);
                    for (int ro = r0; ro < r0 + rows; ++ro) {
                        const int r = ro * strideRows + a - padRows;
                        if (r < 0 || r >= x.rows)
                            continue;
                        const float *src = x.channel(ci) + size_t(r) * size_t(x.cols);
                        float *out = dst + size_t(ro - r0) * size_t(outCols);
                        // Output column j reads input column j + b - padCols.
                        const int from = std::max(0, padCols - b);
                        const int to = std::min(outCols, x.cols + padCols - b);
                        if (to > from)
                            std::memcpy(out + from, src + from + b - padCols, size_t(to - from) * sizeof(float));
                    }
                }
            }
        }
        matmul(w.weight.data(), depth, block.data(), width, y.v.data() + size_t(r0) * size_t(outCols), int(y.plane()),
               w.out, width, depth);
    }
    addBias(y, w.bias);
    return y;
}

Planes conv1d(const Planes &x, const Conv &w, int stride, int pad, int dilation)
{
    const int k = w.kernelCols;
    if (k == 1 && stride == 1 && pad == 0)
        return pointwise(x, w);
    const int outCols = (x.cols + 2 * pad - dilation * (k - 1) - 1) / stride + 1;
    Planes y(w.out, x.rows, outCols);
    const int depth = w.in * k;
    const int group = std::max(1, int(kBlockFloats / (size_t(depth) * size_t(outCols))));
    std::vector<float> block;
    for (int r0 = 0; r0 < x.rows; r0 += group) {
        const int rows = std::min(group, x.rows - r0);
        const int width = rows * outCols;
        block.assign(size_t(depth) * size_t(width), 0.0f);
        for (int ci = 0; ci < w.in; ++ci) {
            for (int kk = 0; kk < k; ++kk) {
                float *dst = block.data() + size_t(ci * k + kk) * size_t(width);
                const int offset = kk * dilation - pad; // output j reads input j * stride + offset
                for (int r = r0; r < r0 + rows; ++r) {
                    const float *src = x.channel(ci) + size_t(r) * size_t(x.cols);
                    float *out = dst + size_t(r - r0) * size_t(outCols);
                    if (stride == 1) {
                        const int from = std::max(0, -offset);
                        const int to = std::min(outCols, x.cols - offset);
                        if (to > from)
                            std::memcpy(out + from, src + from + offset, size_t(to - from) * sizeof(float));
                    } else {
                        for (int j = 0; j < outCols; ++j) {
                            const int at = j * stride + offset;
                            if (at >= 0 && at < x.cols)
                                out[j] = src[at];
                        }
                    }
                }
            }
        }
        matmul(w.weight.data(), depth, block.data(), width, y.v.data() + size_t(r0) * size_t(outCols), int(y.plane()),
               w.out, width, depth);
    }
    addBias(y, w.bias);
    return y;
}

Planes convTransposed(const Planes &x, const Conv &w, int stride, int crop, int outLength, bool alongColumns)
{
    const int k = alongColumns ? w.kernelCols : w.kernelRows;
    const int n = int(x.plane());
    std::vector<float> spread(size_t(w.out) * size_t(k) * size_t(n));
    // spread[(co, kk), i] = sum over ci of weight[ci, co, kk] · x[ci, i]
    cblas_sgemm(CblasRowMajor, CblasTrans, CblasNoTrans, w.out * k, n, w.in, 1.0f, w.weight.data(), w.out * k,
                x.v.data(), n, 0.0f, spread.data(), n);
    Planes y = alongColumns ? Planes(w.out, x.rows, outLength) : Planes(w.out, outLength, x.cols);
    for (int co = 0; co < w.out; ++co) {
        float *out = y.channel(co);
        for (int kk = 0; kk < k; ++kk) {
            const float *src = spread.data() + size_t(co * k + kk) * size_t(n);
            if (alongColumns) {
                for (int r = 0; r < x.rows; ++r) {
                    const float *row = src + size_t(r) * size_t(x.cols);
                    float *dst = out + size_t(r) * size_t(outLength);
                    for (int j = 0; j < x.cols; ++j) {
                        const int at = j * stride + kk - crop;
                        if (at >= 0 && at < outLength)
                            dst[at] += row[j];
                    }
                }
            } else {
                for (int r = 0; r < x.rows; ++r) {
                    const int at = r * stride + kk - crop;
                    if (at < 0 || at >= outLength)
                        continue;
                    const float *row = src + size_t(r) * size_t(x.cols);
                    float *dst = out + size_t(at) * size_t(x.cols);
                    for (int j = 0; j < x.cols; ++j)
                        dst[j] += row[j];
                }
            }
        }
    }
    addBias(y, w.bias);
    return y;
}

} // namespace vellory::ml::stemnet
