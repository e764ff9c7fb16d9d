// Element-wise arithmetic with broadcasting, and reductions.
#include "platform/ml/ops.h"

#include <cmath>
#include <limits>

namespace vellory::ml {

namespace {

// Applies fn to each pair of elements after aligning the shapes at their last dimension; missing
// leading dimensions count as 1. A dimension of size 1 gets stride 0, so its value is reused. For
// [2,3] and [3] the strides are sa = {3,1} and sb = {0,1}: both output rows read the same three
// values of b.
template <typename Fn>
Result<Tensor> binary(const Node &node, Inputs in, BufferPool &pool, Fn fn)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &a = *in[0], &b = *in[1];
    if (a.dtype != DType::Float32 || b.dtype != DType::Float32)
        return opError(node, QStringLiteral("only float32 is supported"));
    const int rank = std::max(a.rank(), b.rank());
    Shape outShape(rank);
    std::vector<int64_t> sa(rank, 0), sb(rank, 0);
    int64_t strideA = 1, strideB = 1;
    for (int d = rank - 1; d >= 0; --d) {
        const int ia = d - (rank - a.rank()), ib = d - (rank - b.rank());
        const int64_t da = ia >= 0 ? a.shape[ia] : 1, db = ib >= 0 ? b.shape[ib] : 1;
        if (da != db && da != 1 && db != 1)
            return opError(node, QStringLiteral("shapes %1 and %2 do not broadcast").arg(shapeText(a.shape), shapeText(b.shape)));
        outShape[d] = std::max(da, db);
        // std::max would turn 0 against 1 into 1, but pairing an empty dimension with a single
        // value must stay empty.
        if (da == 0 || db == 0)
            outShape[d] = 0;
        sa[d] = da == 1 ? 0 : strideA;
        sb[d] = db == 1 ? 0 : strideB;
        strideA *= da;
        strideB *= db;
    }
    const auto checked = checkedShape(node, outShape);
    if (!checked)
        return Failure{checked.error()};
    const int64_t total = *checked;
    std::vector<float> out = pool.take(static_cast<size_t>(total));
    const float *pa = a.f(), *pb = b.f();
    // Equal shapes need no index arithmetic, so one flat loop covers them, scalars and empty
    // tensors included.
    if (a.shape == b.shape) {
        for (int64_t i = 0; i < total; ++i)
            out[i] = fn(pa[i], pb[i]);
        return pool.wrap(std::move(outShape), std::move(out));
    }
    if (total == 0 || rank == 0) {
        if (total == 1)
            out[0] = fn(pa[0], pb[0]);
        return pool.wrap(std::move(outShape), std::move(out));
    }
    // total is above 0 from here on, so inner is at least 1 and the loop below always advances.
    const int64_t inner = outShape[rank - 1];
    const int64_t ia = sa[rank - 1], ib = sb[rank - 1];
    // The position in all dimensions but the last, which the inner loop walks with fixed steps of
    // ia and ib.
    std::vector<int64_t> counter(rank, 0);
    float *o = out.data();
    for (int64_t written = 0; written < total; written += inner) {
        int64_t offA = 0, offB = 0;
        for (int d = 0; d < rank - 1; ++d) {
            offA += counter[d] * sa[d];
            offB += counter[d] * sb[d];
        }
        for (int64_t j = 0; j < inner; ++j)
            *o++ = fn(pa[offA + j * ia], pb[offB + j * ib]);
        // Counts up like an odometer: with outer dimensions [2,3], position (0,2) overflows its
        // last digit and becomes (1,0).
        for (int d = rank - 2; d >= 0; --d) {
            if (++counter[d] < outShape[d])
                break;
            counter[d] = 0;
        }
    }
    return pool.wrap(std::move(outShape), std::move(out));
}

// The output has the input's shape, so it needs no size check of its own.
template <typename Fn>
Result<Tensor> unary(const Node &node, Inputs in, BufferPool &pool, Fn fn)
{
    if (in.size() != 1)
        return opError(node, QStringLiteral("needs 1 input"));
    const Tensor &x = *in[0];
    if (x.dtype != DType::Float32)
        return opError(node, QStringLiteral("only float32 is supported"));
    std::vector<float> out = pool.take(static_cast<size_t>(x.size()));
    const float *p = x.f();
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = fn(p[i]);
    return pool.wrap(x.shape, std::move(out));
}

enum class Reduce { Sum, Max, Min };

// Reads the input once in storage order and adds each value to the output cell found through
// outStride, where a reduced dimension has stride 0. Reducing [2,3] over axis 1 gives outStride =
// {1,0}, so 1 2 3 4 5 6 sums to 6 and 15.
Result<Tensor> reduce(const Node &node, Inputs in, BufferPool &pool, Reduce kind)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &x = *in[0];
    if (x.dtype != DType::Float32 || in[1]->dtype != DType::Int32)
        return opError(node, QStringLiteral("needs float32 data and int32 axes"));
    const int rank = x.rank();
    std::vector<bool> reduced(rank, false);
    // Negative axes count from the end: -1 at rank 3 is axis 2. A repeated axis sets the same flag
    // again, and an empty list reduces nothing.
    for (int32_t a : in[1]->ints) {
        const int axis = a < 0 ? a + rank : a;
        if (axis < 0 || axis >= rank)
            return opError(node, QStringLiteral("axis %1 out of range for %2").arg(a).arg(shapeText(x.shape)));
        reduced[axis] = true;
    }
    const bool keepDims = node.attr("keep_dims") && node.attr("keep_dims")->b;
    Shape outShape, keptShape(rank);
    for (int d = 0; d < rank; ++d) {
        keptShape[d] = reduced[d] ? 1 : x.shape[d];
        if (!reduced[d] || keepDims)
            outShape.push_back(keptShape[d]);
    }
    std::vector<int64_t> outStride(rank, 0);
    int64_t stride = 1;
    for (int d = rank - 1; d >= 0; --d) {
        outStride[d] = reduced[d] ? 0 : stride;
        stride *= keptShape[d];
    }
    // keptShape and outShape differ only in dimensions of size 1, so this count fits both.
    const int64_t outCount = elementCount(keptShape);
    // The neutral value of each reduction, and also the result when the reduced dimensions are
    // empty: 0, minus infinity or plus infinity.
    const double start = kind == Reduce::Sum ? 0.0
                       : kind == Reduce::Max ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity();
    // Summing in double keeps rounding errors small over long inputs; the values are narrowed to
    // float only when copied out.
    std::vector<double> acc(static_cast<size_t>(outCount), start);
    const float *p = x.f();
    const int64_t total = x.size();
    if (total > 0) {
        // A scalar is treated as one row of one value.
        const int64_t inner = rank ? x.shape[rank - 1] : 1;
        const int64_t innerStride = rank ? outStride[rank - 1] : 0;
        std::vector<int64_t> counter(std::max(rank, 1), 0);
        for (int64_t read = 0; read < total; read += inner) {
            int64_t off = 0;
            for (int d = 0; d < rank - 1; ++d)
                off += counter[d] * outStride[d];
            for (int64_t j = 0; j < inner; ++j) {
                double &a = acc[off + j * innerStride];
                const double v = *p++;
                if (kind == Reduce::Sum)
                    a += v;
                else if (kind == Reduce::Max)
                    a = std::max(a, v);
                else
                    a = std::min(a, v);
            }
            for (int d = rank - 2; d >= 0; --d) {
                if (++counter[d] < x.shape[d])
                    break;
                counter[d] = 0;
            }
        }
    }
    std::vector<float> out = pool.take(acc.size());
    std::copy(acc.begin(), acc.end(), out.begin());
    return pool.wrap(std::move(outShape), std::move(out));
}

} // namespace

Result<Tensor> opAdd(const Node &n, Inputs in, BufferPool &pool) { return binary(n, in, pool, [](float a, float b) { return a + b; }); }
Result<Tensor> opSub(const Node &n, Inputs in, BufferPool &pool) { return binary(n, in, pool, [](float a, float b) { return a - b; }); }
Result<Tensor> opMul(const Node &n, Inputs in, BufferPool &pool) { return binary(n, in, pool, [](float a, float b) { return a * b; }); }
Result<Tensor> opDivNoNan(const Node &n, Inputs in, BufferPool &pool)
{
    // A zero divisor of either sign gives 0, even for 0 / 0.
    return binary(n, in, pool, [](float a, float b) { return b == 0.0f ? 0.0f : a / b; });
}

Result<Tensor> opNeg(const Node &n, Inputs in, BufferPool &pool) { return unary(n, in, pool, [](float x) { return -x; }); }
Result<Tensor> opSqrt(const Node &n, Inputs in, BufferPool &pool) { return unary(n, in, pool, [](float x) { return std::sqrt(x); }); }
Result<Tensor> opSquare(const Node &n, Inputs in, BufferPool &pool) { return unary(n, in, pool, [](float x) { return x * x; }); }
// Zero gives minus infinity and a negative input gives NaN; no floor is applied here.
Result<Tensor> opLog(const Node &n, Inputs in, BufferPool &pool) { return unary(n, in, pool, [](float x) { return std::log(x); }); }
Result<Tensor> opSigmoid(const Node &n, Inputs in, BufferPool &pool)
{
    // For a large negative x the exponential overflows to infinity and the quotient becomes 0, not
    // NaN.
    return unary(n, in, pool, [](float x) { return 1.0f / (1.0f + std::exp(-x)); });
}

Result<Tensor> opSum(const Node &n, Inputs in, BufferPool &pool) { return reduce(n, in, pool, Reduce::Sum); }
Result<Tensor> opMax(const Node &n, Inputs in, BufferPool &pool) { return reduce(n, in, pool, Reduce::Max); }
Result<Tensor> opMin(const Node &n, Inputs in, BufferPool &pool) { return reduce(n, in, pool, Reduce::Min); }

} // namespace vellory::ml
