#pragma once
#include "platform/ml/buffer_pool.h"
#include "platform/ml/graph_node.h"
#include "platform/ml/tensor.h"
#include "platform/result.h"

#include <span>
#include <string>

namespace vellory::ml {

using Inputs = std::span<const Tensor *const>;
using OpFn = Result<Tensor> (*)(const Node &node, Inputs inputs, BufferPool &pool);

// The kernel for an operation name, or nullptr when this interpreter has none.
OpFn findOp(const std::string &op);

// Builds the failure text every kernel uses: "<op> <node>: <what>".
Failure opError(const Node &node, const QString &what);

// Fails with "<op> <node>: shape [..] is larger than N elements" when `shape` is not within
// kMaxTensorElements; ok (with the count) otherwise. Every kernel checks its output shape, and
// any scratch shape it computes from its inputs, with this before allocating.
Result<int64_t> checkedShape(const Node &node, const Shape &shape);

// Kernels, grouped by file.
Result<Tensor> opIdentity(const Node &, Inputs, BufferPool &);
Result<Tensor> opShape(const Node &, Inputs, BufferPool &);
Result<Tensor> opReshape(const Node &, Inputs, BufferPool &);
Result<Tensor> opSqueeze(const Node &, Inputs, BufferPool &);
Result<Tensor> opExpandDims(const Node &, Inputs, BufferPool &);
Result<Tensor> opTranspose(const Node &, Inputs, BufferPool &);
Result<Tensor> opStridedSlice(const Node &, Inputs, BufferPool &);
Result<Tensor> opPack(const Node &, Inputs, BufferPool &);
Result<Tensor> opConcatV2(const Node &, Inputs, BufferPool &);
Result<Tensor> opPad(const Node &, Inputs, BufferPool &);
Result<Tensor> opMirrorPad(const Node &, Inputs, BufferPool &);

Result<Tensor> opAdd(const Node &, Inputs, BufferPool &);
Result<Tensor> opSub(const Node &, Inputs, BufferPool &);
Result<Tensor> opMul(const Node &, Inputs, BufferPool &);
Result<Tensor> opDivNoNan(const Node &, Inputs, BufferPool &);
Result<Tensor> opNeg(const Node &, Inputs, BufferPool &);
Result<Tensor> opSqrt(const Node &, Inputs, BufferPool &);
Result<Tensor> opSquare(const Node &, Inputs, BufferPool &);
Result<Tensor> opLog(const Node &, Inputs, BufferPool &);
Result<Tensor> opSigmoid(const Node &, Inputs, BufferPool &);
Result<Tensor> opSum(const Node &, Inputs, BufferPool &);
Result<Tensor> opMax(const Node &, Inputs, BufferPool &);
Result<Tensor> opMin(const Node &, Inputs, BufferPool &);

Result<Tensor> opConv2D(const Node &, Inputs, BufferPool &);
Result<Tensor> opFusedConv2D(const Node &, Inputs, BufferPool &);

} // namespace vellory::ml
