/*
 * Turns the planes of the two branches into token matrices, runs them through paired transformer
 * layers and writes the result back over the planes. Control starts in transform, which hands each
 * branch's work to sideBySide, so a step of one branch must not write what the other reads.
 * runLayer takes one branch through one layer: attention, then the feed-forward part, each normed
 * on a copy and added to the tokens. Layer i of both lists runs in step, and the cross flag is
 * read from layers alone, so layersTime must match it in length and kind.
 */
#include "platform/ml/stem_net_layers.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>

namespace vellory::ml::stemnet {

namespace {

// Query rows per block of attention scores.
constexpr int kQueryBlock = 256;

// Planes (width × rows × cols) as tokens (cols × rows) × width: token t·rows + r.
std::vector<float> tokens(const Planes &x, const Spread &spread)
{
    const int n = int(x.plane());
    std::vector<float> out(size_t(n) * size_t(x.channels));
    // Pieces split by channel, and a channel is one feature of the tokens, so no two threads write
    // the same element. With 2 rows, row 1 of column 2 lands in token 2 · 2 + 1 = 5.
    spreadOver(spread, x.channels, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            const float *p = x.channel(c);
            for (int r = 0; r < x.rows; ++r)
                for (int t = 0; t < x.cols; ++t)
                    out[(size_t(t) * size_t(x.rows) + size_t(r)) * size_t(x.channels) + size_t(c)] = p[size_t(r) * size_t(x.cols) + size_t(t)];
        }
    });
    return out;
}

// The inverse of tokens. x must still have the shape the tokens were made from, since its own
// channels, rows and columns do the indexing.
void untokens(const std::vector<float> &in, Planes &x, const Spread &spread)
{
    spreadOver(spread, x.channels, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            float *p = x.channel(c);
            for (int r = 0; r < x.rows; ++r)
                for (int t = 0; t < x.cols; ++t)
                    p[size_t(r) * size_t(x.cols) + size_t(t)] = in[(size_t(t) * size_t(x.rows) + size_t(r)) * size_t(x.channels) + size_t(c)];
        }
    });
}

// The positions of frames and bins as sines and cosines, the first half of the width for the
// frame and the second for the bin; computed in single precision as the reference does.
void addGridPositions(std::vector<float> &x, int width, int rows, int cols, double maxPeriod, float weight,
                      const Spread &spread)
{
    // The width should be a multiple of 4 for every feature to get a term: at 8, half is 4 and j
    // runs over 0 and 1, filling features 0 to 3 from the frame and 4 to 7 from the bin.
    const int half = width / 2;
    // The quotient is taken in double and rounded to float once. With a period of 10000 and half =
    // 4, j = 1 gives div = e^(-2 · 9.21 / 4) = 0.01.
    const float coefficient = float(-(std::log(maxPeriod) / half));
    spreadOver(spread, cols, [&](int begin, int end) {
    for (int t = begin; t < end; ++t) {
        for (int r = 0; r < rows; ++r) {
            float *p = x.data() + (size_t(t) * size_t(rows) + size_t(r)) * size_t(width);
            for (int j = 0; j < half / 2; ++j) {
                const float div = std::exp(float(2 * j) * coefficient);
                const float along = float(t) * div;
                const float up = float(r) * div;
                p[2 * j] += weight * float(std::sin(double(along)));
                p[2 * j + 1] += weight * float(std::cos(double(along)));
                p[half + 2 * j] += weight * float(std::sin(double(up)));
                p[half + 2 * j + 1] += weight * float(std::cos(double(up)));
            }
        }
    }
    });
}

// The positions of samples: cosines in the first half of the width, sines in the second.
void addLinePositions(std::vector<float> &x, int width, int length, double maxPeriod, float weight, const Spread &spread)
{
    const int half = width / 2;
    // The periods run from 1 at a = 0 to maxPeriod at the last a: for half = 3 and 10000 they are
    // 1, 100 and 10000. half - 1 is a divisor, so the width must be at least 4.
    std::vector<float> period(static_cast<size_t>(half));
    for (int a = 0; a < half; ++a)
        period[size_t(a)] = std::pow(float(maxPeriod), float(a) / float(half - 1));
    spreadOver(spread, length, [&](int begin, int end) {
        for (int t = begin; t < end; ++t) {
            float *p = x.data() + size_t(t) * size_t(width);
            for (int a = 0; a < half; ++a) {
                const float phase = float(t) / period[size_t(a)];
                p[a] += weight * float(std::cos(double(phase)));
                p[half + a] += weight * float(std::sin(double(phase)));
            }
        }
    });
}

// Gives one row of the width for each query row. keys supplies both what is scored and what is
// mixed. The width must be a multiple of heads, as the heads together fill heads · dh features of
// a row.
std::vector<float> attend(const std::vector<float> &queries, const std::vector<float> &keys, int width, int heads,
                          const Attention &attention, const Spread &spread)
{
    const int nq = int(queries.size() / size_t(width));
    const int nk = int(keys.size() / size_t(width));
    // The projections: q from the queries, k and v from the keys.
    Conv q{width, width, 1, 1, {}, {}}, kv{2 * width, width, 1, 1, {}, {}};
    // inProj stacks the query, key and value matrices in that order. At width 4 the query takes
    // weights 0 to 15 and biases 0 to 3; the other two take weights 16 to 47 and biases 4 to 11.
    q.weight.assign(attention.inProj.weight.begin(), attention.inProj.weight.begin() + ptrdiff_t(width) * width);
    q.bias.assign(attention.inProj.bias.begin(), attention.inProj.bias.begin() + width);
    kv.weight.assign(attention.inProj.weight.begin() + ptrdiff_t(width) * width, attention.inProj.weight.end());
    kv.bias.assign(attention.inProj.bias.begin() + width, attention.inProj.bias.end());
    const std::vector<float> Q = linear(queries.data(), nq, q, spread);
    // A row of KV holds a key in its first width floats and the value in the next width, hence the
    // stride of 2 · width in both products below.
    const std::vector<float> KV = linear(keys.data(), nk, kv, spread);
    const int dh = width / heads;
    const float scale = 1.0f / std::sqrt(float(dh));
    std::vector<float> out(size_t(nq) * size_t(width));
    // Each head's blocks of queries are independent: they spread, each with scores of its own.
    const int blocks = (nq + kQueryBlock - 1) / kQueryBlock;
    // A unit is one head over one block of queries. 600 queries make 3 blocks of 256, 256 and 88
    // rows, and unit 4 is head 1 from query 256. Units write different rows or different columns
    // of out, so they need no lock.
    spreadOver(spread, heads * blocks, [&](int begin, int end) {
        std::vector<float> scores(size_t(kQueryBlock) * size_t(nk));
        float inverseSums[kQueryBlock];
        for (int u = begin; u < end; ++u) {
            const int h = u / blocks;
            const int q0 = (u % blocks) * kQueryBlock;
            const float *K = KV.data() + h * dh;
            const float *V = KV.data() + width + h * dh;
            const int rows = std::min(kQueryBlock, nq - q0);
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, rows, nk, dh, scale,
                        Q.data() + size_t(q0) * size_t(width) + size_t(h * dh), width, K, 2 * width, 0.0f,
                        scores.data(), nk);
            // Leaves the scores as exponentials that do not yet sum to 1. Scores 0 and ln 3 become
            // 1/3 and 1, with an inverse sum of 0.75; scaling the output by it gives the weights
            // 0.25 and 0.75.
            expRows(scores.data(), rows, nk, nk, inverseSums);
            float *o = out.data() + size_t(q0) * size_t(width) + size_t(h * dh);
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, rows, dh, nk, 1.0f, scores.data(), nk, V,
                        2 * width, 0.0f, o, width);
            // The softmax's division, on the head's outputs rather than every score.
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < dh; ++j)
                    o[size_t(r) * size_t(width) + size_t(j)] *= inverseSums[r];
        }
    });
    return linear(out.data(), nq, attention.outProj, spread);
}

// An empty gamma means a plain sum; otherwise feature i % width has its own factor.
void addScaled(std::vector<float> &x, const std::vector<float> &y, const std::vector<float> &gamma, int width)
{
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += gamma.empty() ? y[i] : gamma[i % size_t(width)] * y[i];
}

// One norm over every token and feature together, with a scale and shift per feature.
void normAll(std::vector<float> &x, int width, const Affine &affine)
{
    double sum = 0, squares = 0;
    for (float v : x)
        sum += v;
    const double mean = sum / double(x.size());
    for (float v : x)
        squares += (v - mean) * (v - mean);
    // The 1e-5 keeps the root above zero when all values are equal; the output is then just the
    // shift. For 1 and 3 the mean is 2 and the variance 1, giving about -1 and 1 before gain and
    // shift.
    const float inv = float(1.0 / std::sqrt(squares / double(x.size()) + 1e-5));
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t c = i % size_t(width);
        x[i] = float(x[i] - mean) * inv * affine.gain[c] + affine.shift[c];
    }
}

std::vector<float> feedForward(const std::vector<float> &x, int width, const TransformerLayer &layer, bool useGelu,
                               const Spread &spread)
{
    const int n = int(x.size() / size_t(width));
    std::vector<float> h = linear(x.data(), n, layer.linear1, spread);
    if (useGelu)
        gelu(h.data(), h.size(), spread);
    else
        relu(h);
    return linear(h.data(), n, layer.linear2, spread);
}

// x attends to itself (other empty) or to other, then its feed-forward part; norms come first.
void runLayer(std::vector<float> &x, const std::vector<float> *other, const TransformerLayer &layer,
              const Transformer &t, const Spread &spread)
{
    // The norm works in place, so it gets a copy: x itself stays without a norm for the sum below.
    std::vector<float> q = x;
    layerNorm(q, t.width, layer.norm1, spread);
    std::vector<float> attended;
    if (other) {
        std::vector<float> k = *other;
        layerNorm(k, t.width, layer.norm2, spread);
        attended = attend(q, k, t.width, t.heads, layer.attention, spread);
    } else {
        attended = attend(q, q, t.width, t.heads, layer.attention, spread);
    }
    addScaled(x, attended, layer.gamma1, t.width);
    // Copied only now, so the feed-forward part sees the attention's sum. norm2 serves the keys in
    // a cross layer and this step in the others, which is why a cross layer needs norm3 here.
    std::vector<float> y = x;
    layerNorm(y, t.width, other ? layer.norm3 : layer.norm2, spread);
    addScaled(x, feedForward(y, t.width, layer, t.gelu, spread), layer.gamma2, t.width);
    if (!layer.normOut.empty())
        normAll(x, t.width, layer.normOut);
}

} // namespace

// Both planes must have t.width channels, and xt a single row, since its positions are counted by
// columns alone.
void transform(Planes &x, Planes &xt, const Transformer &t, const Spread &spread)
{
    std::vector<float> a, b;
    // Each lambda writes only its own token vector. The positions go in after the input norm,
    // which would otherwise rescale them.
    sideBySide(
        spread,
        [&] {
            a = tokens(x, spread);
            if (!t.normIn.empty())
                layerNorm(a, t.width, t.normIn, spread);
            addGridPositions(a, t.width, x.rows, x.cols, t.maxPeriod, float(t.posWeight), spread);
        },
        [&] {
            b = tokens(xt, spread);
            if (!t.normInTime.empty())
                layerNorm(b, t.width, t.normInTime, spread);
            addLinePositions(b, t.width, xt.cols, t.maxPeriod, float(t.posWeight), spread);
        });
    for (size_t i = 0; i < t.layers.size(); ++i) {
        if (!t.layers[i].cross) {
            sideBySide(
                spread, [&] { runLayer(a, nullptr, t.layers[i], t, spread); },
                [&] { runLayer(b, nullptr, t.layersTime[i], t, spread); });
        } else {
            // Each branch attends to the other as it stood before this layer.
            const std::vector<float> aBefore = a, bBefore = b;
            // runLayer changes a and b in place. Without the two copies one thread would read a
            // vector the other is writing, and in sequence the second branch would see the first
            // one's new values.
            sideBySide(
                spread, [&] { runLayer(a, &bBefore, t.layers[i], t, spread); },
                [&] { runLayer(b, &aBefore, t.layersTime[i], t, spread); });
        }
    }
    sideBySide(spread, [&] { untokens(a, x, spread); }, [&] { untokens(b, xt, spread); });
}

} // namespace vellory::ml::stemnet
