/*
 * Maps operation names to kernel functions and holds the error text and size check that the
 * kernels share. A kernel passes its output shape to checkedShape before taking a buffer of that
 * size; an oversized shape comes back as a Failure whose message is built by shapeText and
 * opError.
 */
#include "platform/ml/ops.h"

#include <QStringList>
#include <unordered_map>

namespace vellory::ml {

OpFn findOp(const std::string &op)
{
    // Built on the first call and only read after that. Add and AddV2 share opAdd, so both names
    // broadcast alike.
    static const std::unordered_map<std::string, OpFn> table = {
        {"Identity", opIdentity},   {"Shape", opShape},         {"Reshape", opReshape},
        {"Squeeze", opSqueeze},     {"ExpandDims", opExpandDims}, {"Transpose", opTranspose},
        {"StridedSlice", opStridedSlice}, {"Pack", opPack},     {"ConcatV2", opConcatV2},
        {"Pad", opPad},             {"MirrorPad", opMirrorPad}, {"Add", opAdd},
        {"AddV2", opAdd},           {"Sub", opSub},             {"Mul", opMul},
        {"DivNoNan", opDivNoNan},   {"Neg", opNeg},             {"Sqrt", opSqrt},
        {"Square", opSquare},       {"Log", opLog},             {"Sigmoid", opSigmoid},
        {"Sum", opSum},             {"Max", opMax},             {"Min", opMin},
        {"Conv2D", opConv2D},       {"_FusedConv2D", opFusedConv2D},
    };
    auto it = table.find(op);
    return it == table.end() ? nullptr : it->second;
}

QString shapeText(const Shape &shape)
{
    QStringList dims;
    for (int64_t d : shape)
        dims << QString::number(d);
    return QLatin1Char('[') + dims.join(QLatin1Char(',')) + QLatin1Char(']');
}

Failure opError(const Node &node, const QString &what)
{
    return Failure{QStringLiteral("%1 %2: %3").arg(QString::fromStdString(node.op), QString::fromStdString(node.name), what)};
}

Result<int64_t> checkedShape(const Node &node, const Shape &shape)
{
    const int64_t count = boundedElementCount(shape);
    // A negative count marks a shape over the limit, so 0 remains a valid count for a shape with
    // an empty dimension.
    if (count < 0)
        return opError(node, QStringLiteral("shape %1 is larger than %2 elements").arg(shapeText(shape)).arg(kMaxTensorElements));
    return count;
}

} // namespace vellory::ml
