#pragma once
#include "analysis/stems/stem_file.h"
#include "library/memo.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellory {

// Which memos of a run need which work. Lists keep the order of the memos given.
struct ListenerPlan
{
    QList<Memo> memos;        // the run's memos: those at least 1 second long or of no length
    QList<Memo> unlabelled;   // no kept sound labels (labels pass); the only work for a memo of no length
    QList<Memo> needChapters; // labelled, 300 s or longer, no kept chapters (chapters pass)
    QList<Memo> needQuick;    // no kept estimate from the recording itself (keys and tempos pass)
    QList<Memo> heavy;        // at least one heavy stage planned
    QSet<QString> split;      // to split into voice and music in this run
    QSet<QString> splitDone;  // the current split is stored and usable
    QSet<QString> heard, features, melody, chords, lyrics, takes, bits, junk;
};

// What planning reads of the kept results and of the machine.
struct PlanInputs
{
    QMap<QString, QStringList> labels;
    QSet<QString> chapters;          // memos with kept chapters
    QSet<QString> withOriginal;      // memos whose kept analysis has an estimate from the recording
    StemFile stems;
    QSet<QString> melody, chords, lyrics, takes, features; // memos with a kept entry of that kind
    QMap<QString, qint64> goodBitVersions;                  // memo id to its good-bit record's version
    QMap<QString, bool> junkHeld;    // memo id to whether its junk profile has held seconds
    QMap<QString, QStringList> skips; // memo id to the heavy-listen steps skipped for it
    QSet<QString> noRoomThisRun;      // splits that found no room since launch

    bool stemModelAtHand = false;
    bool hearStemsAgain = false;
    bool hearStems = true; // a stems-heard stage exists to plan
    // Defaults: the stem file's own rules (current model, not failed, not outdated, files present)
    // and a failure of the current model on this system.
    std::function<bool(const Memo &)> splitIsDone;
    std::function<bool(const StemRecord &)> splitFailedHere;
};

// Memos shorter than this are never planned; long ones get chapters.
inline constexpr double kShortestListenSeconds = 1.0;

// Whether a memo is listened to: at least 1 second long, or of no length (none could be
// measured from its file, or its length is 0). The labels' read of such a memo is what tells
// a damaged file (one that does not open, or is empty) from a memo to hear.
bool isListenedTo(const Memo &memo);
// Whether the memo has no length to plan by: none, or 0.
bool lengthUnknown(const Memo &memo);

// The memos of `memos` that are listened to, in order.
QList<Memo> memosToListenTo(const QList<Memo> &memos);

// Works out the plan for a run's memos (already narrowed by memosToListenTo).
ListenerPlan makeListenerPlan(const QList<Memo> &memos, const PlanInputs &in);

// The plan's log line.
QString planLogLine(int keptLabels, const ListenerPlan &plan, int quickWidth, int heavyWidth);

} // namespace vellory
