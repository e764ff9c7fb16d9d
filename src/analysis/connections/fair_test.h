#pragma once
// How well each signal of the pair score tells the user's linked pairs from the pairs
// answered "Not the same", and the lowest bar of each that is right nine times in ten.
// The measuring is pure and runs off the main thread; saving writes eval/fairtest.json.
#include "analysis/connections/connection.h"
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/connection_gate.h"
#include "analysis/goodbits/suggestions.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace vellory::FairTest {

struct Row
{
    double threshold = 0;
    int truePositives = 0;
    int falsePositives = 0;
    double precision = 0;
    double recall = 0;
    bool operator==(const Row &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("threshold", &Row::threshold), json::member("truePositives", &Row::truePositives),
                          json::member("falsePositives", &Row::falsePositives),
                          json::member("precision", &Row::precision), json::member("recall", &Row::recall));
    }
};

struct Signal
{
    QList<Row> rows;
    std::optional<double> threshold;
    int comparable = 0;
    bool operator==(const Signal &) const = default;
    QString summary(const QString &name) const;
    static auto jsonMembers()
    {
        return std::tuple(json::member("rows", &Signal::rows), json::member("threshold", &Signal::threshold),
                          json::member("comparable", &Signal::comparable));
    }
};

struct NearMiss
{
    QString a, b, titleA, titleB, songA, songB;
    double melody = 0;
    bool operator==(const NearMiss &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("a", &NearMiss::a), json::member("b", &NearMiss::b),
                          json::member("titleA", &NearMiss::titleA), json::member("titleB", &NearMiss::titleB),
                          json::member("songA", &NearMiss::songA), json::member("songB", &NearMiss::songB),
                          json::member("melody", &NearMiss::melody));
    }
};

struct Report
{
    static constexpr int kVersion = 2;
    int version = kVersion;
    QDateTime date;
    std::optional<QString> waiting;
    int linkedPairs = 0;
    int notTheSamePairs = 0;
    int positives = 0;
    int negatives = 0;
    Signal melody, chords, combined, keyAndTempo, oldRule;
    QList<NearMiss> nearMisses;
    bool operator==(const Report &) const = default;
};

struct Sample
{
    double value = 0;
    bool positive = false;
};

struct Inputs
{
    QHash<QString, ConnectionEngine::Side> sides; // hidden memos included
    QHash<QString, QUuid> songOfMemo;
    std::vector<Suggestions::SongInfo> songInfos;
    QSet<MemoPair> linked;
    QSet<MemoPair> notTheSame;
    QHash<QString, QString> titles;
    QHash<QUuid, QString> songNames;
    bool nearMisses = false; // evaluation builds only
    QDateTime now;
};

const std::vector<double> &thresholds();
Signal signal(const std::vector<Sample> &samples, int positives);
Signal oldRuleSignal(const std::vector<Suggestions::SongInfo> &songs);
Report measure(const Inputs &inputs);
QString summary(const Report &report);

// The run's gate from its report; none, or one still waiting, gives no melody or chord bar
// and combined 0.354; measured bars replace them.
ConnectionGate gateFrom(const std::optional<Report> &report);

QByteArray encode(const Report &report);
std::optional<Report> decode(const QByteArray &bytes);
// fairtest.json and a dated copy in `folder` (made as needed); only the newest
// `keepDated` dated copies stay. The error text on failure.
std::optional<QString> save(const Report &report, const QString &folder, int keepDated = 20);

} // namespace vellory::FairTest
