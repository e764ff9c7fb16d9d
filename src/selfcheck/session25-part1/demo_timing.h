#pragma once
// The demo timing run: "Find my best takes" and "Build a demo" timed on the three songs with
// the most memos, one plain note each, then each song's marks put back in one undo step.
// A measuring run: it judges nothing, so the driver writes its claim as skipped. Main thread.
#include "study/marks_file.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Song;

// The reason the driver gives for the run's claim.
inline constexpr char kMeasuringRun[] = "a measuring run: nothing is judged";

// The three songs with the most memos, most first; ties keep the given order.
QList<Song> demoTimingSongs(const QList<Song> &songs, const QList<qsizetype> &memoCounts);

// What one timed song left: its note's values.
struct DemoTimingFigures
{
    qsizetype memoCount = 0;
    double foundSeconds = 0;
    QList<Snippet> takes;               // on the shelf after the finder, in shelf order
    std::optional<double> demoSeconds;  // none: no build, or no new demo
    std::optional<QString> message;     // the builds model's message for the song
};
// "<n> memos: found in 1.2 s, 2 takes on the shelf ["Verse 8 s", "part 4 s"]; Build a demo
// joined them into 12 s; it said "…"".
QString demoTimingNote(const DemoTimingFigures &figures);

// The song's marks as before the run: the demos made for it during the run and the takes the
// finder shelved taken out, its snippet order entry as it was (none: no entry).
MarksFile demoTimingPutBack(MarksFile file, const QUuid &songID, const QSet<QUuid> &demosBefore,
                            const QSet<QUuid> &shelfBefore, const QList<Snippet> &takes,
                            const std::optional<QList<QUuid>> &orderBefore);

// The run with its "Demo timing" report; always true.
QCoro::Task<bool> session25DemoTiming(AppModel &app);

} // namespace vellory
