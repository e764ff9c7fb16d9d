// Operations that move data without arithmetic: shape queries, reshapes, slices,
// stacking, padding and transposes. All work on float and int32 tensors alike.
#include "platform/ml/ops.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vellory::ml {

namespace {

// Marks a table entry with no source element. The value is -2^61, so two of them add up to -2^62
// without wrapping, and real offsets added on top leave the sum negative. gather tests only that
// sign.
constexpr int64_t kPadded = std::numeric_limits<int64_t>::min() / 4;

Result<std::vector<int64_t>> intValues(const Node &node, const Tensor &t, const char *what)
{
    if (t.dtype != DType::Int32)
        return opError(node, QStringLiteral("%1 must be int32").arg(QLatin1String(what)));
    return std::vector<int64_t>(t.ints.begin(), t.ints.end());
}

// Row-major strides, counted in elements: shape [2, 3, 4] gives [12, 4, 1]. A scalar starts the
// loop at -2 and returns an empty vector.
std::vector<int64_t> stridesOf(const Shape &shape)
{
    std::vector<int64_t> strides(shape.size(), 1);
    for (int d = static_cast<int>(shape.size()) - 2; d >= 0; --d)
        strides[d] = strides[d + 1] * shape[d + 1];
    return strides;
}

// out[o] = in[base + sum_d table[d][o_d]]; any padded entry in the sum gives 0.
// Size-1 output dimensions are folded into `base` first so the inner loop runs along
// the last real dimension; a contiguous inner run is copied in one go.
template <typename T>
void gather(const T *in, T *out, const Shape &outShape, const std::vector<std::vector<int64_t>> &allTables, int64_t base)
{
    // An empty output returns before any table is looked at, which is why callers may pass missing
    // or empty tables when the element count is 0.
    const int64_t total = elementCount(outShape);
    if (total == 0)
        return;
    Shape shape;
    std::vector<const std::vector<int64_t> *> tables;
    for (size_t d = 0; d < outShape.size(); ++d) {
        if (outShape[d] == 1) {
            // The single entry adds the same amount to every element. If it is kPadded, base turns
            // negative and the whole output becomes zero.
            base += allTables[d][0];
        } else {
            shape.push_back(outShape[d]);
            tables.push_back(&allTables[d]);
        }
    }
    const int rank = static_cast<int>(shape.size());
    if (rank == 0) {
        // Padding an empty [0] tensor by one in front ends here: base is kPadded, so 0 is written
        // and in is not read.
        out[0] = base >= 0 ? in[base] : T(0);
        return;
    }
    const int64_t inner = shape[rank - 1];
    const std::vector<int64_t> &last = *tables[rank - 1];
    // A run that starts at 0 or above and rises by 1 holds no padded entry, so it can be copied
    // without a check per element. Entries [4, 5, 6] qualify, [0, 2, 4] do not.
    bool contiguous = last[0] >= 0;
    for (int64_t j = 1; contiguous && j < inner; ++j)
        contiguous = last[j] == last[0] + j;
    std::vector<int64_t> counter(rank, 0);
    for (int64_t written = 0; written < total; written += inner) {
        int64_t offset = base;
        for (int d = 0; d < rank - 1; ++d)
            offset += (*tables[d])[counter[d]];
        // One padded entry in an outer dimension zeroes the whole run, since no entry of the last
        // table can lift the sum back to 0.
        if (offset < 0) {
            std::fill(out, out + inner, T(0));
        } else if (contiguous) {
            std::copy(in + offset + last[0], in + offset + last[0] + inner, out);
        } else {
            for (int64_t j = 0; j < inner; ++j) {
                // The run itself may mix real and padded entries, such as pad, 0, 1, pad for a
                // width of 2 padded by 1 on both sides.
                const int64_t at = offset + last[j];
                out[j] = at >= 0 ? in[at] : T(0);
            }
        }
        out += inner;
        // Advances the rightmost outer dimension first and carries to the left, matching the
        // row-major order in which out is filled. Outer sizes [2, 3] run 00, 01, 02, 10, 11, 12.
        for (int d = rank - 2; d >= 0; --d) {
            if (++counter[d] < shape[d])
                break;
            counter[d] = 0;
        }
    }
}

// Each table needs outShape[d] entries unless the output is empty. gather writes all n elements,
// so whatever a pooled buffer held before does not show.
Tensor gatherTensor(BufferPool &pool, const Tensor &in, Shape outShape, const std::vector<std::vector<int64_t>> &tables, int64_t base = 0)
{
    const int64_t n = elementCount(outShape);
    if (in.dtype == DType::Int32) {
        std::vector<int32_t> out(static_cast<size_t>(n));
        gather(in.ints.data(), out.data(), outShape, tables, base);
        return Tensor::ofInts(std::move(outShape), std::move(out));
    }
    std::vector<float> out = pool.take(static_cast<size_t>(n));
    gather(in.f(), out.data(), outShape, tables, base);
    return pool.wrap(std::move(outShape), std::move(out));
}

// Maps a possibly negative axis into [0, rank). With rank 3, -1 becomes 2, while 3 and -4 give
// nullopt. Callers that insert a dimension pass rank + 1, as there is one more place to insert
// than there are dimensions.
std::optional<int> normalizedAxis(int64_t axis, int rank)
{
    if (axis < 0)
        axis += rank;
    if (axis < 0 || axis >= rank)
        return std::nullopt;
    return static_cast<int>(axis);
}

// Padding [1, 2, 3] by two in front gives 0 0 1 2 3 with Zero, 3 2 1 2 3 with Reflect, which does
// not repeat the edge, and 2 1 1 2 3 with Symmetric, which does.
enum class PadMode { Zero, Reflect, Symmetric };

// Builds one offset table per dimension and lets gather add them up, so corners padded in several
// dimensions need no code of their own.
Result<Tensor> padWith(const Node &node, Inputs in, BufferPool &pool, PadMode mode)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &x = *in[0];
    auto pads = intValues(node, *in[1], "paddings");
    if (!pads)
        return Failure{pads.error()};
    if (static_cast<int64_t>(pads->size()) != 2 * x.rank())
        return opError(node, QStringLiteral("paddings do not match rank %1").arg(x.rank()));
    const std::vector<int64_t> strides = stridesOf(x.shape);
    Shape outShape(x.rank());
    for (int d = 0; d < x.rank(); ++d) {
        const int64_t before = (*pads)[2 * d], after = (*pads)[2 * d + 1], n = x.shape[d];
        if (before < 0 || after < 0)
            return opError(node, QStringLiteral("negative padding"));
        // These limits make one reflection enough to land inside the input. With n = 3, Reflect
        // can supply 2 elements, as the edge is not reused, and Symmetric 3.
        if (mode == PadMode::Reflect && (before > n - 1 || after > n - 1))
            return opError(node, QStringLiteral("reflect padding wider than dimension %1").arg(d));
        if (mode == PadMode::Symmetric && (before > n || after > n))
            return opError(node, QStringLiteral("symmetric padding wider than dimension %1").arg(d));
        outShape[d] = before + n + after;
    }
    const auto count = checkedShape(node, outShape);
    if (!count)
        return Failure{count.error()};
    // Skips building tables for the other dimensions, which may be large although the output is
    // empty.
    if (*count == 0)
        return gatherTensor(pool, x, std::move(outShape), {});
    std::vector<std::vector<int64_t>> tables(x.rank());
    for (int d = 0; d < x.rank(); ++d) {
        const int64_t before = (*pads)[2 * d], n = x.shape[d];
        tables[d].resize(static_cast<size_t>(outShape[d]));
        for (int64_t o = 0; o < outShape[d]; ++o) {
            int64_t i = o - before;
            if (i < 0 || i >= n) {
                if (mode == PadMode::Zero) {
                    tables[d][o] = kPadded;
                    continue;
                }
                // With n = 3, Reflect maps both -1 and 3 to 1, mirroring around the edge element.
                // Symmetric maps -1 to 0 and 3 to 2, so the edge appears twice.
                if (mode == PadMode::Reflect)
                    i = i < 0 ? -i : 2 * (n - 1) - i;
                else
                    i = i < 0 ? -i - 1 : 2 * n - 1 - i;
            }
            tables[d][o] = i * strides[d];
        }
    }
    return gatherTensor(pool, x, std::move(outShape), tables);
}

// Joins tensors of equal shape except along `axis`.
Result<Tensor> concatAlong(const Node &node, BufferPool &pool, const std::vector<const Tensor *> &parts, int axis)
{
    // parts must not be empty and axis must lie within the rank of the first part; both callers
    // see to that.
    const Tensor &first = *parts.front();
    Shape outShape = first.shape;
    outShape[axis] = 0;
    for (const Tensor *p : parts) {
        if (p->dtype != first.dtype || p->rank() != first.rank())
            return opError(node, QStringLiteral("inputs differ in type or rank"));
        for (int d = 0; d < first.rank(); ++d)
            if (d != axis && p->shape[d] != first.shape[d])
                return opError(node, QStringLiteral("shapes %1 and %2 do not join along axis %3")
                                         .arg(shapeText(first.shape), shapeText(p->shape))
                                         .arg(axis));
        outShape[axis] += p->shape[axis];
    }
    if (const auto count = checkedShape(node, outShape); !count)
        return Failure{count.error()};
    // Each part is seen as outer rows of shape[axis] * inner consecutive elements. Joining [2, 1]
    // and [2, 2] along axis 1 gives outer 2, inner 1 and a row of 3: the first part fills places 0
    // and 3, the second 1 to 2 and 4 to 5.
    int64_t outer = 1, inner = 1;
    for (int d = 0; d < axis; ++d)
        outer *= first.shape[d];
    for (int d = axis + 1; d < first.rank(); ++d)
        inner *= first.shape[d];
    const int64_t total = elementCount(outShape);
    const int64_t row = outShape[axis] * inner;
    // Part by part: a strided copy whose blocks may be single elements.
    auto copyAll = [&](auto *out, auto dataOf) {
        int64_t column = 0;
        for (const Tensor *p : parts) {
            const int64_t block = p->shape[axis] * inner;
            const auto *from = dataOf(*p);
            auto *to = out + column;
            if (block == 1) {
                for (int64_t o = 0; o < outer; ++o)
                    to[o * row] = from[o];
            } else {
                for (int64_t o = 0; o < outer; ++o)
                    std::copy(from + o * block, from + (o + 1) * block, to + o * row);
            }
            column += block;
        }
    };
    if (first.dtype == DType::Int32) {
        std::vector<int32_t> out(static_cast<size_t>(total));
        copyAll(out.data(), [](const Tensor &t) { return t.ints.data(); });
        return Tensor::ofInts(std::move(outShape), std::move(out));
    }
    std::vector<float> out = pool.take(static_cast<size_t>(total));
    copyAll(out.data(), [](const Tensor &t) { return t.f(); });
    return pool.wrap(std::move(outShape), std::move(out));
}

} // namespace

Result<Tensor> opIdentity(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.empty())
        return opError(node, QStringLiteral("needs an input"));
    return *in[0];
}

// Gives the dimensions as a one-dimensional int32 tensor; a scalar gives an empty one of shape
// [0].
Result<Tensor> opShape(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 1)
        return opError(node, QStringLiteral("needs 1 input"));
    std::vector<int32_t> dims;
    for (int64_t d : in[0]->shape)
        dims.push_back(static_cast<int32_t>(d));
    const int64_t rank = static_cast<int64_t>(dims.size());
    return Tensor::ofInts({rank}, std::move(dims));
}

Result<Tensor> opReshape(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &x = *in[0];
    auto dims = intValues(node, *in[1], "shape");
    if (!dims)
        return Failure{dims.error()};
    Shape shape(dims->begin(), dims->end());
    // Index of the -1 entry, or -1 while there is none. known multiplies the other dimensions: for
    // 12 elements and a shape of [3, -1] it is 3, and the open dimension becomes 12 / 3 = 4.
    int unknown = -1;
    int64_t known = 1;
    for (int d = 0; d < static_cast<int>(shape.size()); ++d) {
        if (shape[d] == -1) {
            if (unknown >= 0)
                return opError(node, QStringLiteral("more than one -1 in the shape"));
            unknown = d;
        } else if (shape[d] < 0) {
            return opError(node, QStringLiteral("negative dimension in the shape"));
        } else {
            constexpr int64_t kHuge = int64_t(1) << 40; // keeps the product from overflowing
            if (shape[d] > kHuge || (known *= shape[d]) > kHuge)
                return opError(node, QStringLiteral("cannot reshape %1 to %2").arg(shapeText(x.shape), shapeText(shape)));
        }
    }
    if (unknown >= 0) {
        // A 0 in the shape is taken literally and leaves no way to work out the -1. Testing for it
        // first also keeps the modulo from dividing by 0.
        if (known == 0 || x.size() % known != 0)
            return opError(node, QStringLiteral("cannot reshape %1 to %2").arg(shapeText(x.shape), shapeText(shape)));
        shape[unknown] = x.size() / known;
    }
    if (elementCount(shape) != x.size())
        return opError(node, QStringLiteral("cannot reshape %1 to %2").arg(shapeText(x.shape), shapeText(shape)));
    return x.reshaped(std::move(shape));
}

Result<Tensor> opSqueeze(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 1)
        return opError(node, QStringLiteral("needs 1 input"));
    const Tensor &x = *in[0];
    std::vector<bool> drop(x.rank(), false);
    const std::vector<int64_t> axes = node.attrInts("squeeze_dims");
    // Without listed axes every size-1 dimension goes: [1, 3, 1, 2] becomes [3, 2]. With
    // squeeze_dims of [-2] it becomes [1, 3, 2].
    if (axes.empty()) {
        for (int d = 0; d < x.rank(); ++d)
            drop[d] = x.shape[d] == 1;
    }
    // Axes refer to the shape before anything is removed, so they are only flagged here and
    // dropped afterwards. Naming an axis twice changes nothing.
    for (int64_t a : axes) {
        auto axis = normalizedAxis(a, x.rank());
        if (!axis || x.shape[*axis] != 1)
            return opError(node, QStringLiteral("cannot squeeze axis %1 of %2").arg(a).arg(shapeText(x.shape)));
        drop[*axis] = true;
    }
    Shape shape;
    for (int d = 0; d < x.rank(); ++d)
        if (!drop[d])
            shape.push_back(x.shape[d]);
    return x.reshaped(std::move(shape));
}

Result<Tensor> opExpandDims(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &x = *in[0];
    auto dim = intValues(node, *in[1], "dim");
    if (!dim || dim->size() != 1)
        return opError(node, QStringLiteral("dim must be one int32"));
    // For [2, 3], dim 0 gives [1, 2, 3] and -1 gives [2, 3, 1].
    auto axis = normalizedAxis((*dim)[0], x.rank() + 1);
    if (!axis)
        return opError(node, QStringLiteral("axis %1 out of range").arg((*dim)[0]));
    Shape shape = x.shape;
    shape.insert(shape.begin() + *axis, 1);
    return x.reshaped(std::move(shape));
}

// Output dimension d walks along input dimension perm[d]. For [2, 3] with perm [1, 0] the strides
// are [3, 1] and the tables [0, 1, 2] and [0, 3], so elements are read in the order 0, 3, 1, 4, 2,
// 5.
Result<Tensor> opTranspose(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 2)
        return opError(node, QStringLiteral("needs 2 inputs"));
    const Tensor &x = *in[0];
    auto perm = intValues(node, *in[1], "perm");
    if (!perm)
        return Failure{perm.error()};
    if (static_cast<int>(perm->size()) != x.rank())
        return opError(node, QStringLiteral("permutation does not match rank %1").arg(x.rank()));
    // As many entries as the rank, all in range and none repeated, make a permutation. The range
    // test comes first because seen is indexed with p; negative entries are refused, unlike axes
    // elsewhere.
    std::vector<bool> seen(x.rank(), false);
    for (int64_t p : *perm) {
        if (p < 0 || p >= x.rank() || seen[p])
            return opError(node, QStringLiteral("not a permutation"));
        seen[p] = true;
    }
    const std::vector<int64_t> strides = stridesOf(x.shape);
    Shape outShape(x.rank());
    std::vector<std::vector<int64_t>> tables(x.rank());
    for (int d = 0; d < x.rank(); ++d) {
        const int src = static_cast<int>((*perm)[d]);
        outShape[d] = x.shape[src];
        if (x.size() == 0)
            continue; // nothing to gather: no tables
        tables[d].resize(static_cast<size_t>(outShape[d]));
        for (int64_t o = 0; o < outShape[d]; ++o)
            tables[d][o] = o * strides[src];
    }
    return gatherTensor(pool, x, std::move(outShape), tables);
}

// Turns each slice entry into an output dimension with its own table, or into a fixed part of
// base, then gathers once. Entry s and input dimension dim advance separately, because a new axis
// uses up an entry but no input dimension.
Result<Tensor> opStridedSlice(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() != 4)
        return opError(node, QStringLiteral("needs 4 inputs"));
    const Tensor &x = *in[0];
    auto begin = intValues(node, *in[1], "begin");
    auto end = intValues(node, *in[2], "end");
    auto step = intValues(node, *in[3], "strides");
    if (!begin || !end || !step)
        return opError(node, QStringLiteral("begin, end and strides must be int32"));
    const size_t specs = begin->size();
    if (end->size() != specs || step->size() != specs)
        return opError(node, QStringLiteral("begin, end and strides differ in length"));
    // Entry s is tested as bit s of the int64 masks, so this limit keeps every shift in range.
    if (specs > 32)
        return opError(node, QStringLiteral("more than 32 slice dimensions"));
    if (node.attrInt("ellipsis_mask") != 0)
        return opError(node, QStringLiteral("ellipsis_mask is not supported"));
    const int64_t beginMask = node.attrInt("begin_mask"), endMask = node.attrInt("end_mask");
    const int64_t newAxisMask = node.attrInt("new_axis_mask"), shrinkMask = node.attrInt("shrink_axis_mask");

    const std::vector<int64_t> strides = stridesOf(x.shape);
    Shape outShape;
    std::vector<std::vector<int64_t>> tables;
    int64_t base = 0;
    int dim = 0; // input dimension consumed next
    for (size_t s = 0; s < specs; ++s) {
        // Comes before the entry's begin, end and stride are looked at, so none of them matters
        // for a new axis, not even a stride of 0.
        if (newAxisMask & (int64_t(1) << s)) {
            outShape.push_back(1);
            tables.push_back({0});
            continue;
        }
        if (dim >= x.rank())
            return opError(node, QStringLiteral("slice has more dimensions than %1").arg(shapeText(x.shape)));
        const int64_t n = x.shape[dim];
        const int64_t st = (*step)[s];
        if (st == 0)
            return opError(node, QStringLiteral("stride 0"));
        // A single index removes the dimension from the output, so its offset goes into base; end
        // and begin_mask play no part. For shape [4, 5], index -1 on the first dimension adds 3 *
        // 5 = 15.
        if (shrinkMask & (int64_t(1) << s)) {
            int64_t b = (*begin)[s];
            if (b < 0)
                b += n;
            if (b < 0 || b >= n)
                return opError(node, QStringLiteral("index %1 out of range for dimension %2").arg((*begin)[s]).arg(n));
            base += b * strides[dim];
            ++dim;
            continue;
        }
        int64_t b = (*begin)[s], e = (*end)[s];
        // Negative bounds count from the end. Those still out of range afterwards are clamped, not
        // refused as a single index is.
        if (b < 0)
            b += n;
        if (e < 0)
            e += n;
        // Going forward, end may be n, one past the last element; going backward, it may be -1,
        // one before the first. That -1 comes from end_mask or clamping, as a given -1 has become
        // n - 1 by now.
        if (st > 0) {
            b = (beginMask & (int64_t(1) << s)) ? 0 : std::clamp<int64_t>(b, 0, n);
            e = (endMask & (int64_t(1) << s)) ? n : std::clamp<int64_t>(e, 0, n);
        } else {
            b = (beginMask & (int64_t(1) << s)) ? n - 1 : std::clamp<int64_t>(b, -1, n - 1);
            e = (endMask & (int64_t(1) << s)) ? -1 : std::clamp<int64_t>(e, -1, n - 1);
        }
        // The span divided by the step size, rounded up. With n = 5, stride -2 and both masks set,
        // b is 4 and e is -1, so count is (5 + 1) / 2 = 3 and elements 4, 2 and 0 are read. A span
        // that runs against the stride gives 0.
        const int64_t span = st > 0 ? e - b : b - e;
        const int64_t astep = st > 0 ? st : -st;
        const int64_t count = span <= 0 ? 0 : (span + astep - 1) / astep;
        outShape.push_back(count);
        // An empty input gives an empty output: nothing to gather, no tables.
        std::vector<int64_t> table(x.size() == 0 ? 0 : static_cast<size_t>(count));
        for (int64_t o = 0; o < int64_t(table.size()); ++o)
            table[o] = (b + o * st) * strides[dim];
        tables.push_back(std::move(table));
        ++dim;
    }
    // Input dimensions without an entry are kept whole: one entry on a [4, 5, 6] tensor leaves [5,
    // 6] as it is.
    for (; dim < x.rank(); ++dim) {
        outShape.push_back(x.shape[dim]);
        std::vector<int64_t> table(x.size() == 0 ? 0 : static_cast<size_t>(x.shape[dim]));
        for (int64_t o = 0; o < int64_t(table.size()); ++o)
            table[o] = o * strides[dim];
        tables.push_back(std::move(table));
    }
    return gatherTensor(pool, x, std::move(outShape), tables, base);
}

// Gives each input a new size-1 dimension at axis and joins along it: three [4, 5] tensors with
// axis 1 become [4, 1, 5] each and then [4, 3, 5]. concatAlong checks that the types agree.
Result<Tensor> opPack(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.empty())
        return opError(node, QStringLiteral("needs inputs"));
    const int rank = in[0]->rank();
    auto axis = normalizedAxis(node.attrInt("axis"), rank + 1);
    if (!axis)
        return opError(node, QStringLiteral("axis out of range"));
    std::vector<Tensor> expanded;
    expanded.reserve(in.size());
    for (const Tensor *t : in) {
        if (t->shape != in[0]->shape)
            return opError(node, QStringLiteral("inputs differ in shape: %1 and %2")
                                     .arg(shapeText(in[0]->shape), shapeText(t->shape)));
        Shape s = t->shape;
        s.insert(s.begin() + *axis, 1);
        expanded.push_back(t->reshaped(std::move(s)));
    }
    std::vector<const Tensor *> parts;
    // Pointers are taken only once expanded is full, and it must outlive the call that uses them.
    for (const Tensor &t : expanded)
        parts.push_back(&t);
    return concatAlong(node, pool, parts, *axis);
}

Result<Tensor> opConcatV2(const Node &node, Inputs in, BufferPool &pool)
{
    if (in.size() < 2)
        return opError(node, QStringLiteral("needs values and an axis"));
    auto axisValue = intValues(node, *in.back(), "axis");
    if (!axisValue || axisValue->size() != 1)
        return opError(node, QStringLiteral("axis must be one int32"));
    std::vector<const Tensor *> parts(in.begin(), in.end() - 1);
    // The last input is the axis, so the range comes from the first tensor to join. A scalar has
    // rank 0, so no axis fits it.
    auto axis = normalizedAxis((*axisValue)[0], parts.front()->rank());
    if (!axis)
        return opError(node, QStringLiteral("axis %1 out of range").arg((*axisValue)[0]));
    return concatAlong(node, pool, parts, *axis);
}

Result<Tensor> opPad(const Node &node, Inputs in, BufferPool &pool)
{
    return padWith(node, in, pool, PadMode::Zero);
}

Result<Tensor> opMirrorPad(const Node &node, Inputs in, BufferPool &pool)
{
    // The names are compared exactly, so other spellings or lower case end in the error below.
    const std::string mode = node.attrString("mode");
    if (mode == "REFLECT")
        return padWith(node, in, pool, PadMode::Reflect);
    if (mode == "SYMMETRIC")
        return padWith(node, in, pool, PadMode::Symmetric);
    return opError(node, QStringLiteral("unknown mode %1").arg(QString::fromStdString(mode)));
}

} // namespace vellory::ml
