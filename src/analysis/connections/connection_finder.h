#pragma once
// From the library's sides, songs and the user's answers to the connections to show:
// a loose memo to a song, two songs, or two memos of two songs. Pure; any thread.
#include "analysis/connections/connection.h"
#include "analysis/connections/connection_gate.h"
#include "analysis/connections/pair_table.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <vector>

namespace vellory::ConnectionFinder {

struct Input
{
    QHash<QString, ConnectionEngine::Side> sides;
    QMap<QUuid, QStringList> songs; // song to its memos in order
    QStringList loose;
    QHash<QString, QUuid> oldSuggestions;
    QHash<QString, QSet<QUuid>> notThis;
    QSet<QString> notTheSame;
    ConnectionGate gate;
    QHash<QString, std::vector<int>> mainChords;
    std::shared_ptr<const PairTable> known; // when set, no pair is compared here
};

QList<Connection> find(const Input &input);

// The reasons of one pair score (or none) for a connection whose memo A is `memoA`.
QStringList reasons(const Input &input, const QString &memoA, const std::optional<ConnectionEngine::PairScore> &score);

} // namespace vellory::ConnectionFinder

namespace vellory {

// Connections between two settled memos stay as saved; the rest come from the new run.
QList<Connection> mergeSettled(const QList<Connection> &old, const QList<Connection> &fresh, const QSet<QString> &settled);

} // namespace vellory
