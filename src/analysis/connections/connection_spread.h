#pragma once
// How pair scores spread between memos of one song and memos of different songs: a log
// line for tuning the connection thresholds. Pure; any thread.
#include "analysis/connections/connection_engine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellory {

struct SpreadPair
{
    double score = 0;
    double melody = 0;
    double chords = 0;
    QString label; // "first title ~ second title"
};

// "pairs n, melody>0 m, chords>0 c, top: " and the six highest scores, highest first (equal
// scores in the order compared), joined by " | ".
QString spreadSummary(QList<SpreadPair> pairs);

// Every pair within each group and across later groups, compared with both gates at 0;
// ids without a side are passed over. "WITHIN <summary> ACROSS <summary>".
QString connectionSpreadReport(const QList<QStringList> &groups, const QHash<QString, ConnectionEngine::Side> &sides,
                               const QHash<QString, QString> &titles);

} // namespace vellory
