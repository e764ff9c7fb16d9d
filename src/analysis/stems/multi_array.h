#pragma once
#include <QtGlobal>
#include <cstdint>
#include <span>
#include <vector>

namespace vellory {

// An n-dimensional array of 32-bit or 16-bit floats addressed through strides (in elements),
// the form in which the stem model takes its inputs and gives its outputs.
class MultiArray
{
public:
    enum class Type { Float32, Float16 };

    MultiArray() = default;
    // Contiguous, last dimension fastest; every element 0. Sizes must be positive.
    MultiArray(std::vector<qsizetype> shape, Type type = Type::Float32);
    // Any strides (at least 0 each); storage spans what the shape and strides reach.
    MultiArray(std::vector<qsizetype> shape, std::vector<qsizetype> strides, Type type);

    const std::vector<qsizetype> &shape() const { return m_shape; }
    const std::vector<qsizetype> &strides() const { return m_strides; }
    Type type() const { return m_type; }
    // Elements the storage holds: one more than the sum over dimensions of (size − 1) × stride.
    qsizetype span() const { return m_span; }

    // Storage of a Float32 array.
    float *floats() { return m_floats.data(); }
    const float *floats() const { return m_floats.data(); }
    // Storage of a Float16 array, as IEEE half-precision bit patterns.
    std::uint16_t *halves() { return m_halves.data(); }
    const std::uint16_t *halves() const { return m_halves.data(); }

    // Offset of an element, in elements.
    qsizetype offset(std::initializer_list<qsizetype> index) const;

private:
    std::vector<qsizetype> m_shape;
    std::vector<qsizetype> m_strides;
    Type m_type = Type::Float32;
    qsizetype m_span = 0;
    std::vector<float> m_floats;
    std::vector<std::uint16_t> m_halves;
};

void halvesToFloats(const std::uint16_t *halves, float *out, qsizetype count);
std::uint16_t floatToHalf(float value);

// Calls body(elements, strides) with the array read as 32-bit floats at its own strided offsets:
// a Float16 array is first converted whole into a copy, any other array is read in place.
template <typename Body>
auto withFloatElements(const MultiArray &array, Body &&body)
{
    if (array.type() == MultiArray::Type::Float16) {
        std::vector<float> copy(static_cast<size_t>(array.span()));
        halvesToFloats(array.halves(), copy.data(), array.span());
        return body(static_cast<const float *>(copy.data()), std::span<const qsizetype>(array.strides()));
    }
    return body(array.floats(), std::span<const qsizetype>(array.strides()));
}

} // namespace vellory
