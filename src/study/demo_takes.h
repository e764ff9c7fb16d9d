#pragma once
// The take search: which parts a song has, the best take of each and the stretch to use, and
// the order they play in. Works on what the app already knows of the song's memos, gathered
// by the app model into DemoSongFacts; keeps nothing and writes nothing. Pure; main thread.
#include "analysis/listening/best_take_file.h"
#include "analysis/listening/good_bit_finder.h"
#include "study/demo_records.h"
#include "study/marks_file.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

struct DemoSongFacts
{
    struct MemoFacts
    {
        QString id;
        QDateTime date;
        std::optional<double> duration;
        bool inLibrary = true;                // still among the library's memos
        QStringList parts;                    // by name ("Other takes" gives none)
        std::optional<QString> guessedPart;   // asked only for memos without parts by name
        bool analysed = false;
        std::optional<QString> key;           // "A minor"
        std::optional<int> bpm;
        std::optional<TakeMeasure> measure;
        std::vector<GoodBit> goodBits;
        std::optional<std::vector<float>> waveform; // the overview, in memory or cached
    };
    QList<MemoFacts> memos;         // the song's memos, oldest first
    QList<Snippet> snippets;        // the song's snippets in shelf order
    QMap<QString, QString> picks;   // part name -> the memo picked as its best take
};

using DemoTakePlan = QList<std::pair<QString, DemoTake>>;

namespace DemoTakes {

// Parts by name: the memos' part names and the parts of the user's own snippets.
QSet<QString> parts(const DemoSongFacts &song);
// Guessed part -> memos with that guess, oldest first.
QMap<QString, QStringList> guessedParts(const DemoSongFacts &song);
// The most common key and tempo of the song's memos.
std::pair<std::optional<QString>, std::optional<int>> keyAndTempo(const DemoSongFacts &song);
// The part's takes, one per candidate memo still in the library, best first.
QList<DemoTake> takes(const QString &part, const DemoSongFacts &song);
// Fitting, then picked, then the higher score, then the newer recording.
bool comesFirst(const DemoTake &a, const DemoTake &b, const DemoSongFacts &song);
// The memo's loud stretch from its overview, padded by 0.1 s; the whole memo when there is
// no overview or the stretch would be shorter than a second.
std::pair<double, double> audibleRange(std::optional<double> duration, const std::optional<std::vector<float>> &waveform);
// The plan in play order; nothing when fewer than two parts have a take.
std::optional<DemoTakePlan> plan(const DemoSongFacts &song);

} // namespace DemoTakes

} // namespace vellory
