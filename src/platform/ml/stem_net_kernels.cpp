#include "platform/ml/stem_net_layers.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>

namespace vellory::ml::stemnet {

void matmul(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k, bool accumulate)
{
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0f, a, lda, b, ldb, accumulate ? 1.0f : 0.0f, c,
                ldc);
}

std::vector<float> linear(const float *x, int rows, const Conv &layer)
{
    std::vector<float> y(size_t(rows) * size_t(layer.out));
    for (int r = 0; r < rows; ++r)
        std::copy(layer.bias.begin(), layer.bias.end(), y.begin() + ptrdiff_t(r) * layer.out);
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, rows, layer.out, layer.in, 1.0f, x, layer.in,
                layer.weight.data(), layer.in, 1.0f, y.data(), layer.out);
    return y;
}

void gelu(std::vector<float> &x)
{
    for (float &v : x)
        v = 0.5f * v * (1.0f + std::erf(v * float(M_SQRT1_2)));
}

void relu(std::vector<float> &x)
{
    for (float &v : x)
        v = std::max(v, 0.0f);
}

Planes glu(const Planes &x)
{
    const int half = x.channels / 2;
    Planes y(half, x.rows, x.cols);
    const size_t n = x.plane();
    for (int c = 0; c < half; ++c) {
        const float *a = x.channel(c);
        const float *g = x.channel(c + half);
        float *out = y.channel(c);
        for (size_t i = 0; i < n; ++i)
            out[i] = a[i] / (1.0f + std::exp(-g[i]));
    }
    return y;
}

void groupNorm(Planes &x, int groups, const Affine &affine, bool perRow)
{
    const int per = x.channels / groups;
    const int rowBlocks = perRow ? x.rows : 1;
    const size_t span = perRow ? size_t(x.cols) : x.plane(); // values of one channel in one block
    for (int g = 0; g < groups; ++g) {
        for (int r = 0; r < rowBlocks; ++r) {
            double sum = 0, squares = 0;
            for (int c = g * per; c < (g + 1) * per; ++c) {
                const float *p = x.channel(c) + size_t(r) * span;
                for (size_t i = 0; i < span; ++i)
                    sum += p[i];
            }
            const double count = double(span) * per;
            const double mean = sum / count;
            for (int c = g * per; c < (g + 1) * per; ++c) {
                const float *p = x.channel(c) + size_t(r) * span;
                for (size_t i = 0; i < span; ++i)
                    squares += (p[i] - mean) * (p[i] - mean);
            }
            const double inv = 1.0 / std::sqrt(squares / count + 1e-5);
            for (int c = g * per; c < (g + 1) * per; ++c) {
                float *p = x.channel(c) + size_t(r) * span;
                const float scale = float(inv) * affine.gain[size_t(c)];
                const float shift = affine.shift[size_t(c)] - float(mean) * scale;
                for (size_t i = 0; i < span; ++i)
                    p[i] = p[i] * scale + shift;
            }
        }
    }
}

void layerNorm(std::vector<float> &x, int width, const Affine &affine)
{
    const size_t rows = x.size() / size_t(width);
    for (size_t r = 0; r < rows; ++r) {
        float *p = x.data() + r * size_t(width);
        double mean = 0, variance = 0;
        for (int i = 0; i < width; ++i)
            mean += p[i];
        mean /= width;
        for (int i = 0; i < width; ++i)
            variance += (p[i] - mean) * (p[i] - mean);
        variance /= width;
        const float inv = float(1.0 / std::sqrt(variance + 1e-5));
        for (int i = 0; i < width; ++i)
            p[i] = float(p[i] - mean) * inv * affine.gain[size_t(i)] + affine.shift[size_t(i)];
    }
}

void scaleChannels(Planes &x, const std::vector<float> &scale)
{
    const size_t n = x.plane();
    for (int c = 0; c < x.channels; ++c) {
        float *p = x.channel(c);
        for (size_t i = 0; i < n; ++i)
            p[i] *= scale[size_t(c)];
    }
}

} // namespace vellory::ml::stemnet
