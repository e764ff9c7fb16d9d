#pragma once
// The layers of the stem model's pass (batch of one). Activations are planes: channels ×
// rows × columns, row-major. In the frequency branch the rows are frequency bins and the
// columns spectrum frames; in the time branch there is one row of samples.
#include "platform/ml/stem_net.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace vellory::ml::stemnet {

using Spread = StemNetSpread;

// work(begin, end) over pieces of [0, count), side by side when the spread allows.
void spreadOver(const Spread &spread, int count, const std::function<void(int begin, int end)> &work);

// The two branches' steps at once when the spread has threads to give: `first` on the calling
// thread, `second` on a thread of the branch pool, each spreading its own work as it would
// alone, so each gives exactly what it gives alone. Width 1, or no branch thread free: one
// after the other on the calling thread.
void sideBySide(const Spread &spread, const std::function<void()> &first, const std::function<void()> &second);

// Leaves new elements unset: most planes are written whole by a product right after.
template <typename T>
struct UnsetAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U> &) {}
    template <typename U>
    void construct(U *p) { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) { ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...); }
};
using Floats = std::vector<float, UnsetAllocator<float>>;

struct Planes
{
    int channels = 0;
    int rows = 1;
    int cols = 0;
    Floats v;

    Planes() = default;
    Planes(int c, int r, int n) : channels(c), rows(r), cols(n), v(size_t(c) * size_t(r) * size_t(n), 0.0f) {}
    // Contents unset.
    static Planes unset(int c, int r, int n)
    {
        Planes p;
        p.channels = c;
        p.rows = r;
        p.cols = n;
        p.v.resize(size_t(c) * size_t(r) * size_t(n));
        return p;
    }
    size_t plane() const { return size_t(rows) * size_t(cols); }
    float *channel(int c) { return v.data() + size_t(c) * plane(); }
    const float *channel(int c) const { return v.data() + size_t(c) * plane(); }
};

// A convolution's weights in the reference's layout: [out, in, kernel rows, kernel columns]
// (a transposed one: [in, out, kernel rows, kernel columns]) and one bias per output.
struct Conv
{
    int out = 0, in = 0, kernelRows = 1, kernelCols = 1;
    std::vector<float> weight, bias;
};

// Per-channel scale and shift of a norm (empty: the identity).
struct Affine
{
    std::vector<float> gain, shift;
    bool empty() const { return gain.empty(); }
};

// ---- kernels (stem_net_kernels.cpp) ----
// C (m × n, row stride ldc) = A (m × k) · B (k × n), plus rowBias[i] on row i when given;
// columns spread. transA: A is stored k × m (row stride lda).
void matmul(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k,
            const float *rowBias, const Spread &spread, bool transA = false);
// Rows of x (rows × in) through a linear layer of weight (out × in) and bias: rows × out.
std::vector<float> linear(const float *x, int rows, const Conv &layer, const Spread &spread);
void gelu(float *x, size_t n, const Spread &spread);
void relu(std::vector<float> &x);
// LayerNorm over the last dimension of rows × width.
void layerNorm(std::vector<float> &x, int width, const Affine &affine, const Spread &spread);
// Each row of scores (rows × n, row stride ld) to e^(score - the row's top), and 1 / the row's
// sum of those in inverseSums: a softmax once its row is scaled.
void expRows(float *s, int rows, int n, int ld, float *inverseSums);

// A norm as a scale and shift per channel and block of values (gain folded in): block b of
// channel c is the span values from c's plane start + b · span.
struct NormPlan
{
    int blocks = 1;
    size_t span = 0;
    std::vector<float> scale, shift; // [channel · blocks + block]
};
// GroupNorm of `groups` over channels: statistics of each group over its channels and all rows
// and columns, or, with perRow, over its channels and columns for each row alone. An empty
// affine: no norm (scale 1, shift 0).
NormPlan groupNormPlan(const Planes &x, int groups, const Affine &affine, bool perRow, const Spread &spread);
// The same over raw planes: `channels` planes `stride` apart, each `rows` × `cols`, one row
// block per row (GroupNorm of one group per row).
NormPlan rowNormPlan(const float *x, size_t stride, int channels, int rows, int cols, const Affine &affine,
                     const Spread &spread);
// x through its norm, then the GELU when asked.
void applyNorm(float *x, size_t stride, int channels, const NormPlan &plan, bool withGelu, const Spread &spread);
// The gate: out[c] = outScale[c] · norm(x[c]) · sigmoid(norm(x[c + half])), or out[c] += that
// when adding; outScale empty: 1. out: half planes `outStride` apart.
void normGlu(const float *x, size_t stride, int channels, const NormPlan &plan, float *out, size_t outStride,
             const std::vector<float> &outScale, bool adding, const Spread &spread);
// The gate of x after its norm (no norm when the affine is empty), as new planes.
Planes gate(const Planes &x, bool hasNorm, int groups, const Affine &affine, const Spread &spread);

// ---- convolutions (stem_net_conv.cpp) ----
// A convolution over rows and columns: stride along rows only, zero padding of padRows and
// padCols. Covers the frequency branch's encoder convolutions and its decoder's rewrites.
Planes conv2d(const Planes &x, const Conv &w, int strideRows, int padRows, int padCols, const Spread &spread);
// A convolution along the columns of each row alone (stride and dilation along columns).
Planes conv1d(const Planes &x, const Conv &w, int stride, int pad, int dilation, const Spread &spread);
// The transposed convolution along rows (kernel w.kernelRows, stride) whose output rows
// [crop, crop + outRows) are kept; alongColumns transposes along the columns of each row instead.
Planes convTransposed(const Planes &x, const Conv &w, int stride, int crop, int outLength, bool alongColumns,
                      const Spread &spread);

// ---- the residual branch (stem_net_dconv.cpp) ----
struct ResidualLayer
{
    Conv dilated, pointwise; // k = 3 with dilation 2^i; 1 × 1 to twice the channels
    Affine norm1, norm2;
    std::vector<float> scale;
};
// Each layer's output added to its input, along the columns of each row alone.
void residualBranch(Planes &x, const std::vector<ResidualLayer> &layers, const Spread &spread);

// ---- encoder and decoder layers (stem_net_encoder.cpp, stem_net_decoder.cpp) ----
struct EncoderLayer
{
    bool freq = true;
    int kernel = 8, stride = 4;
    Conv conv, rewrite;
    Affine norm1, norm2; // empty: identity
    bool hasNorm = false;
    int normGroups = 1;
    bool hasRewrite = true;
    int contextEnc = 0;
    std::vector<ResidualLayer> residual;
};
Planes encode(const Planes &x, const EncoderLayer &layer, const Spread &spread);

struct DecoderLayer
{
    bool freq = true;
    bool last = false;
    int kernel = 8, stride = 4;
    Conv convTr, rewrite;
    Affine norm1, norm2;
    bool hasNorm = false;
    int normGroups = 1;
    bool hasRewrite = true;
    int context = 1;
    std::vector<ResidualLayer> residual;
};
// x + skip through the layer; `length` is the time branch's output length (unused for frequency).
Planes decode(const Planes &x, const Planes &skip, const DecoderLayer &layer, int length, const Spread &spread);

// ---- the cross-domain transformer (stem_net_transformer.cpp) ----
struct Attention
{
    Conv inProj, outProj; // (3d × d), (d × d)
};
struct TransformerLayer
{
    bool cross = false;
    Attention attention;
    Conv linear1, linear2;
    Affine norm1, norm2, norm3, normOut; // norm3 for cross layers; normOut empty when absent
    std::vector<float> gamma1, gamma2;   // empty when there is no layer scale
};
struct Transformer
{
    int width = 0, heads = 8;
    double maxPeriod = 10000, posWeight = 1;
    bool gelu = true;
    Affine normIn, normInTime;
    std::vector<TransformerLayer> layers, layersTime;
};
// x: width × bins × frames, xt: width × 1 × samples; both changed in place.
void transform(Planes &x, Planes &xt, const Transformer &t, const Spread &spread);

} // namespace vellory::ml::stemnet
