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
