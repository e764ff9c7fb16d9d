/*
 * Provides the numeric work the layers share: threaded matrix products, norms, GELU, gated units
 * and row exponentials. A norm takes two steps: a NormPlan is computed from the data as a scale
 * and a shift per channel and block, then applyNorm or normGlu applies it together with the
 * activation in one sweep. The data must not change between these steps. Threaded work is cut by
 * index through spreadOver, and the pieces write separate ranges, so they need no locks.
 * sideBySide instead runs two whole branches at once, the second on a pool of its own.
 */
#include "platform/ml/stem_net_layers.h"
#include "platform/ml/layer_norm_row.h"
#include "platform/ml/vector8.h"
#include "platform/work_priority.h"

#include <QThread>
#include <QThreadPool>
#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <latch>

namespace vellory::ml::stemnet {

using vector8::erf8;
using vector8::exp8;
using vector8::expRowSums;
using vector8::load8;
using vector8::splat;
using vector8::store8;
using vector8::v8f;

namespace {

// Columns of a product per piece of its spread, and values per piece of elementwise work.
constexpr int kColumnUnit = 256;
constexpr size_t kValueUnit = 16384;

// Each of the eight lanes adds at most 128 floats per run, which bounds the float rounding error
// however long the input is.
__attribute__((target_clones("arch=x86-64-v3", "default"))) double sumOf(const float *p, size_t n)
{
    // Floats within a run of 1024 values, the runs added in double.
    double total = 0;
    for (size_t i0 = 0; i0 < n; i0 += 1024) {
        const size_t end = std::min(n, i0 + 1024);
        v8f sums = splat(0.0f);
        for (size_t i = i0; i < end; i += 8)
            sums += load8(p + i, int(std::min<size_t>(8, end - i)));
        for (int k = 0; k < 8; ++k)
            total += sums[k];
    }
    return total;
}

__attribute__((target_clones("arch=x86-64-v3", "default"))) double squaresAbout(const float *p, size_t n, float mean)
{
    double total = 0;
    for (size_t i0 = 0; i0 < n; i0 += 1024) {
        const size_t end = std::min(n, i0 + 1024);
        v8f sums = splat(0.0f);
        for (size_t i = i0; i < end; i += 8) {
            const int lanes = int(std::min<size_t>(8, end - i));
            v8f d = load8(p + i, lanes) - splat(mean);
            // The subtraction touches all eight lanes, so those past the end are cleared; with 3
            // values left, 5 lanes would otherwise each add a square that belongs to no value.
            for (int k = lanes; k < 8; ++k)
                d[k] = 0.0f;
            sums += d * d;
        }
        for (int k = 0; k < 8; ++k)
            total += sums[k];
    }
    return total;
}

__attribute__((target_clones("arch=x86-64-v3", "default"))) void scaleShift(float *p, size_t n, float scale, float shift,
                                                                             bool withGelu)
{
    for (size_t i = 0; i < n; i += 8) {
        const int lanes = int(std::min<size_t>(8, n - i));
        v8f v = load8(p + i, lanes) * splat(scale) + splat(shift);
        // This is the exact GELU, v · (1 + erf(v / √2)) / 2: an input of 1 gives about 0.841.
        // Doing it here saves a second sweep over memory.
        if (withGelu)
            v = splat(0.5f) * v * (splat(1.0f) + erf8(v * splat(float(M_SQRT1_2))));
        store8(p + i, v, lanes);
    }
}

__attribute__((target_clones("arch=x86-64-v3", "default"))) void geluRun(float *p, size_t n)
{
    for (size_t i = 0; i < n; i += 8) {
        const int lanes = int(std::min<size_t>(8, n - i));
        const v8f v = load8(p + i, lanes);
        store8(p + i, splat(0.5f) * v * (splat(1.0f) + erf8(v * splat(float(M_SQRT1_2)))), lanes);
    }
}

// out (=, or +=) k · (a · sa + ba) · sigmoid(g · sg + bg)
__attribute__((target_clones("arch=x86-64-v3", "default"))) void gluRun(const float *a, const float *g, float *out,
                                                                         size_t n, float sa, float ba, float sg,
                                                                         float bg, float k, bool adding)
{
    for (size_t i = 0; i < n; i += 8) {
        const int lanes = int(std::min<size_t>(8, n - i));
        const v8f value = load8(a + i, lanes) * splat(sa) + splat(ba);
        const v8f z = load8(g + i, lanes) * splat(sg) + splat(bg);
        // Dividing by 1 + e^-z is the multiplication by the sigmoid: at z = 0 the divisor is 2 and
        // half of k · value passes.
        v8f y = splat(k) * value / (splat(1.0f) + exp8(-z));
        if (adding)
            y += load8(out + i, lanes);
        store8(out + i, y, lanes);
    }
}

// The row to e^(row - its top), returning 1 / the sum of those.
__attribute__((target_clones("arch=x86-64-v3", "default"))) float expRow(float *row, int n)
{
    const v8f sums = expRowSums(row, n);
    double sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += sums[k];
    return float(1.0 / sum);
}

// Statistics of one norm over the blocks of its channels: the mean and 1 / deviation of each
// (group, block), from channel c's block b at x + c · stride + b · span.
void normStatistics(const float *x, size_t stride, int channels, int groups, int blocks, size_t span,
                    std::vector<double> &mean, std::vector<double> &inv, const Spread &spread)
{
    // channels must be a multiple of groups, else c / per would index past the last group. With 48
    // channels in 4 groups, per is 12 and channel 30 falls in group 2.
    const int per = channels / groups;
    std::vector<double> part(size_t(channels) * size_t(blocks));
    const auto at = [&](int c, int b) { return x + size_t(c) * stride + size_t(b) * span; };
    // A unit u stands for channel u / blocks and block u % blocks: with 3 blocks, u = 7 is channel
    // 2, block 1. Threads write only their own part entries, and the group sums are added
    // afterwards on the calling thread.
    spreadOver(spread, channels * blocks, [&](int begin, int end) {
        for (int u = begin; u < end; ++u)
            part[size_t(u)] = sumOf(at(u / blocks, u % blocks), span);
    });
    const double count = double(span) * per;
    mean.assign(size_t(groups) * size_t(blocks), 0.0);
    for (int c = 0; c < channels; ++c)
        for (int b = 0; b < blocks; ++b)
            mean[size_t(c / per) * size_t(blocks) + size_t(b)] += part[size_t(c) * size_t(blocks) + size_t(b)];
    for (double &m : mean)
        m /= count;
    // The squares need a second sweep because they are taken about the mean of the whole group,
    // which is known only once all its channels are summed.
    spreadOver(spread, channels * blocks, [&](int begin, int end) {
        for (int u = begin; u < end; ++u) {
            const int c = u / blocks, b = u % blocks;
            part[size_t(u)] = squaresAbout(at(c, b), span, float(mean[size_t(c / per) * size_t(blocks) + size_t(b)]));
        }
    });
    inv.assign(mean.size(), 0.0);
    for (int c = 0; c < channels; ++c)
        for (int b = 0; b < blocks; ++b)
            inv[size_t(c / per) * size_t(blocks) + size_t(b)] += part[size_t(c) * size_t(blocks) + size_t(b)];
    // The small term keeps a constant block finite: with variance 0 the result is about 316
    // instead of a division by zero.
    for (double &v : inv)
        v = 1.0 / std::sqrt(v / count + 1e-5);
}

NormPlan planFrom(int channels, int groups, int blocks, size_t span, const std::vector<double> &mean,
                  const std::vector<double> &inv, const Affine &affine)
{
    const int per = channels / groups;
    NormPlan plan;
    plan.blocks = blocks;
    plan.span = span;
    plan.scale.resize(size_t(channels) * size_t(blocks));
    plan.shift.resize(plan.scale.size());
    for (int c = 0; c < channels; ++c)
        for (int b = 0; b < blocks; ++b) {
            const size_t g = size_t(c / per) * size_t(blocks) + size_t(b);
            // gain · (x - mean) · inv + shift is folded into x · scale + shift'. With mean 2, inv
            // 0.5, gain 3 and shift 1, scale is 1.5 and shift' is -2, so x = 4 gives 4 either way.
            const float scale = float(inv[g]) * affine.gain[size_t(c)];
            plan.scale[size_t(c) * size_t(blocks) + size_t(b)] = scale;
            plan.shift[size_t(c) * size_t(blocks) + size_t(b)] = affine.shift[size_t(c)] - float(mean[g]) * scale;
        }
    return plan;
}

} // namespace

// The work may get the whole range in one call on the calling thread or parts of it on several, so
// its result must not depend on where the range is cut. For an empty range it is not called.
void spreadOver(const Spread &spread, int count, const std::function<void(int begin, int end)> &work)
{
    if (count <= 0)
        return;
    if (spread.width <= 1 || !spread.run || count == 1)
        work(0, count);
    else
        spread.run(count, work);
}

namespace {

// The threads that take a pass's second branch. Nothing on them waits for this pool, so a pass
// never waits behind another's branch: with no thread free it runs its branches in turn.
QThreadPool &branchPool()
{
    // Never destroyed: a pass may still be running while the process ends.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("branches"));
        // Half the ideal thread count, but at least two: 8 gives 4 threads, and 2 still gives 2.
        made->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        made->setExpiryTimeout(60000);
        return made;
    }();
    return *pool;
}

} // namespace

void sideBySide(const Spread &spread, const std::function<void()> &first, const std::function<void()> &second)
{
    // Run in turn, an exception from first means second is not run; side by side, both are run to
    // their end.
    if (spread.width <= 1 || !spread.run) {
        first();
        second();
        return;
    }
    // Read on the calling thread, because the pool thread carries a priority of its own, perhaps
    // left by an earlier branch.
    const WorkPriority priority = currentWorkPriority();
    std::exception_ptr secondFailed;
    std::latch done(1);
    // tryStart does not queue: if it returns false the lambda will not run, so second has to be
    // called here.
    const bool started = branchPool().tryStart([&] {
        setWorkPriority(priority);
        try {
            second();
        } catch (...) {
            // The exception is stored so that the latch is counted down in any case and the
            // waiting thread can rethrow it.
            secondFailed = std::current_exception();
        }
        done.count_down();
    });
    if (!started) {
        first();
        second();
        return;
    }
    std::exception_ptr firstFailed;
    // The pool's lambda refers to locals of this call, so an exception from first must not unwind
    // the frame before the wait below.
    try {
        first();
    } catch (...) {
        firstFailed = std::current_exception();
    }
    done.wait();
    // If both branches failed, the exception of first is the one reported and that of second is
    // dropped.
    if (firstFailed)
        std::rethrow_exception(firstFailed);
    if (secondFailed)
        std::rethrow_exception(secondFailed);
}

// Computes the m × n product c = a · b, plus one bias per row if given; with transA, a is stored
// as k rows of lda values.
void matmul(const float *a, int lda, const float *b, int ldb, float *c, int ldc, int m, int n, int k,
            const float *rowBias, const Spread &spread, bool transA)
{
    // The product is cut by columns: n = 600 makes three units, ending at 256, 512 and 600.
    const int units = (n + kColumnUnit - 1) / kColumnUnit;
    spreadOver(spread, units, [&](int begin, int end) {
        const int j0 = begin * kColumnUnit, j1 = std::min(n, end * kColumnUnit);
        if (rowBias)
            for (int i = 0; i < m; ++i)
                std::fill(c + size_t(i) * size_t(ldc) + size_t(j0), c + size_t(i) * size_t(ldc) + size_t(j1), rowBias[i]);
        // With a bias, beta 1 adds the product to the values just filled in. Without one, beta 0
        // makes BLAS overwrite c, so c may be unset.
        cblas_sgemm(CblasRowMajor, transA ? CblasTrans : CblasNoTrans, CblasNoTrans, m, j1 - j0, k, 1.0f, a, lda,
                    b + j0, ldb, rowBias ? 1.0f : 0.0f, c + j0, ldc);
    });
}

std::vector<float> linear(const float *x, int rows, const Conv &layer, const Spread &spread)
{
    std::vector<float> y(size_t(rows) * size_t(layer.out));
    constexpr int kRowUnit = 16;
    spreadOver(spread, (rows + kRowUnit - 1) / kRowUnit, [&](int begin, int end) {
        const int r0 = begin * kRowUnit, r1 = std::min(rows, end * kRowUnit);
        for (int r = r0; r < r1; ++r)
            std::copy(layer.bias.begin(), layer.bias.end(), y.begin() + ptrdiff_t(r) * layer.out);
        // The weights are stored as out rows of in values while x holds one vector per row, hence
        // the transposed weights: y = x · Wᵀ + bias.
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, r1 - r0, layer.out, layer.in, 1.0f,
                    x + size_t(r0) * size_t(layer.in), layer.in, layer.weight.data(), layer.in, 1.0f,
                    y.data() + size_t(r0) * size_t(layer.out), layer.out);
    });
    return y;
}

void gelu(float *x, size_t n, const Spread &spread)
{
    spreadOver(spread, int((n + kValueUnit - 1) / kValueUnit), [&](int begin, int end) {
        const size_t from = size_t(begin) * kValueUnit, to = std::min(n, size_t(end) * kValueUnit);
        geluRun(x + from, to - from);
    });
}

void relu(std::vector<float> &x)
{
    for (float &v : x)
        v = std::max(v, 0.0f);
}

// Rows are left undivided: multiplying row r by inverseSums[r] completes its softmax. A row (0, 0)
// becomes (1, 1) with an inverse sum of 0.5. ld may exceed n when rows are stored with a gap.
void expRows(float *s, int rows, int n, int ld, float *inverseSums)
{
    for (int r = 0; r < rows; ++r)
        inverseSums[r] = expRow(s + size_t(r) * size_t(ld), n);
}

NormPlan groupNormPlan(const Planes &x, int groups, const Affine &affine, bool perRow, const Spread &spread)
{
    // For 8 rows of 100 columns, perRow gives 8 blocks of 100 values, each with its own
    // statistics; otherwise there is one block of 800.
    const int blocks = perRow ? x.rows : 1;
    const size_t span = perRow ? size_t(x.cols) : x.plane();
    // Scale 1 and shift 0 leave the values as they are, so callers without a norm can use the same
    // activation code.
    if (affine.empty()) {
        NormPlan plan;
        plan.blocks = blocks;
        plan.span = span;
        plan.scale.assign(size_t(x.channels) * size_t(blocks), 1.0f);
        plan.shift.assign(plan.scale.size(), 0.0f);
        return plan;
    }
    std::vector<double> mean, inv;
    normStatistics(x.v.data(), x.plane(), x.channels, groups, blocks, span, mean, inv, spread);
    return planFrom(x.channels, groups, blocks, span, mean, inv, affine);
}

// All channels form one group and each row is a block, so a row's statistics do not depend on
// which other rows are passed along with it.
NormPlan rowNormPlan(const float *x, size_t stride, int channels, int rows, int cols, const Affine &affine,
                     const Spread &spread)
{
    std::vector<double> mean, inv;
    normStatistics(x, stride, channels, 1, rows, size_t(cols), mean, inv, spread);
    return planFrom(channels, 1, rows, size_t(cols), mean, inv, affine);
}

// Works in place; x, stride and channels must describe the layout the plan was made for, since
// unit u indexes the plan as channel · blocks + block.
void applyNorm(float *x, size_t stride, int channels, const NormPlan &plan, bool withGelu, const Spread &spread)
{
    spreadOver(spread, channels * plan.blocks, [&](int begin, int end) {
        for (int u = begin; u < end; ++u) {
            const int c = u / plan.blocks, b = u % plan.blocks;
            scaleShift(x + size_t(c) * stride + size_t(b) * plan.span, plan.span, plan.scale[size_t(u)],
                       plan.shift[size_t(u)], withGelu);
        }
    });
}

void normGlu(const float *x, size_t stride, int channels, const NormPlan &plan, float *out, size_t outStride,
             const std::vector<float> &outScale, bool adding, const Spread &spread)
{
    // The first half of the channels holds values and the second half their gates, so the count
    // must be even: of 96 channels, channel 5 is gated by channel 53. The plan covers both halves.
    const int half = channels / 2;
    spreadOver(spread, half * plan.blocks, [&](int begin, int end) {
        for (int u = begin; u < end; ++u) {
            const int c = u / plan.blocks, b = u % plan.blocks;
            const size_t offset = size_t(b) * plan.span;
            const size_t gu = size_t(c + half) * size_t(plan.blocks) + size_t(b);
            gluRun(x + size_t(c) * stride + offset, x + size_t(c + half) * stride + offset,
                   out + size_t(c) * outStride + offset, plan.span, plan.scale[size_t(u)], plan.shift[size_t(u)],
                   plan.scale[gu], plan.shift[gu], outScale.empty() ? 1.0f : outScale[size_t(c)], adding);
        }
    });
}

Planes gate(const Planes &x, bool hasNorm, int groups, const Affine &affine, const Spread &spread)
{
    const NormPlan plan = groupNormPlan(x, groups, hasNorm ? affine : Affine{}, false, spread);
    // Unset planes suffice because normGlu is called with adding false and overwrites every value.
    Planes y = Planes::unset(x.channels / 2, x.rows, x.cols);
    normGlu(x.v.data(), x.plane(), x.channels, plan, y.v.data(), y.plane(), {}, false, spread);
    return y;
}

void layerNorm(std::vector<float> &x, int width, const Affine &affine, const Spread &spread)
{
    // x must hold whole rows of width values; each row is normalised in place on its own.
    const int rows = int(x.size() / size_t(width));
    spreadOver(spread, rows, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            float *p = x.data() + size_t(r) * size_t(width);
            layerNormRow(p, p, width, affine.gain.data(), affine.shift.data());
        }
    });
}

} // namespace vellory::ml::stemnet
