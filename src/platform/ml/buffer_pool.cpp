#include "platform/ml/buffer_pool.h"

#include <stdexcept>

namespace vellory::ml {

std::vector<float> BufferPool::take(size_t size)
{
    // The kernels check their shapes first; this stops any size that slipped past them.
    if (size > size_t(kMaxTensorElements))
        throw std::length_error("tensor larger than the cap");
    std::vector<float> buffer;
    {
        std::lock_guard lock(m_mutex);
        // The smallest free buffer that is big enough.
        size_t best = m_free.size();
        for (size_t i = 0; i < m_free.size(); ++i)
            if (m_free[i].capacity() >= size && (best == m_free.size() || m_free[i].capacity() < m_free[best].capacity()))
                best = i;
        if (best < m_free.size()) {
            buffer = std::move(m_free[best]);
            m_free[best] = std::move(m_free.back());
            m_free.pop_back();
        }
    }
    buffer.resize(size);
    return buffer;
}

void BufferPool::give(std::vector<float> &&buffer)
{
    if (buffer.capacity() == 0)
        return;
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(buffer));
}

Tensor BufferPool::wrap(Shape shape, std::vector<float> data)
{
    Tensor t;
    t.dtype = DType::Float32;
    t.shape = std::move(shape);
    std::weak_ptr<BufferPool> home = weak_from_this();
    t.floats = std::shared_ptr<const std::vector<float>>(new std::vector<float>(std::move(data)),
                                                         [home](const std::vector<float> *p) {
                                                             auto *owned = const_cast<std::vector<float> *>(p);
                                                             if (auto pool = home.lock())
                                                                 pool->give(std::move(*owned));
                                                             delete owned;
                                                         });
    return t;
}

} // namespace vellory::ml
