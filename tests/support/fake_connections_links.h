#pragma once
// What the connections component reads of the app model and the Listener, answered from plain
// values: nothing kept, heard or linked until a test puts it there.
#include "model/connections/connections_model.h"
#include "platform/stem_availability.h"

#include <QHash>

namespace vellory::test {

class FakeConnectionsLinks final : public ConnectionsLinks
{
public:
    const ConnectionsFile &file() const override { return stored; }
    void storeFile(const ConnectionsFile &file) override { stored = file; }
    int revision() const override { return 0; }
    bool listenerIdle() const override { return true; }
    std::optional<QStringList> keptLabels(const QString &) const override { return std::nullopt; }
    QStringList labels(const Memo &memo) const override { return memoLabels.value(memo.id); }
    std::optional<AnalysisResult> analysis(const Memo &) const override { return everyAnalysis; }
    bool hasStems(const QString &) const override { return false; }
    QMap<QString, MemoFeatures> features() const override { return memoFeatures; }
    MelodyFile melody() const override { return {}; }
    ChordFile chords() const override { return {}; }
    QMap<QString, QList<HeardLine>> lyrics() const override { return heard; }
    QMap<QString, QList<Chapter>> chapters() const override { return {}; }
    // This machine's answer unless a test says otherwise.
    bool stemsAvailable() const override { return stems.value_or(StemAvailability::isAvailable()); }
    QSet<MemoPair> linkedPairs() const override { return linked; }
    bool firstListenFinished() const override { return false; }
    QString evalFolder() const override { return eval; }

    ConnectionsFile stored;
    QHash<QString, QStringList> memoLabels;
    std::optional<AnalysisResult> everyAnalysis; // what each memo's analysis reads
    QMap<QString, MemoFeatures> memoFeatures;
    QMap<QString, QList<HeardLine>> heard;
    std::optional<bool> stems;
    QSet<MemoPair> linked;
    QString eval;
};

} // namespace vellory::test
