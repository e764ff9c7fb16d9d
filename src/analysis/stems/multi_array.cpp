/*
 * Works out strides and the storage they reach, allocates it zeroed in one of two float widths,
 * and maps indexes to offsets. Conversion between the widths goes through Qt's qfloat16.
 */
#include "analysis/stems/multi_array.h"

#include <QFloat16>

namespace vellory {

namespace {

// The last element's offset plus one: shape {2, 3} with strides {4, 1} gives 1 + 4 + 2 = 7,
// padding included.
qsizetype spanOf(const std::vector<qsizetype> &shape, const std::vector<qsizetype> &strides)
{
    qsizetype span = 1;
    for (size_t d = 0; d < shape.size(); ++d)
        span += (shape[d] - 1) * strides[d];
    return span;
}

} // namespace

MultiArray::MultiArray(std::vector<qsizetype> shape, Type type) : m_shape(std::move(shape)), m_type(type)
{
    m_strides.assign(m_shape.size(), 1);
    // Runs from the last dimension back, each stride built from the one after it: shape {2, 3, 4}
    // gives {12, 4, 1}.
    for (size_t d = m_shape.size(); d-- > 1;)
        m_strides[d - 1] = m_strides[d] * m_shape[d];
    m_span = spanOf(m_shape, m_strides);
    if (m_type == Type::Float32)
        m_floats.assign(size_t(m_span), 0.0f);
    else
        m_halves.assign(size_t(m_span), 0);
}

MultiArray::MultiArray(std::vector<qsizetype> shape, std::vector<qsizetype> strides, Type type)
    : m_shape(std::move(shape)), m_strides(std::move(strides)), m_type(type)
{
    Q_ASSERT(m_shape.size() == m_strides.size());
    m_span = spanOf(m_shape, m_strides);
    if (m_type == Type::Float32)
        m_floats.assign(size_t(m_span), 0.0f);
    else
        m_halves.assign(size_t(m_span), 0);
}

qsizetype MultiArray::offset(std::initializer_list<qsizetype> index) const
{
    qsizetype at = 0;
    size_t d = 0;
    // The index may have no more entries than there are dimensions; ones left out at the end count
    // as 0.
    for (qsizetype i : index)
        at += i * m_strides[d++];
    return at;
}

// The pointer casts below need both types to have the same size.
static_assert(sizeof(qfloat16) == sizeof(std::uint16_t));

void halvesToFloats(const std::uint16_t *halves, float *out, qsizetype count)
{
    qFloatFromFloat16(out, reinterpret_cast<const qfloat16 *>(halves), count);
}

std::uint16_t floatToHalf(float value)
{
    std::uint16_t bits;
    qFloatToFloat16(reinterpret_cast<qfloat16 *>(&bits), &value, 1);
    return bits;
}

} // namespace vellory
