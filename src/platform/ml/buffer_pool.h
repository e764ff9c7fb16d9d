#pragma once
#include "platform/ml/tensor.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vellory::ml {

// Float buffers kept for reuse between the operations of a run and between runs.
// A model run makes and drops many large temporaries; taking them from the heap each
// time costs more in page faults than the arithmetic they hold. The pool only ever
// holds what one run had live at once. Tensors made here hand their buffer back when
// the last reference goes, from any thread, as long as the pool still exists.
class BufferPool : public std::enable_shared_from_this<BufferPool>
{
public:
    static std::shared_ptr<BufferPool> make() { return std::shared_ptr<BufferPool>(new BufferPool); }

    // A buffer of `size` floats with unspecified contents. Throws std::length_error above
    // kMaxTensorElements (a run reports it as a failure of the node).
    std::vector<float> take(size_t size);
    void give(std::vector<float> &&buffer);

    // A float tensor over `data` that returns `data` here when it is dropped.
    Tensor wrap(Shape shape, std::vector<float> data);

private:
    BufferPool() = default;

    std::mutex m_mutex;
    std::vector<std::vector<float>> m_free;
};

} // namespace vellory::ml
