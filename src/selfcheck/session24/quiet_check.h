#pragma once
// The quiet check: a 330 s recording, loud, then silent, then loud again, is measured, dropped
// on the app and heard; its chapters must call the silence a soft "Quiet" and the loud
// stretches something else, its window scores must be kept and its Heard tags never say
// "Quiet". Chapters put back the old way (a hard "Quiet") are then made again from the kept
// scores, then with the scores taken away by hearing the memo again, and asking once more
// remakes nothing. The memo is taken out quietly at the end. Main thread.
#include "analysis/stems/chapter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <random>
#include <vector>

namespace vellory {

class AppModel;

struct QuietNote
{
    QString text;
    bool holds = false;
};

inline constexpr int kQuietRate = 22050;
inline constexpr qint64 kQuietBufferFrames = 220500; // 10 s
inline constexpr int kQuietBuffers = 33;

// One buffer of the recording: buffers 12 to 20 are exact silence; the others hold a tone on
// 110 Hz or 146.83 Hz (changing every 4 s) at 0.28 with fresh noise of at most 0.01.
std::vector<float> loudQuietLoudBuffer(int buffer, std::mt19937 &noise);
// Writes all 33 buffers as AAC in an M4A file at 22,050 Hz, one channel; false at the
// first thing that fails.
bool writeLoudQuietLoud(const QString &path);

// The chapter in force at `seconds`: the last one starting at or before it.
std::optional<Chapter> chapterInForce(const QList<Chapter> &chapters, double seconds);
// "Quiet" from 0 s and "Guitar" from 300 s, neither soft: chapters as saved before.
QList<Chapter> quietOldWayChapters();

// The recording's silence flags (none: no measure) over its two loud stretches and its silence.
QuietNote quietRecordingNote(const std::optional<std::vector<bool>> &flags);
QuietNote quietHeardNote(bool heard, const QList<Chapter> &chapters);
QuietNote quietScoresNote(qsizetype keptWindows);
QuietNote quietTagsNote(const QStringList &tags);
// Made again from the kept scores: the same chapters, one from scores and none heard again.
QuietNote quietFromScoresNote(const QList<Chapter> &now, const QList<Chapter> &firstHeard, long fromScoresRise,
                              long heardAgainRise);
// Heard again with no scores kept: the same chapters, one heard again, the scores kept again.
QuietNote quietHeardAgainNote(double seconds, const QList<Chapter> &now, const QList<Chapter> &firstHeard,
                              long heardAgainRise, bool scoresKeptAgain);
QuietNote quietAskedAgainNote(bool remaking, bool countersMoved);

// The check; reports "Quiet test". A recording that can't be made: one line, false.
// Without the real Listener: false with no line.
QCoro::Task<bool> session24QuietTest(AppModel &app);

} // namespace vellory
