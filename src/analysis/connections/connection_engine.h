#pragma once
// One memo as the pair comparison sees it, the comparison itself, and the texts a
// connection carries: the chord reason and the date phrase. Pure; any thread.
#include "analysis/features/memo_features.h"
#include "analysis/takes/section_match.h"
#include "analysis/features/musical_key.h"
#include "analysis/features/pitch_note.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellory::ConnectionEngine {

struct Side
{
    QString id;
    QDateTime date;
    std::optional<MusicalKey> key;
    std::optional<int> bpm;
    QSet<QString> labels;
    std::optional<MemoFeatures> features;
    std::optional<std::vector<PitchNote>> melody;
    std::optional<std::vector<int>> chords;
    std::optional<std::vector<SectionMatch::Section>> sections;
    std::optional<QStringList> spoken;
    bool operator==(const Side &) const = default;
};

struct PairScore
{
    double score = 0;
    double melody = 0;
    double chords = 0;
    bool keyAndTempo = false;
    QSet<QString> labels;
    double words = 0;
    bool sameKey = false;
    bool sameTempo = false;
    std::optional<double> momentA;
    std::optional<double> momentB;
    bool operator==(const PairScore &) const = default;
};

// `melodyGate`/`chordsGate`: only their presence matters here. `quick` skips a measure that
// cannot count when no words are shared. In the self-check build the word-order switch lifts
// a near miss whose spoken words share their order.
PairScore compare(const Side &a, const Side &b, std::optional<double> melodyGate, std::optional<double> chordsGate,
                  bool quick);

QStringList chordMoves(const std::vector<int> &chords);
QString chordReason(const std::vector<int> &chords, const std::optional<MusicalKey> &key);

struct DatePhrase
{
    QString when;
    int monthsApart = 0;
    bool operator==(const DatePhrase &) const = default;
};
// In local time: days and months between the two calendar dates.
DatePhrase datePhrase(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

// The built-in connection examples: synthetic melodies and chord loops through extraction
// and comparison. `line` receives the log line's text.
bool examplesHold(QString *line = nullptr);

} // namespace vellory::ConnectionEngine
