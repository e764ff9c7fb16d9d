// 2-D convolution (NHWC input, HWIO filter), plain and with a fused bias and ReLU.
//
// The convolutions are nearly all of the model's work. Each output row is a small
// matrix product done without an im2col copy: in NHWC one filter row (kw, ci) reads
// KW·C contiguous input values, so output column ow reads from x + ow·sw·C and
// consecutive "rows" of the implied im2col matrix overlap in memory. A register-blocked
// kernel keeps 8 output columns × 8 output channels in vector accumulators. The hot
// function is compiled twice (baseline x86-64 and AVX2/FMA) and picked at load time,
// so the binary still runs on any x86-64 machine.
#include "platform/ml/ops.h"

#include <algorithm>
#include <cstring>

namespace vellory::ml {

namespace {

// Eight floats handled as one value. Arithmetic on it works lane by lane and also compiles for
// targets without 256-bit registers, where the compiler splits it into smaller operations.
typedef float v8f __attribute__((vector_size(32)));

constexpr int kLanes = 8;  // output channels per panel
constexpr int kRows = 8;   // output columns per block

// The helpers have to be inlined into convRow: that way their bodies are compiled once for each of
// its target clones. As separate functions they would be built for the baseline target only.
#define VELLORY_INLINE inline __attribute__((always_inline))

// Unaligned loads and stores. Through memcpy GCC would keep every accumulator on the stack.
typedef float v8fu __attribute__((vector_size(32), aligned(4), may_alias));
// aligned(4) lets p point at any float, not just a 32-byte boundary, and may_alias permits reading
// a float array through the vector type.
#define LOAD8(v, p) ((v) = *reinterpret_cast<const v8fu *>(p))

// Sizes shared by the blocks of one output row, counted in floats, not bytes. With 3 input
// channels, a filter 5 wide and a column stride of 2, segment is 15 and colStride is 6, so
// neighbouring output columns share 9 input values per filter row.
struct ConvGeometry
{
    int64_t kh = 0;        // filter rows
    int64_t segment = 0;   // KW·C: values read per filter row
    int64_t colStride = 0; // sw·C: input step between output columns
    int64_t outCols = 0;   // OW
    int64_t outChannels = 0;
};

// Stores one row of a panel: bias already in, ReLU and a short last panel handled here.
VELLORY_INLINE void storeRow(float *out, v8f v, bool relu, int64_t channels)
{
    // The comparison selects per lane, so negative lanes become 0 while positive ones pass
    // unchanged.
    if (relu) {
        const v8f zero = {};
        v = v > zero ? v : zero;
    }
    if (channels == kLanes) {
        *reinterpret_cast<v8fu *>(out) = v;
    } else {
        // Storing all eight lanes here would overwrite the first channels of the next output
        // column, which panel 0 has already written, or run past the buffer on the last column.
        // With 12 output channels the second panel stores 4.
        for (int64_t c = 0; c < channels; ++c)
            out[c] = v[c];
    }
}

// Eight output columns × one 8-channel panel. The accumulators are named one by one:
// as an array GCC keeps them on the stack.
VELLORY_INLINE void panelBlock8(const float *const *a, const ConvGeometry &g, const float *panel, const float *bias,
                                bool relu, float *out, int64_t channels)
{
    // Each accumulator holds one output column's eight channels and starts from the bias, so no
    // separate addition is needed at the end.
    v8f c0, c1, c2, c3, c4, c5, c6, c7;
    LOAD8(c0, bias);
    c1 = c2 = c3 = c4 = c5 = c6 = c7 = c0;
    const int64_t s = g.colStride;
    for (int64_t h = 0; h < g.kh; ++h) {
        // Column r reads the same filter row as column 0, shifted by r column steps. The caller
        // must have eight full columns left, since r7 reads up to 7 * s + segment values from
        // a[h].
        const float *r0 = a[h], *r1 = r0 + s, *r2 = r1 + s, *r3 = r2 + s;
        const float *r4 = r3 + s, *r5 = r4 + s, *r6 = r5 + s, *r7 = r6 + s;
        // Weights are stored as [h][k][8], so one load at w + k * 8 gives the weights of all eight
        // output channels for input value k.
        const float *w = panel + h * g.segment * kLanes;
        for (int64_t k = 0; k < g.segment; ++k) {
            v8f wv;
            LOAD8(wv, w + k * kLanes);
            // The single input value is spread over all lanes and multiplied by eight weights, one
            // per output channel.
            c0 += r0[k] * wv;
            c1 += r1[k] * wv;
            c2 += r2[k] * wv;
            c3 += r3[k] * wv;
            c4 += r4[k] * wv;
            c5 += r5[k] * wv;
            c6 += r6[k] * wv;
            c7 += r7[k] * wv;
        }
    }
    const int64_t o = g.outChannels;
    // Channels are interleaved in the output, so neighbouring columns lie outChannels floats apart
    // even though this panel fills at most eight of them.
    storeRow(out, c0, relu, channels);
    storeRow(out + o, c1, relu, channels);
    storeRow(out + 2 * o, c2, relu, channels);
    storeRow(out + 3 * o, c3, relu, channels);
    storeRow(out + 4 * o, c4, relu, channels);
    storeRow(out + 5 * o, c5, relu, channels);
    storeRow(out + 6 * o, c6, relu, channels);
    storeRow(out + 7 * o, c7, relu, channels);
}

// One output column × one panel, for the last columns of a row.
VELLORY_INLINE void panelBlock1(const float *const *a, const ConvGeometry &g, const float *panel, const float *bias,
                                bool relu, float *out, int64_t channels)
{
    // The same sum as in panelBlock8 with a single accumulator. It reads only one window of input,
    // so it can be used where fewer than eight columns remain.
    v8f c0;
    LOAD8(c0, bias);
    for (int64_t h = 0; h < g.kh; ++h) {
        const float *r0 = a[h];
        const float *w = panel + h * g.segment * kLanes;
        for (int64_t k = 0; k < g.segment; ++k) {
            v8f wv;
            LOAD8(wv, w + k * kLanes);
            c0 += r0[k] * wv;
        }
    }
    storeRow(out, c0, relu, channels);
}

// Folds the eight partial sums of a dot product into one value, upper half onto lower half first.
VELLORY_INLINE float horizontalSum(const v8f &v)
{
    return ((v[0] + v[4]) + (v[1] + v[5])) + ((v[2] + v[6]) + (v[3] + v[7]));
}

// A single output channel: dot products along the filter, four columns at a time.
VELLORY_INLINE void dotBlock4(const float *const *a, const ConvGeometry &g, const float *filter, float bias, bool relu,
                              float *out)
{
    // With one output channel there is nothing to vectorise across channels, so the lanes run
    // along the filter row instead. An HWIO filter with O = 1 is already contiguous and needs no
    // packing.
    v8f c0 = {}, c1 = {}, c2 = {}, c3 = {};
    float t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    // The part of a filter row that fills whole vectors: a segment of 15 gives 8, and the other 7
    // values go through the scalar sums below.
    const int64_t vecEnd = g.segment - g.segment % kLanes;
    const int64_t s = g.colStride;
    for (int64_t h = 0; h < g.kh; ++h) {
        const float *r0 = a[h], *r1 = r0 + s, *r2 = r1 + s, *r3 = r2 + s;
        const float *w = filter + h * g.segment;
        for (int64_t k = 0; k < vecEnd; k += kLanes) {
            v8f wv, x0, x1, x2, x3;
            LOAD8(wv, w + k);
            LOAD8(x0, r0 + k);
            LOAD8(x1, r1 + k);
            LOAD8(x2, r2 + k);
            LOAD8(x3, r3 + k);
            c0 += x0 * wv;
            c1 += x1 * wv;
            c2 += x2 * wv;
            c3 += x3 * wv;
        }
        // Another vector load would take in weights of the next filter row, or read past the
        // filter's end on the last one.
        for (int64_t k = vecEnd; k < g.segment; ++k) {
            t0 += r0[k] * w[k];
            t1 += r1[k] * w[k];
            t2 += r2[k] * w[k];
            t3 += r3[k] * w[k];
        }
    }
    // The bias is added once, after the lanes are folded together. Starting the accumulators from
    // it would count it eight times.
    const float sums[4] = {horizontalSum(c0) + t0, horizontalSum(c1) + t1, horizontalSum(c2) + t2, horizontalSum(c3) + t3};
    for (int r = 0; r < 4; ++r)
        out[r * g.outChannels] = relu ? std::max(bias + sums[r], 0.0f) : bias + sums[r];
}

// Takes the one to three columns left after the blocks of four in a single-channel row.
VELLORY_INLINE void dotBlock1(const float *const *a, const ConvGeometry &g, const float *filter, float bias, bool relu,
                              float *out)
{
    v8f c0 = {};
    float t0 = 0;
    const int64_t vecEnd = g.segment - g.segment % kLanes;
    for (int64_t h = 0; h < g.kh; ++h) {
        const float *r0 = a[h];
        const float *w = filter + h * g.segment;
        for (int64_t k = 0; k < vecEnd; k += kLanes) {
            v8f wv, x0;
            LOAD8(wv, w + k);
            LOAD8(x0, r0 + k);
            c0 += x0 * wv;
        }
        for (int64_t k = vecEnd; k < g.segment; ++k)
            t0 += r0[k] * w[k];
    }
    const float sum = bias + horizontalSum(c0) + t0;
    out[0] = relu ? std::max(sum, 0.0f) : sum;
}

// One output row: `rowStarts[h]` is where filter row h reads for output column 0.
__attribute__((target_clones("arch=x86-64-v3", "default")))
void convRow(const float *const *rowStarts, const ConvGeometry &g, const float *packed, const float *filter,
             const float *bias, bool relu, float *out)
{
    // Holds one pointer per filter row; conv rejects filters with more than 64 rows before coming
    // here.
    const float *a[64];
    // Rounded up so that leftover channels get a panel of their own: 12 output channels make 2
    // panels.
    const int64_t panels = (g.outChannels + kLanes - 1) / kLanes;
    // The loop header has no step because each path advances col by the columns it has done. For
    // 21 columns the panel path takes 8, 8 and 5, while the single-channel path takes five blocks
    // of 4 and then 1.
    for (int64_t col = 0; col < g.outCols;) {
        const int64_t rows = std::min<int64_t>(kRows, g.outCols - col);
        for (int64_t h = 0; h < g.kh; ++h)
            a[h] = rowStarts[h] + col * g.colStride;
        float *o = out + col * g.outChannels;
        if (g.outChannels == 1) {
            if (rows >= 4) {
                dotBlock4(a, g, filter, bias[0], relu, o);
                col += 4;
            } else {
                dotBlock1(a, g, filter, bias[0], relu, o);
                col += 1;
            }
            continue;
        }
        for (int64_t p = 0; p < panels; ++p) {
            // Eight for each panel but possibly the last, which gets the remainder. The panel
            // itself is still eight lanes wide in memory.
            const int64_t channels = std::min<int64_t>(kLanes, g.outChannels - p * kLanes);
            const float *panel = packed + p * g.kh * g.segment * kLanes;
            const float *pb = bias + p * kLanes;
            float *po = o + p * kLanes;
            // A full block needs eight columns of input and output. With fewer left, it would read
            // beyond the row's windows and write into the next output row, so the rest go one by
            // one.
            if (rows == kRows) {
                panelBlock8(a, g, panel, pb, relu, po, channels);
            } else {
                const float *one[64];
                for (int64_t r = 0; r < rows; ++r) {
                    for (int64_t h = 0; h < g.kh; ++h)
                        one[h] = a[h] + r * g.colStride;
                    panelBlock1(one, g, panel, pb, relu, po + r * g.outChannels, channels);
                }
            }
        }
        col += rows;
    }
}

// Stride-1 rows with few output channels (the first layer after the harmonic stack:
// 8 channels, a 3×39 filter). Channel panels would spend a load on every input value
// for 8 multiply-adds; here the input is laid out channel-planar so 8 neighbouring
// output columns are one vector load, and each block keeps 3 × 8 columns × 4 channels
// in 12 accumulators: 7 loads for 12 vector multiply-adds.
constexpr int kPlanarColumns = 24;
// Four channels times three vectors of columns make the 12 accumulators. The register names and
// the stores in planarRow are written out for exactly these two block sizes.
constexpr int kPlanarChannels = 4;

// Sizes for the channel-planar path. An output 50 columns wide with a 39-wide filter gives
// blockedCols 72 and planeWidth 72 + 39 - 1 = 110, which leaves room for every load of the last
// block.
struct PlanarGeometry
{
    int64_t kh = 0, kw = 0, channels = 0;
    int64_t planeRows = 0, planeWidth = 0; // one channel's plane
    int64_t outCols = 0, blockedCols = 0;  // blockedCols: outCols rounded up to whole blocks
    int64_t groups = 0;                    // of 4 output channels
};

// One output row into `rowOut` [group·4 + j][blockedCols]. `weights` [group][kh][kw][C][4].
__attribute__((target_clones("arch=x86-64-v3", "default")))
void planarRow(const float *plane, int64_t top, const PlanarGeometry &g, const float *weights, const float *bias,
               float *rowOut)
{
    // Distance between the same pixel in neighbouring channel planes.
    const int64_t channelStride = g.planeRows * g.planeWidth;
    for (int64_t group = 0; group < g.groups; ++group) {
        const float *wg = weights + group * g.kh * g.kw * g.channels * kPlanarChannels;
        const float *bg = bias + group * kPlanarChannels;
        for (int64_t col = 0; col < g.blockedCols; col += kPlanarColumns) {
            // The first digit is the group of 8 columns within the block and the second the output
            // channel within the group: a21 holds columns 16 to 23 of channel 1.
            v8f a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23;
            // Adding a scalar to a zero vector spreads it over all lanes, so each accumulator
            // starts from its channel's bias.
            a00 = a10 = a20 = v8f{} + bg[0];
            a01 = a11 = a21 = v8f{} + bg[1];
            a02 = a12 = a22 = v8f{} + bg[2];
            a03 = a13 = a23 = v8f{} + bg[3];
            const float *w = wg;
            for (int64_t h = 0; h < g.kh; ++h) {
                // The last block starts at blockedCols - 24 and its farthest load ends kw - 1 + 24
                // floats further on, which is exactly planeWidth. A narrower plane would make the
                // loads run into the next row.
                const float *row = plane + (top + h) * g.planeWidth + col;
                for (int64_t k = 0; k < g.kw; ++k) {
                    const float *x = row + k;
                    // w is never recomputed: it moves on by one group of four per step, so the
                    // nesting of h, k and c must match the order in which convPlanar lays out the
                    // weights.
                    for (int64_t c = 0; c < g.channels; ++c, x += channelStride, w += kPlanarChannels) {
                        v8f x0, x1, x2;
                        LOAD8(x0, x);
                        LOAD8(x1, x + 8);
                        LOAD8(x2, x + 16);
                        const float w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
                        a00 += x0 * w0;
                        a10 += x1 * w0;
                        a20 += x2 * w0;
                        a01 += x0 * w1;
                        a11 += x1 * w1;
                        a21 += x2 * w1;
                        a02 += x0 * w2;
                        a12 += x1 * w2;
                        a22 += x2 * w2;
                        a03 += x0 * w3;
                        a13 += x1 * w3;
                        a23 += x2 * w3;
                    }
                }
            }
            // Each output channel has a row of blockedCols floats in rowOut, so group 1 starts at
            // row 4.
            float *o = rowOut + group * kPlanarChannels * g.blockedCols + col;
            const int64_t s = g.blockedCols;
            *reinterpret_cast<v8fu *>(o) = a00;
            *reinterpret_cast<v8fu *>(o + 8) = a10;
            *reinterpret_cast<v8fu *>(o + 16) = a20;
            *reinterpret_cast<v8fu *>(o + s) = a01;
            *reinterpret_cast<v8fu *>(o + s + 8) = a11;
            *reinterpret_cast<v8fu *>(o + s + 16) = a21;
            *reinterpret_cast<v8fu *>(o + 2 * s) = a02;
            *reinterpret_cast<v8fu *>(o + 2 * s + 8) = a12;
            *reinterpret_cast<v8fu *>(o + 2 * s + 16) = a22;
            *reinterpret_cast<v8fu *>(o + 3 * s) = a03;
            *reinterpret_cast<v8fu *>(o + 3 * s + 8) = a13;
            *reinterpret_cast<v8fu *>(o + 3 * s + 16) = a23;
        }
    }
}

// How a filter steps along one dimension: the number of output positions, and the zeros placed
// before the first input value.
struct Window
{
    int64_t out = 0;
    int64_t padBefore = 0;
};

// SAME gives ceil(in / stride) positions and VALID counts only windows that lie fully inside. For
// in = 10, k = 3, stride = 2, SAME yields 5 positions with 4 * 2 + 3 - 10 = 1 zero in total, so
// padBefore is 0 and the odd zero goes at the end. VALID yields 7 / 2 + 1 = 4.
Window windowFor(int64_t in, int64_t k, int64_t stride, bool same)
{
    if (same) {
        const int64_t out = (in + stride - 1) / stride;
        // The sum is negative when the stride skips the last inputs, as with in = 9, k = 1, stride
        // = 3, where it is -2; no padding is needed then.
        const int64_t total = std::max<int64_t>((out - 1) * stride + k - in, 0);
        return {out, total / 2};
    }
    return {in >= k ? (in - k) / stride + 1 : 0, 0};
}

// Regroups the filter by four output channels, copies each image into zero-padded channel planes,
// runs planarRow for each output row and interleaves the result back to NHWC. It works only for a
// column stride of 1, because the neighbouring lanes of a load stand for neighbouring output
// columns. The output must not be empty.
void convPlanar(BufferPool &pool, const Tensor &x, const Tensor &filter, const Tensor *biasTensor, bool relu,
                int64_t strideH, int64_t padTop, int64_t padLeft, int64_t outH, int64_t outW, float *out)
{
    const int64_t batch = x.shape[0], height = x.shape[1], width = x.shape[2], channels = x.shape[3];
    const int64_t kh = filter.shape[0], kw = filter.shape[1], outChannels = filter.shape[3];
    PlanarGeometry g;
    g.kh = kh;
    g.kw = kw;
    g.channels = channels;
    g.outCols = outW;
    g.blockedCols = (outW + kPlanarColumns - 1) / kPlanarColumns * kPlanarColumns;
    // Just the rows that the windows touch: 5 output rows with stride 2 and a 3-row filter need 4
    // * 2 + 3 = 11.
    g.planeRows = (outH - 1) * strideH + kh;
    g.planeWidth = g.blockedCols + kw - 1;
    g.groups = (outChannels + kPlanarChannels - 1) / kPlanarChannels;

    // Six output channels make two groups, leaving two lanes of the second without a filter. Their
    // weights stay zero; the lanes are computed but not copied to the output.
    std::vector<float> weights = pool.take(static_cast<size_t>(g.groups * kh * kw * channels * kPlanarChannels));
    std::fill(weights.begin(), weights.end(), 0.0f);
    const float *f = filter.f();
    // t runs over filter row, column and input channel as one flat index, which both layouts
    // share. Output channel 5 goes to group 1, slot 1.
    for (int64_t t = 0; t < kh * kw * channels; ++t)
        for (int64_t co = 0; co < outChannels; ++co)
            weights[((co / kPlanarChannels) * kh * kw * channels + t) * kPlanarChannels + co % kPlanarChannels] = f[t * outChannels + co];
    // Padded to whole groups because planarRow reads four bias values per group, and left at zero
    // when there is no bias tensor.
    std::vector<float> bias(static_cast<size_t>(g.groups * kPlanarChannels), 0.0f);
    if (biasTensor)
        std::copy_n(biasTensor->f(), outChannels, bias.begin());

    std::vector<float> plane = pool.take(static_cast<size_t>(channels * g.planeRows * g.planeWidth));
    std::vector<float> rowOut = pool.take(static_cast<size_t>(g.groups * kPlanarChannels * g.blockedCols));
    for (int64_t n = 0; n < batch; ++n) {
        const float *image = x.f() + n * height * width * channels;
        // The copy below writes only cells that have an input pixel, so the zero borders come from
        // this fill.
        std::fill(plane.begin(), plane.end(), 0.0f);
        for (int64_t y = 0; y < g.planeRows; ++y) {
            // Plane row y corresponds to image row y - padTop; rows above or below the image keep
            // their zeros.
            const int64_t sy = y - padTop;
            if (sy < 0 || sy >= height)
                continue;
            for (int64_t sx = 0; sx < width && sx + padLeft < g.planeWidth; ++sx)
                for (int64_t c = 0; c < channels; ++c)
                    plane[(c * g.planeRows + y) * g.planeWidth + sx + padLeft] = image[(sy * width + sx) * channels + c];
        }
        for (int64_t oy = 0; oy < outH; ++oy) {
            // The plane already contains the top padding, so output row oy starts at plane row oy
            // * strideH without a further offset.
            planarRow(plane.data(), oy * strideH, g, weights.data(), bias.data(), rowOut.data());
            float *o = out + (n * outH + oy) * outW * outChannels;
            for (int64_t ox = 0; ox < outW; ++ox)
                for (int64_t co = 0; co < outChannels; ++co) {
                    // Reading only outW columns and outChannels rows drops the surplus that whole
                    // blocks and groups produced. ReLU is applied here, since planarRow stores
                    // plain sums.
                    const float v = rowOut[co * g.blockedCols + ox];
                    o[ox * outChannels + co] = relu ? std::max(v, 0.0f) : v;
                }
        }
    }
    pool.give(std::move(weights));
    pool.give(std::move(plane));
    pool.give(std::move(rowOut));
}

// Checks all that the kernels take for granted, then sizes the output and picks a path: convPlanar
// for 2 to 8 output channels at column stride 1, convRow for the rest. The kernels do no checks of
// their own, so a new filter shape or attribute has to be admitted here first.
Result<Tensor> conv(const Node &node, BufferPool &pool, const Tensor &x, const Tensor &filter, const Tensor *biasTensor, bool relu)
{
    if (x.dtype != DType::Float32 || filter.dtype != DType::Float32)
        return opError(node, QStringLiteral("only float32 is supported"));
    // An empty data_format is accepted as NHWC.
    if (node.attrString("data_format") != "NHWC" && !node.attrString("data_format").empty())
        return opError(node, QStringLiteral("only NHWC is supported"));
    if (x.rank() != 4 || filter.rank() != 4)
        return opError(node, QStringLiteral("input %1 and filter %2 must both be 4-D").arg(shapeText(x.shape), shapeText(filter.shape)));
    const std::vector<int64_t> strides = node.attrInts("strides");
    std::vector<int64_t> dilations = node.attrInts("dilations");
    // In NHWC order the outer entries step over batch and channels and must be 1; only the middle
    // two move the filter.
    if (strides.size() != 4 || strides[0] != 1 || strides[3] != 1 || strides[1] < 1 || strides[2] < 1
        || strides[1] > kMaxTensorElements || strides[2] > kMaxTensorElements)
        return opError(node, QStringLiteral("unsupported strides"));
    for (int64_t d : dilations)
        if (d != 1)
            return opError(node, QStringLiteral("dilations are not supported"));
    const std::string padding = node.attrString("padding");
    if (padding != "SAME" && padding != "VALID")
        return opError(node, QStringLiteral("unsupported padding %1").arg(QString::fromStdString(padding)));

    const int64_t batch = x.shape[0], height = x.shape[1], width = x.shape[2], channels = x.shape[3];
    const int64_t kh = filter.shape[0], kw = filter.shape[1], outChannels = filter.shape[3];
    // The filter must cover all input channels, so grouped convolutions are turned away here.
    if (filter.shape[2] != channels)
        return opError(node, QStringLiteral("filter %1 does not fit input %2").arg(shapeText(filter.shape), shapeText(x.shape)));
    // The limit of 64 rows matches the fixed pointer arrays here and in convRow; raising it means
    // enlarging them all.
    if (kh < 1 || kw < 1 || outChannels < 1 || kh > 64)
        return opError(node, QStringLiteral("unsupported filter %1").arg(shapeText(filter.shape)));
    // The size must match exactly because outChannels values are copied from the bias later
    // without another check.
    if (biasTensor && (biasTensor->dtype != DType::Float32 || biasTensor->size() != outChannels))
        return opError(node, QStringLiteral("bias %1 does not fit %2 output channels").arg(shapeText(biasTensor->shape)).arg(outChannels));

    const bool same = padding == "SAME";
    const Window rowsW = windowFor(height, kh, strides[1], same);
    const Window colsW = windowFor(width, kw, strides[2], same);
    const int64_t outH = rowsW.out, outW = colsW.out;
    // The output and the padded copy of one image are the largest buffers made here.
    const auto outCount = checkedShape(node, {batch, outH, outW, outChannels});
    // The count is checked before any buffer is taken, so an oversized output ends as an error
    // instead of a huge allocation.
    if (!outCount)
        return Failure{outCount.error()};
    std::vector<float> out = pool.take(static_cast<size_t>(*outCount));
    // An empty batch, or a VALID filter larger than the image, ends here. Going on would make outH
    // - 1 or outW - 1 negative in the sizes below.
    if (out.empty())
        return pool.wrap({batch, outH, outW, outChannels}, std::move(out));
    // The extent the windows cover, which can be less than the input: width 10 with a 3-wide VALID
    // filter at stride 2 gives 4 columns and padW = 9.
    const int64_t padH = (outH - 1) * strides[1] + kh, padW = (outW - 1) * strides[2] + kw;
    if (const auto count = checkedShape(node, {padH, padW, channels}); !count)
        return Failure{count.error()};

    if (strides[2] == 1 && outChannels >= 2 && outChannels <= 8) {
        convPlanar(pool, x, filter, biasTensor, relu, strides[1], rowsW.padBefore, colsW.padBefore, outH, outW, out.data());
        return pool.wrap({batch, outH, outW, outChannels}, std::move(out));
    }

    // The input as the filter sees it: zero borders made real so the kernel never tests edges.
    const bool needsCopy = rowsW.padBefore > 0 || colsW.padBefore > 0 || padH > height || padW > width;
    // Stays empty when no border is needed; the kernel then reads the input tensor in place.
    std::vector<float> padded;
    if (needsCopy)
        padded = pool.take(static_cast<size_t>(padH * padW * channels));

    // Filter panels: [panel][kh][kw·C][8], zero past the last output channel.
    const int64_t segment = kw * channels;
    const int64_t panels = (outChannels + kLanes - 1) / kLanes;
    std::vector<float> packed;
    // A single output channel goes through the dot-product blocks, which read the filter as it is,
    // so packed stays empty.
    if (outChannels > 1) {
        packed = pool.take(static_cast<size_t>(panels * kh * segment * kLanes));
        // Lanes past the last output channel must hold defined weights, because the panel blocks
        // multiply all eight.
        std::fill(packed.begin(), packed.end(), 0.0f);
        const float *f = filter.f();
        for (int64_t h = 0; h < kh; ++h)
            for (int64_t k = 0; k < segment; ++k)
                for (int64_t co = 0; co < outChannels; ++co)
                    packed[((co / kLanes * kh + h) * segment + k) * kLanes + co % kLanes] = f[(h * segment + k) * outChannels + co];
    }
    // Rounded up to whole panels because the panel blocks load eight bias values even when the
    // last panel is short.
    std::vector<float> bias(static_cast<size_t>(panels * kLanes), 0.0f);
    if (biasTensor)
        std::copy_n(biasTensor->f(), outChannels, bias.begin());

    ConvGeometry g;
    g.kh = kh;
    g.segment = segment;
    g.colStride = strides[2] * channels;
    g.outCols = outW;
    g.outChannels = outChannels;

    const float *rowStarts[64];
    for (int64_t n = 0; n < batch; ++n) {
        const float *image = x.f() + n * height * width * channels;
        // The step between input rows depends on the source: width for the tensor itself, padW for
        // the padded copy.
        int64_t rowWidth = width;
        if (needsCopy) {
            std::fill(padded.begin(), padded.end(), 0.0f);
            for (int64_t y = 0; y < padH; ++y) {
                const int64_t sy = y - rowsW.padBefore;
                if (sy < 0 || sy >= height)
                    continue;
                const int64_t x0 = std::max<int64_t>(0, colsW.padBefore);
                // Input columns beyond the last window are left out. Width 9 with a 1-wide filter
                // at stride 3 gives padW = 7, so 7 of the 9 columns are copied; copying all would
                // spill into the next row.
                const int64_t count = std::min(width, padW - x0);
                if (count > 0)
                    std::memcpy(padded.data() + (y * padW + x0) * channels, image + sy * width * channels,
                                static_cast<size_t>(count * channels) * sizeof(float));
            }
            image = padded.data();
            rowWidth = padW;
        }
        // Only the row pointers change from one output row to the next; the packed filter, bias
        // and geometry serve the whole batch.
        for (int64_t oy = 0; oy < outH; ++oy) {
            for (int64_t h = 0; h < kh; ++h)
                rowStarts[h] = image + (oy * strides[1] + h) * rowWidth * channels;
            convRow(rowStarts, g, packed.data(), filter.f(), bias.data(), relu,
                    out.data() + ((n * outH + oy) * outW) * outChannels);
        }
    }
    // Scratch buffers go back to the pool for reuse, while out leaves inside the returned tensor.
    pool.give(std::move(padded));
    pool.give(std::move(packed));
    return pool.wrap({batch, outH, outW, outChannels}, std::move(out));
}

} // namespace

// The plain form carries no bias input and no activation, so conv starts from a zero bias.
Result<Tensor> opConv2D(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    return conv(node, pool, *in[0], *in[1], nullptr, false);
}

Result<Tensor> opFusedConv2D(const Node &node, Inputs in, BufferPool &pool)
{
    // A missing attribute becomes an empty list, which matches neither accepted form and ends in
    // the error below.
    const std::vector<std::string> fused = node.attr("fused_ops") ? node.attr("fused_ops")->strings : std::vector<std::string>();
    bool bias = false, relu = false;
    // The whole list is compared, order included, since the kernels add the bias first and apply
    // ReLU to the sum.
    if (fused == std::vector<std::string>{"BiasAdd"})
        bias = true;
    else if (fused == std::vector<std::string>{"BiasAdd", "Relu"})
        bias = relu = true;
    else
        return opError(node, QStringLiteral("unsupported fused operations"));
    if (in.size() != 3)
        return opError(node, QStringLiteral("needs input, filter and bias"));
    return conv(node, pool, *in[0], *in[1], bias ? in[2] : nullptr, relu);
}

} // namespace vellory::ml
