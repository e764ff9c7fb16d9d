/*
 * Turns a TF.js model.json and its weight shards into a graph of nodes addressed by index, then
 * evaluates the part of it that the requested outputs depend on. Loading goes in stages that build
 * on one another: nodes are parsed and named, input names become indices, weights are attached by
 * index, and a depth-first walk rejects cycles. Running relies on what loading proved, so it looks
 * up operations without testing for none and orders nodes without looking for cycles. The state of
 * a run lives in local vectors indexed like the node list, and the loaded model is only read.
 */
#include "platform/ml/graph_model.h"

#include "platform/ml/ops.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace vellory::ml {

namespace {

// Bounds on untrusted files: far above what a pitch model needs.
constexpr qint64 kMaxTopologyBytes = 64LL << 20;
constexpr qint64 kMaxWeightBytes = 512LL << 20;
// Also keeps the element count in load() from overflowing: a count of at most 2^29 times a
// dimension of at most 2^31 is at most 2^60, which fits in int64_t.
constexpr int64_t kMaxDimension = int64_t(1) << 31;

// A whole number that fits in int64_t; anything else (a fraction, -1e300, NaN) is none.
std::optional<int64_t> jsonInt(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // 2^63 is exact as a double; every double in [-2^63, 2^63) converts without overflow.
        if (!(d >= -0x1p63 && d < 0x1p63) || d != std::trunc(d))
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    // 64-bit integers may be written as JSON strings, since a double is exact only up to 2^53.
    // "-1" gives -1, while "2.5" or an empty string fails the conversion and gives none.
    if (v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// The result is raw bytes, not necessarily text. A value that is not a string reads as empty.
std::string fromBase64(const QJsonValue &v)
{
    return QByteArray::fromBase64(v.toString().toLatin1()).toStdString();
}

// None when an integer in it is not a whole number in range.
std::optional<AttrValue> parseAttr(const QJsonObject &o)
{
    // A field whose key is absent keeps its default, so a reader of AttrValue cannot tell an
    // absent "i" from a stored 0.
    AttrValue a;
    if (o.contains(QLatin1String("i"))) {
        const auto i = jsonInt(o.value(QLatin1String("i")));
        if (!i)
            return std::nullopt;
        a.i = *i;
    }
    if (o.contains(QLatin1String("f")))
        a.f = o.value(QLatin1String("f")).toDouble();
    if (o.contains(QLatin1String("b")))
        a.b = o.value(QLatin1String("b")).toBool();
    if (o.contains(QLatin1String("s")))
        a.s = fromBase64(o.value(QLatin1String("s")));
    // Without a "list" this is an empty object, both loops below do nothing, and the vectors stay
    // empty.
    const QJsonObject list = o.value(QLatin1String("list")).toObject();
    for (const QJsonValue &v : list.value(QLatin1String("i")).toArray()) {
        const auto i = jsonInt(v);
        if (!i)
            return std::nullopt;
        a.ints.push_back(*i);
    }
    for (const QJsonValue &v : list.value(QLatin1String("s")).toArray())
        a.strings.push_back(fromBase64(v));
    return a;
}

// Placeholder shapes: {"shape": {"dim": [{"size": "-1"}, ...]}}; dims without a size are -1.
Shape placeholderShape(const QJsonObject &attrs)
{
    Shape shape;
    // A missing level reads as an empty object or array, so a placeholder without a shape gives an
    // empty Shape, which run() takes as no constraint on the input's dimensions.
    const QJsonArray dims = attrs.value(QLatin1String("shape")).toObject().value(QLatin1String("shape")).toObject().value(QLatin1String("dim")).toArray();
    for (const QJsonValue &d : dims)
        shape.push_back(jsonInt(d.toObject().value(QLatin1String("size"))).value_or(-1));
    return shape;
}

} // namespace

// Fails on the first problem found and returns no partly built model. The order of the stages
// matters: weights and inputs are matched through m_byName, which must be complete first.
Result<std::shared_ptr<const GraphModel>> GraphModel::load(const QString &modelJson)
{
    using R = Result<std::shared_ptr<const GraphModel>>;
    auto text = readRegularFile(modelJson, kMaxTopologyBytes);
    if (!text)
        return R::fail(text.error());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(*text, &parseError);
    if (!doc.isObject())
        return R::fail(QStringLiteral("%1 is not a model: %2").arg(modelJson, parseError.errorString()));
    const QJsonObject root = doc.object();
    const QJsonArray nodes = root.value(QLatin1String("modelTopology")).toObject().value(QLatin1String("node")).toArray();
    if (nodes.isEmpty())
        return R::fail(QStringLiteral("%1 has no graph nodes").arg(modelJson));

    // The constructor is private, so std::make_shared could not call it. The model stays mutable
    // here and becomes const on return.
    std::shared_ptr<GraphModel> model(new GraphModel);
    // Input names wait here, parallel to m_nodes, because a node may read one that comes later in
    // the file and has no index yet.
    std::vector<QStringList> inputNames;
    for (const QJsonValue &v : nodes) {
        const QJsonObject o = v.toObject();
        Node node;
        node.name = o.value(QLatin1String("name")).toString().toStdString();
        node.op = o.value(QLatin1String("op")).toString().toStdString();
        if (node.name.empty() || node.op.empty())
            return R::fail(QStringLiteral("a node without a name or an operation"));
        const QJsonObject attrs = o.value(QLatin1String("attr")).toObject();
        for (auto it = attrs.begin(); it != attrs.end(); ++it) {
            auto attr = parseAttr(it.value().toObject());
            if (!attr)
                return R::fail(QStringLiteral("node %1 has a bad integer in attribute %2")
                                   .arg(QString::fromStdString(node.name), it.key()));
            node.attrs[it.key().toStdString()] = std::move(*attr);
        }
        // Placeholder and Const have no entry to look up: run() handles both itself. Any other
        // operation must be known now, even in a node that no requested output needs.
        if (node.op == "Placeholder")
            model->m_inputs.emplace_back(QString::fromStdString(node.name), placeholderShape(attrs));
        else if (node.op != "Const" && !findOp(node.op))
            return R::fail(QStringLiteral("unknown operation %1 in node %2")
                               .arg(QString::fromStdString(node.op), QString::fromStdString(node.name)));
        // The index is the size before the push_back below, so the name must be registered first.
        // A repeated name would make references ambiguous, and emplace reports it by leaving the
        // first entry in place.
        if (!model->m_byName.emplace(node.name, static_cast<int>(model->m_nodes.size())).second)
            return R::fail(QStringLiteral("two nodes named %1").arg(QString::fromStdString(node.name)));
        QStringList ins;
        for (const QJsonValue &in : o.value(QLatin1String("input")).toArray())
            ins << in.toString();
        inputNames.push_back(ins);
        model->m_nodes.push_back(std::move(node));
    }

    for (size_t i = 0; i < model->m_nodes.size(); ++i) {
        // Taken by copy because the output suffix is cut off below.
        for (QString in : inputNames[i]) {
            // Such an input gets no index, so neither the cycle check nor run() follows it.
            if (in.startsWith(QLatin1Char('^')))
                continue; // control dependency: order only, no data
            // "conv:0" becomes "conv", while "split:1" is refused because a node holds one value
            // here. A colon in first position is left as part of the name.
            const int colon = in.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                if (in.mid(colon + 1) != QLatin1String("0"))
                    return R::fail(QStringLiteral("node %1 reads output %2, only single-output operations are supported")
                                       .arg(QString::fromStdString(model->m_nodes[i].name), in));
                in.truncate(colon);
            }
            auto it = model->m_byName.find(in.toStdString());
            if (it == model->m_byName.end())
                return R::fail(QStringLiteral("node %1 reads missing node %2").arg(QString::fromStdString(model->m_nodes[i].name), in));
            model->m_nodes[i].inputs.push_back(it->second);
        }
    }

    // Weights: each group's shards joined in order, each weight taking its bytes in turn.
    model->m_constants.resize(model->m_nodes.size());
    // Kept apart from m_constants so that a weight with no elements still counts as present.
    std::vector<bool> hasValue(model->m_nodes.size(), false);
    const QString folder = QFileInfo(modelJson).absolutePath();
    qint64 weightBytes = 0;
    for (const QJsonValue &g : root.value(QLatin1String("weightsManifest")).toArray()) {
        const QJsonObject group = g.toObject();
        QByteArray data;
        for (const QJsonValue &p : group.value(QLatin1String("paths")).toArray()) {
            const QString name = p.toString();
            // With separators and the dot names ruled out, the joined path names an entry directly
            // in the model's folder.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") || name == QLatin1String("."))
                return R::fail(QStringLiteral("weight shard name %1 is not a plain file name").arg(name));
            // The size limit is shared by all groups: after 300 MiB of shards, the next one is
            // read with a limit of 212 MiB.
            auto shard = readRegularFile(folder + QLatin1Char('/') + name, kMaxWeightBytes - weightBytes);
            if (!shard)
                return R::fail(shard.error());
            weightBytes += shard->size();
            data += *shard;
        }
        // Offsets restart with each group, since a weight's position counts from the start of its
        // own group's joined shards.
        qint64 offset = 0;
        for (const QJsonValue &wv : group.value(QLatin1String("weights")).toArray()) {
            const QJsonObject w = wv.toObject();
            const std::string name = w.value(QLatin1String("name")).toString().toStdString();
            const QString dtype = w.value(QLatin1String("dtype")).toString();
            // Quantised weights are stored in narrower elements, so the four bytes per element
            // assumed below would misplace this weight and those after it.
            if (w.contains(QLatin1String("quantization")))
                return R::fail(QStringLiteral("weight %1 is quantised; only float32 and int32 weights are supported").arg(QString::fromStdString(name)));
            if (dtype != QLatin1String("float32") && dtype != QLatin1String("int32"))
                return R::fail(QStringLiteral("weight %1 has type %2; only float32 and int32 are supported").arg(QString::fromStdString(name), dtype));
            Shape shape;
            // Starting at 1 gives a scalar, whose shape is empty, one element.
            int64_t count = 1;
            for (const QJsonValue &d : w.value(QLatin1String("shape")).toArray()) {
                const auto dim = jsonInt(d);
                // The range tests must come before the multiplication, which relies on them not to
                // overflow. The last test limits elements, not bytes; the bytes are held to the
                // shard data below.
                if (!dim || *dim < 0 || *dim > kMaxDimension || (count *= *dim) > kMaxWeightBytes)
                    return R::fail(QStringLiteral("weight %1 has a bad shape").arg(QString::fromStdString(name)));
                shape.push_back(*dim);
            }
            // Both accepted types take four bytes: shape {2, 3} has 6 elements and takes 24 bytes.
            const qint64 bytes = count * 4;
            if (offset + bytes > data.size())
                return R::fail(QStringLiteral("weight shards are shorter than their manifest (at %1)").arg(QString::fromStdString(name)));
            auto it = model->m_byName.find(name);
            // A weight that no node is named after is not stored, but its bytes are still stepped
            // over below so that the next weight starts in the right place.
            if (it != model->m_byName.end()) {
                hasValue[it->second] = true;
                // An empty weight (a zero dimension) has no bytes to copy and no buffer to copy into.
                if (dtype == QLatin1String("float32")) {
                    std::vector<float> values(static_cast<size_t>(count));
                    if (bytes > 0)
                        std::memcpy(values.data(), data.constData() + offset, static_cast<size_t>(bytes));
                    model->m_constants[it->second] = Tensor::ofFloats(shape, std::move(values));
                } else {
                    std::vector<int32_t> values(static_cast<size_t>(count));
                    if (bytes > 0)
                        std::memcpy(values.data(), data.constData() + offset, static_cast<size_t>(bytes));
                    model->m_constants[it->second] = Tensor::ofInts(shape, std::move(values));
                }
            }
            offset += bytes;
        }
        // Leftover bytes mean that the manifest and the shards disagree, in which case the weights
        // already read may have come from the wrong offsets.
        if (offset != data.size())
            return R::fail(QStringLiteral("weight shards hold %1 bytes, their manifest %2").arg(data.size()).arg(offset));
    }
    // Caught here because run() copies a constant's tensor without looking at whether it was
    // filled.
    for (size_t i = 0; i < model->m_nodes.size(); ++i)
        if (model->m_nodes[i].op == "Const" && !hasValue[i])
            return R::fail(QStringLiteral("constant %1 has no value").arg(QString::fromStdString(model->m_nodes[i].name)));

    // A cycle would make the graph unrunnable; find it now rather than at run time.
    std::vector<int> state(model->m_nodes.size(), 0); // 0 new, 1 on the path, 2 done
    // Starting from each unvisited node covers parts of the graph that no other node reads.
    for (size_t start = 0; start < model->m_nodes.size(); ++start) {
        if (state[start])
            continue;
        // Pairs of a node and the position of its next input. An explicit stack keeps a long chain
        // of nodes from exhausting the call stack.
        std::vector<std::pair<int, size_t>> stack{{static_cast<int>(start), 0}};
        state[start] = 1;
        while (!stack.empty()) {
            // These refer into the stack, and the emplace_back below may move its storage. That is
            // why next is advanced before the push and neither name is used after it.
            auto &[n, next] = stack.back();
            const auto &ins = model->m_nodes[n].inputs;
            if (next < ins.size()) {
                const int m = ins[next++];
                // A node on the path is still waiting for its inputs, so reaching it again closes
                // a loop. If A reads B and B reads A, the walk marks A, then B, then meets A in
                // state 1. A node reading itself is caught the same way.
                if (state[m] == 1)
                    return R::fail(QStringLiteral("the graph has a cycle through %1").arg(QString::fromStdString(model->m_nodes[m].name)));
                if (state[m] == 0) {
                    state[m] = 1;
                    stack.emplace_back(m, 0);
                }
            } else {
                // Must come before the pop, which ends the life of n. Done nodes are not entered
                // again, so shared inputs cost one visit.
                state[n] = 2;
                stack.pop_back();
            }
        }
    }
    return std::shared_ptr<const GraphModel>(std::move(model));
}

// Checks the inputs, orders the needed nodes, evaluates them one by one and collects the outputs.
// An empty output list gives an empty result.
Result<std::vector<Tensor>> GraphModel::run(const std::vector<std::pair<QString, Tensor>> &inputs,
                                            const QStringList &outputs, const std::shared_ptr<BufferPool> &givenPool) const
{
    // A pool made here is shared among the nodes of this run alone.
    const std::shared_ptr<BufferPool> pool = givenPool ? givenPool : BufferPool::make();
    using R = Result<std::vector<Tensor>>;
    const size_t count = m_nodes.size();
    std::vector<Tensor> values(count);
    std::vector<bool> given(count, false);
    for (const auto &[name, tensor] : inputs) {
        auto it = m_byName.find(name.toStdString());
        if (it == m_byName.end() || m_nodes[it->second].op != "Placeholder")
            return R::fail(QStringLiteral("the model has no input %1").arg(name));
        const Shape *declared = nullptr;
        for (const auto &[n, s] : m_inputs)
            if (n == name)
                declared = &s;
        // Operations get the tensor by pointer, so its buffer must exist and agree with the size
        // the tensor reports before any of them reads it.
        bool fits = tensor.dtype == DType::Float32 && tensor.floats && static_cast<int64_t>(tensor.floats->size()) == tensor.size();
        if (declared && !declared->empty()) {
            fits = fits && declared->size() == tensor.shape.size();
            // Testing fits in the loop condition stops the loop before shape[d] is read when the
            // ranks differ. Against a declared {-1, 1024}, an input of {2, 1024} fits and {2, 512}
            // does not.
            for (size_t d = 0; fits && d < declared->size(); ++d)
                fits = (*declared)[d] < 0 || (*declared)[d] == tensor.shape[d];
        }
        if (!fits)
            return R::fail(QStringLiteral("input %1 has shape %2, the model takes %3")
                               .arg(name, shapeText(tensor.shape), declared ? shapeText(*declared) : QStringLiteral("float32")));
        // When a name is given twice, the later tensor replaces the earlier one.
        values[it->second] = tensor;
        given[it->second] = true;
    }

    // Only the nodes the outputs depend on run; each value is dropped after its last reader.
    std::vector<int> wanted;
    for (QString out : outputs) {
        // Only output 0 exists, so "Identity:0" and "Identity" mean the same node. Another suffix
        // stays in the name and is looked up with it.
        if (out.endsWith(QLatin1String(":0")))
            out.chop(2);
        auto it = m_byName.find(out.toStdString());
        if (it == m_byName.end())
            return R::fail(QStringLiteral("the model has no output %1").arg(out));
        // An output asked for twice is listed twice, and so returned twice.
        wanted.push_back(it->second);
    }
    std::vector<int> order;
    std::vector<int> readers(count, 0);
    {
        std::vector<char> seen(count, 0);
        std::vector<std::pair<int, size_t>> stack;
        for (int w : wanted) {
            if (seen[w])
                continue;
            // Marked when pushed, so a node enters the order once however many nodes read it.
            // There is no separate on-the-path state as in load(), which has already refused
            // cycles.
            seen[w] = 1;
            stack.emplace_back(w, 0);
            while (!stack.empty()) {
                auto &[n, next] = stack.back();
                const auto &ins = m_nodes[n].inputs;
                if (next < ins.size()) {
                    const int m = ins[next++];
                    if (!seen[m]) {
                        seen[m] = 1;
                        stack.emplace_back(m, 0);
                    }
                } else {
                    // Added once its inputs have been, so the order can be run front to back: if c
                    // reads b and b reads a, it is a, b, c.
                    order.push_back(n);
                    stack.pop_back();
                }
            }
        }
        // Counts reads, not distinct readers: a node that multiplies x by itself adds two to x,
        // matching the two decrements after it runs. Nodes outside the order are left out, as
        // their reads would never be taken off again.
        for (int n : order)
            for (int m : m_nodes[n].inputs)
                ++readers[m];
        // This extra count has no matching decrement, so a requested value outlives its last
        // reader and is still there for the result.
        for (int w : wanted)
            ++readers[w];
    }

    std::vector<const Tensor *> args;
    for (int n : order) {
        const Node &node = m_nodes[n];
        if (node.op == "Const") {
            values[n] = m_constants[n];
        } else if (node.op == "Placeholder") {
            // Checked as the node comes up, so an input that the requested outputs do not depend
            // on may be left out.
            if (!given[n])
                return R::fail(QStringLiteral("input %1 was not given").arg(QString::fromStdString(node.name)));
        } else {
            // The pointers keep the order of the node's inputs, repeats included. They stay valid
            // during the call because values is not resized after its creation.
            args.clear();
            for (int m : node.inputs)
                args.push_back(&values[m]);
            // Turns a failed allocation or an oversized container into a failed Result naming the
            // node. Other exceptions pass through to the caller.
            try {
                auto result = findOp(node.op)(node, args, *pool);
                if (!result)
                    return R::fail(result.error());
                values[n] = std::move(result).value();
            } catch (const std::bad_alloc &) {
                return R::fail(QStringLiteral("%1 %2: out of memory").arg(QString::fromStdString(node.op), QString::fromStdString(node.name)));
            } catch (const std::length_error &) {
                return R::fail(QStringLiteral("%1 %2: tensor too large").arg(QString::fromStdString(node.op), QString::fromStdString(node.name)));
            }
            // Must follow the operation, which reads these values through args. A value with two
            // reads goes from 2 to 1 and is kept, then to 0 and is released, which keeps down the
            // memory held during the run.
            for (int m : node.inputs)
                if (--readers[m] == 0)
                    values[m] = Tensor();
        }
    }
    std::vector<Tensor> result;
    // Copied rather than moved: an output listed twice reads the same slot again, and a move would
    // have emptied it.
    for (int w : wanted)
        result.push_back(values[w]);
    return result;
}

} // namespace vellory::ml
