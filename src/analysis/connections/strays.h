#pragma once
// Strays: memos in "Loose ideas" that seem to belong to a song, because two of their three
// nearest memos by sound belong to it and they lie closer to it than nearly all memos lie to
// their neighbours. strays.json keeps the songs the user said a memo does not belong to; it
// has its own load and save, at any location, over the shared state files' read and write.
// Pure apart from the file.
#include "analysis/connections/stray_features.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <vector>

namespace vellory {

struct Stray
{
    QString memoID;
    QUuid songID;
    double distance = 0; // smaller is closer
    bool operator==(const Stray &) const = default;
};

// strays.json.
struct StrayFile
{
    int version = 1;
    QMap<QString, QList<QUuid>> dismissed; // memo id -> songs dismissed as its home, in order

    // Adds the song to the memo's list unless it is there. Saves nothing.
    void dismiss(const QString &memoID, const QUuid &songID);
    bool operator==(const StrayFile &) const = default;
};

// Never fails: a missing, unreadable or undecodable file gives version 1 and no dismissals;
// one that is there but can't be read or decoded is set aside as every state file is. Any
// version read is taken.
StrayFile loadStrayFile(const QString &location);
// Pretty-printed, sorted keys, written atomically (folders made as needed), never over a file
// that could not be read. A failure is logged "Could not save strays.json: …" (a save held
// back only where it was held) and gives false.
bool saveStrayFile(const StrayFile &file, const QString &location);

// The neighbour table the stray finder works from: every usable memo's three nearest and the
// cut-off distance. It depends only on the vectors, so one table answers many questions that
// differ only in the songs, the candidates or the dismissals (the evaluation asks once per
// memo it takes out of its song).
class StrayNeighbours
{
public:
    StrayNeighbours(const StrayFeatures &features, double fraction);
    // The strays among `candidates`, nearest first (ties by memo id); none with fewer than
    // four usable memos.
    QList<Stray> find(const QHash<QString, QUuid> &songOf, const QSet<QString> &candidates,
                      const QHash<QString, QSet<QUuid>> &dismissed) const;

    // One neighbour: the index of a usable memo (indices follow text order) and its distance.
    struct Near
    {
        double distance;
        qsizetype index;
    };

private:
    QStringList m_ids; // usable memos in text order
    QHash<QString, qsizetype> m_index;
    std::vector<const StrayVector *> m_vectors;
    std::vector<std::array<Near, 3>> m_nearest;
    std::vector<int> m_held;
    StrayFeatures m_features; // keeps the vectors the pointers name
    double m_cutOff = 0;
};

// The strays among `candidates`, nearest first (ties by memo id). Memos whose vector is all
// zeros take no part; fewer than four others leave nothing to measure. `fraction` places
// the cut-off among all nearest-neighbour distances.
QList<Stray> findStrays(const StrayFeatures &features, const QHash<QString, QUuid> &songOf,
                        const QSet<QString> &candidates, const QHash<QString, QSet<QUuid>> &dismissed,
                        double fraction, bool off);

// The place of the cut-off among the sorted nearest-neighbour distances (at least one).
qsizetype strayCutOffIndex(qsizetype distances, double fraction);

// Built-in examples; straySelfChecks runs the three and logs each verdict.
bool strayRuleExamplesHold();
bool strayDismissalExamplesHold();
void straySelfChecks();

} // namespace vellory
