#pragma once
// Every pair of comparison sides scored once, over all cores, and a cache that keeps a
// run's scores so the next run re-compares only the pairs of memos that changed.
#include "analysis/connections/connection.h"
#include "analysis/connections/connection_engine.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vellory {

// Pair to its score; only scores above 0. The score's moment A belongs to pair.a.
using PairTable = QHash<MemoPair, ConnectionEngine::PairScore>;

struct TableGate
{
    std::optional<double> melody;
    std::optional<double> chords;
};

namespace ConnectionEngine {
// Compares each pair once (quick), iterations spread over `threads` workers (0: all cores).
PairTable pairTable(const QHash<QString, Side> &sides, const TableGate &gate, int threads = 0);
} // namespace ConnectionEngine

// A content fingerprint of a side: every field, sections and spoken words included.
quint64 sideFingerprint(const ConnectionEngine::Side &side);

// The last table with the fingerprints it was made from. A run through the cache gives the
// table a full run would give; only pairs with a new or changed side are compared again.
// Not thread-safe: one run at a time.
class PairTableCache
{
public:
    PairTable run(const QHash<QString, ConnectionEngine::Side> &sides, const TableGate &gate, int threads = 0);
    // Pairs compared by the last run (for tests and the benchmark).
    qint64 lastCompared() const { return m_lastCompared; }

private:
    QHash<QString, quint64> m_prints;
    std::optional<TableGate> m_gate;
    bool m_wordOrder = false;
    PairTable m_table;
    qint64 m_lastCompared = 0;
};

} // namespace vellory
