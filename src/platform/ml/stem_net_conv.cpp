/*
 * Turns convolutions into matrix products: the input values each kernel tap reads are gathered as
 * rows of a block, and one matmul with the weights gives all output channels. A 1 × 1 kernel needs
 * no gathering and multiplies the planes as they lie. conv2d and conv1d supply only the gathering,
 * while gatheredProduct groups the output rows and chooses what is threaded. The transposed
 * convolution goes the other way, with the product first and then an overlapping sum into the
 * output.
 */
#include "platform/ml/stem_net_layers.h"

#include <algorithm>
#include <cstring>

namespace vellory::ml::stemnet {

namespace {

// Columns of a gathered block kept below this many floats, so it stays in the caches' reach.
constexpr size_t kBlockFloats = size_t(1) << 21;

// One product over whole planes: a 1 × 1 convolution.
Planes pointwise(const Planes &x, const Conv &w, const Spread &spread)
{
    // The planes can start unset because matmul fills each output row with its bias before it adds
    // the product.
    Planes y = Planes::unset(w.out, x.rows, x.cols);
    const int n = int(x.plane());
    matmul(w.weight.data(), w.in, x.v.data(), n, y.v.data(), n, w.out, n, w.in, w.bias.data(), spread);
    return y;
}

// dst[0, n) = src[j + shift] where that lies in [0, length), else zero.
void shiftedCopy(float *dst, const float *src, int n, int shift, int length)
{
    // With n = 6, shift = -2 and length = 5, from is 2 and to is 6: two zeros, then src[0] to
    // src[3].
    const int from = std::clamp(-shift, 0, n);
    // The lower bound keeps to from falling below from when the shift passes the end of src, so
    // the copy is skipped and the two fills cover dst.
    const int to = std::clamp(length - shift, from, n);
    std::fill(dst, dst + from, 0.0f);
    if (to > from)
        std::memcpy(dst + from, src + from + shift, size_t(to - from) * sizeof(float));
    std::fill(dst + to, dst + n, 0.0f);
}

// Output rows in groups of a gathered block each (kept within kBlockFloats), enough groups for
// the spread's threads; each group gathers its block and runs its own product. gather fills
// the block's rows of input channels [c0, c1).
void gatheredProduct(const Conv &w, int outRows, int outCols, Planes &y, const Spread &spread,
                     const std::function<void(float *block, int r0, int rows, int c0, int c1)> &gather)
{
    const int depth = w.in * w.kernelRows * w.kernelCols;
    // With depth 384 and 1000 columns a row takes 384000 floats, so a group holds 5 rows. A single
    // row over the limit still makes a group.
    int group = std::max(1, int(kBlockFloats / (size_t(depth) * size_t(outCols))));
    // Aims at two or more groups per thread: 512 rows at width 8 give groups of at most 32 rows,
    // so at least 16 groups.
    if (spread.width > 1)
        group = std::min(group, std::max(1, outRows / (2 * spread.width)));
    const int groups = (outRows + group - 1) / group;
    if (groups == 1) {
        // A single group (a row of samples): its gathering and its product spread themselves.
        Floats block(size_t(depth) * size_t(outRows) * size_t(outCols));
        spreadOver(spread, w.in, [&](int c0, int c1) { gather(block.data(), 0, outRows, c0, c1); });
        const int width = outRows * outCols;
        matmul(w.weight.data(), depth, block.data(), width, y.v.data(), int(y.plane()), w.out, width, depth,
               w.bias.data(), spread);
        return;
    }
    spreadOver(spread, groups, [&](int begin, int end) {
        // One block serves all groups of this piece; it is resized because the last group may have
        // fewer rows.
        Floats block;
        for (int gi = begin; gi < end; ++gi) {
            const int r0 = gi * group;
            const int rows = std::min(group, outRows - r0);
            const int width = rows * outCols;
            block.resize(size_t(depth) * size_t(width));
            gather(block.data(), r0, rows, 0, w.in);
            // Groups write separate rows of each output channel, so they need no lock. The empty
            // Spread keeps this product on the thread that already holds the group.
            matmul(w.weight.data(), depth, block.data(), width, y.v.data() + size_t(r0) * size_t(outCols),
                   int(y.plane()), w.out, width, depth, w.bias.data(), Spread{});
        }
    });
}

} // namespace

Planes conv2d(const Planes &x, const Conv &w, int strideRows, int padRows, int padCols, const Spread &spread)
{
    if (w.kernelRows == 1 && w.kernelCols == 1 && strideRows == 1 && padRows == 0 && padCols == 0)
        return pointwise(x, w, spread);
    // With 2048 rows, a kernel of 8, stride 4 and padding 2 this gives (2048 + 4 - 8) / 4 + 1 =
    // 512 rows. Columns move by a stride of one.
    const int outRows = (x.rows + 2 * padRows - w.kernelRows) / strideRows + 1;
    const int outCols = x.cols + 2 * padCols - w.kernelCols + 1;
    Planes y = Planes::unset(w.out, outRows, outCols);
    gatheredProduct(w, outRows, outCols, y, spread, [&](float *block, int r0, int rows, int c0, int c1) {
        const size_t width = size_t(rows) * size_t(outCols);
        for (int ci = c0; ci < c1; ++ci)
            for (int a = 0; a < w.kernelRows; ++a)
                for (int b = 0; b < w.kernelCols; ++b) {
                    // The block's row order (input channel, kernel row, kernel column) must match
                    // the order of the weights within one output channel, since the product pairs
                    // them by position.
                    float *dst = block + size_t((ci * w.kernelRows + a) * w.kernelCols + b) * width;
                    for (int ro = r0; ro < r0 + rows; ++ro) {
                        float *out = dst + size_t(ro - r0) * size_t(outCols);
                        const int r = ro * strideRows + a - padRows;
                        if (r < 0 || r >= x.rows)
                            std::fill(out, out + outCols, 0.0f);
                        else // output column j reads input column j + b - padCols
                            shiftedCopy(out, x.channel(ci) + size_t(r) * size_t(x.cols), outCols, b - padCols, x.cols);
                    }
                }
    });
    return y;
}

Planes conv1d(const Planes &x, const Conv &w, int stride, int pad, int dilation, const Spread &spread)
{
    // kernelRows has to be 1 here: gatheredProduct counts it in the block's depth, but the
    // gathering below fills only in · k rows.
    const int k = w.kernelCols;
    if (k == 1 && stride == 1 && pad == 0)
        return pointwise(x, w, spread);
    // A dilated kernel spans dilation · (k - 1) + 1 columns. For 16 columns, k = 8, stride 4,
    // padding 2 and no dilation: (16 + 4 - 7 - 1) / 4 + 1 = 4.
    const int outCols = (x.cols + 2 * pad - dilation * (k - 1) - 1) / stride + 1;
    Planes y = Planes::unset(w.out, x.rows, outCols);
    gatheredProduct(w, x.rows, outCols, y, spread, [&](float *block, int r0, int rows, int c0, int c1) {
        const size_t width = size_t(rows) * size_t(outCols);
        for (int ci = c0; ci < c1; ++ci)
            for (int kk = 0; kk < k; ++kk) {
                float *dst = block + size_t(ci * k + kk) * width;
                const int offset = kk * dilation - pad; // output j reads input j · stride + offset
                for (int r = r0; r < r0 + rows; ++r) {
                    const float *src = x.channel(ci) + size_t(r) * size_t(x.cols);
                    float *out = dst + size_t(r - r0) * size_t(outCols);
                    if (stride == 1) {
                        shiftedCopy(out, src, outCols, offset, x.cols);
                    } else {
                        for (int j = 0; j < outCols; ++j) {
                            const int at = j * stride + offset;
                            out[j] = at >= 0 && at < x.cols ? src[at] : 0.0f;
                        }
                    }
                }
            }
    });
    return y;
}

Planes convTransposed(const Planes &x, const Conv &w, int stride, int crop, int outLength, bool alongColumns,
                      const Spread &spread)
{
    const int k = alongColumns ? w.kernelCols : w.kernelRows;
    const int n = int(x.plane());
    Floats spreadOut(size_t(w.out) * size_t(k) * size_t(n));
    // spreadOut[(co, kk), i] = sum over ci of weight[ci, co, kk] · x[ci, i]
    matmul(w.weight.data(), w.out * k, x.v.data(), n, spreadOut.data(), n, w.out * k, n, w.in, nullptr, spread, true);
    // The caller sets the output length: contributions beyond it are dropped, and a position no
    // tap reaches keeps just the bias.
    Planes y = alongColumns ? Planes::unset(w.out, x.rows, outLength) : Planes::unset(w.out, outLength, x.cols);
    // Each output channel gathers its own kernel rows: the channels spread.
    spreadOver(spread, w.out, [&](int begin, int end) {
        for (int co = begin; co < end; ++co) {
            float *out = y.channel(co);
            // The bias goes in once per output value here; inside the product it would be added
            // again for each overlapping tap.
            std::fill(out, out + y.plane(), w.bias[size_t(co)]);
            for (int kk = 0; kk < k; ++kk) {
                const float *src = spreadOut.data() + size_t(co * k + kk) * size_t(n);
                if (alongColumns) {
                    for (int r = 0; r < x.rows; ++r) {
                        const float *row = src + size_t(r) * size_t(x.cols);
                        float *dst = out + size_t(r) * size_t(outLength);
                        for (int j = 0; j < x.cols; ++j) {
                            // With stride 4, a kernel of 8 and crop 2, input 1 reaches outputs 2
                            // to 9 and input 2 reaches 6 to 13, so 6 to 9 sum both.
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
    });
    return y;
}

} // namespace vellory::ml::stemnet
