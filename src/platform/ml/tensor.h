#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vellory::ml {

enum class DType { Float32, Int32 };

using Shape = std::vector<int64_t>;

// Element count of a shape (1 for a scalar).
inline int64_t elementCount(const Shape &shape)
{
    int64_t n = 1;
    for (int64_t d : shape)
        n *= d;
    return n;
}

// The most elements one tensor may hold while a model runs: 2^28 floats (1 GiB), far above
// what the pitch model makes (a few million). A computed shape is checked against it before
// anything is allocated for it.
inline constexpr int64_t kMaxTensorElements = int64_t(1) << 28;

// The element count of `shape` when no dimension is negative or above kMaxTensorElements and
// the count is at most kMaxTensorElements; -1 otherwise. Never overflows.
inline int64_t boundedElementCount(const Shape &shape)
{
    for (int64_t d : shape)
        if (d < 0 || d > kMaxTensorElements)
            return -1;
    int64_t n = 1;
    for (int64_t d : shape) {
        if (d == 0)
            return 0;
        n *= d; // both factors at most 2^28: no overflow before the check
        if (n > kMaxTensorElements)
            return -1;
    }
    return n;
}

// "[1,172,88]", for messages.
QString shapeText(const Shape &shape);

// A dense row-major tensor. Float data is shared between tensors that only reshape it
// (Reshape, Squeeze, ExpandDims, Identity cost nothing); operations never write into
// their inputs. Int32 tensors are small (shapes, axes, paddings) and held by value.
struct Tensor
{
    DType dtype = DType::Float32;
    Shape shape;
    std::shared_ptr<const std::vector<float>> floats;
    std::vector<int32_t> ints;

    int rank() const { return static_cast<int>(shape.size()); }
    int64_t size() const { return elementCount(shape); }
    const float *f() const { return floats ? floats->data() : nullptr; }

    static Tensor ofFloats(Shape shape, std::vector<float> data)
    {
        Tensor t;
        t.dtype = DType::Float32;
        t.shape = std::move(shape);
        t.floats = std::make_shared<const std::vector<float>>(std::move(data));
        return t;
    }

    static Tensor ofInts(Shape shape, std::vector<int32_t> data)
    {
        Tensor t;
        t.dtype = DType::Int32;
        t.shape = std::move(shape);
        t.ints = std::move(data);
        return t;
    }

    // The same data seen with another shape of the same element count.
    Tensor reshaped(Shape newShape) const
    {
        Tensor t = *this;
        t.shape = std::move(newShape);
        return t;
    }
};

} // namespace vellory::ml
