#pragma once
#include "platform/ml/buffer_pool.h"
#include "platform/ml/graph_node.h"
#include "platform/ml/tensor.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace vellory::ml {

// A TF.js graph model (model.json with its weight shards) run by our own interpreter,
// in float32, on the calling thread. Loading checks everything it can up front: the
// JSON, the weight manifest against the shard bytes, that every node the outputs need
// has a known operation, and that the graph has no cycle. Running checks shapes at
// every node and fails with the node's name. A loaded model is immutable: any number
// of threads may run it at once.
class GraphModel
{
public:
    // `modelJson`: the path of model.json; shards are read from its folder.
    static Result<std::shared_ptr<const GraphModel>> load(const QString &modelJson);

    // The named inputs (placeholder names) in, the named outputs ("Identity", or
    // "Identity:0") out, in the order asked. A caller running many windows one after
    // another passes one pool to all of them so buffers are reused, not faulted in anew.
    Result<std::vector<Tensor>> run(const std::vector<std::pair<QString, Tensor>> &inputs, const QStringList &outputs,
                                    const std::shared_ptr<BufferPool> &pool = nullptr) const;

    // Placeholder names, and the shape each declares (-1 for any size).
    const std::vector<std::pair<QString, Shape>> &inputs() const { return m_inputs; }

private:
    GraphModel() = default;

    std::vector<Node> m_nodes;
    std::vector<Tensor> m_constants; // by node index; empty for non-constants
    std::vector<std::pair<QString, Shape>> m_inputs;
    std::map<std::string, int> m_byName;
};

} // namespace vellory::ml
