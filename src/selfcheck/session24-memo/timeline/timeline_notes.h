#pragma once
// The timeline check's pure pieces: its recording's name and length from the run's stamp,
// the chapters it gives the memo, and its claims' texts and verdicts. Any thread.
#include "analysis/stems/chapter.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QString>
#include <optional>

namespace vellory {

struct TimelineNote
{
    QString text;
    bool holds = false;
};

QString twoDecimals(double value);
// twoDecimals + " s".
QString secondsText(double value);

// "Half hour " + the stamp modulo 1000.
QString timelineRecordingTitle(qint64 stamp);
// 1,800 s + (stamp modulo 97) tenths.
double timelineNominalSeconds(qint64 stamp);
// From 0 s while below `nominal` − 60 s, stepping by 240, 20, 180, 2, 90, 30 s in turn, the
// labels cycling "Guitar and beat", "Talking", "Keys and vocals", "Guitar"; none soft.
QList<Chapter> timelineChapters(double nominal);

// The peaks of a memo of `length` seconds and what working out one frame's bars cost.
struct TimelinePeaksSeen
{
    double length = 0;
    int levels = 0;
    qint64 finest = 0;   // values in the finest level
    qint64 fileBytes = 0;
    std::optional<double> buildSeconds;
    int bars = 0;
    double meanMs = 0, worstMs = 0;
};
TimelineNote timelinePeaksNote(const TimelinePeaksSeen &seen);

// Ctrl and the wheel, in: `scrolls` posted from a span that was `spanBefore`.
struct TimelineZoomSeen
{
    double spanBefore = 0;
    int scrolls = 0;
    double span = 0;
    double anchor = 0;
    double drift = 0;
    qint64 countBefore = 0, countAfter = 0;
};
// Above this span the check goes on scrolling (at most 120 times).
inline constexpr double kTimelineZoomFloor = 5.0001;
inline constexpr int kTimelineMostScrolls = 120;
TimelineNote timelineZoomNote(const TimelineZoomSeen &seen);

// One stretch dragged out: what its render gave and what the receiver's copy left.
struct TimelineDragSeen
{
    double from = 0, to = 0;
    QString fileName; // the render's file name
    int rate = 0, channels = 0, bits = 0;
    qint64 bytes = 0;
    double took = 0;
};
// The length the bytes after a 44-byte header make at 24 bits.
double timelineDragSeconds(const TimelineDragSeen &seen);
// "5 s: name.wav, 22050 Hz, 1 channel, 5.00 s long, ready in 123 ms"
QString timelineDragLine(const TimelineDragSeen &seen);
// The recording's own rate and channels, 24 bits, within 0.05 s of the stretch, under 0.3 s;
// the stretch from 30 s also named "…_0m30_0m35.wav".
bool timelineDragGood(const TimelineDragSeen &seen);

} // namespace vellory

namespace vellory {

// How far a marker's left edge sits from where the waveform puts its time, less its
// allowance; none without the mark.
std::optional<double> markerOffset(const std::optional<QRectF> &mark, double waveX, double allowance);
// "%.1f", or "missing".
QString offsetText(const std::optional<double> &offset);
// All four offsets there, none more than a point from 0.
bool markersOnTheAxis(const std::optional<double> &block, const std::optional<double> &flag,
                      const std::optional<double> &band, const std::optional<double> &diamond);

// With the whole memo showing: chapter 0 named, chapter 1 not, every block (and the 2 s
// one, 0 wide when missing) at least 6 × scale wide, and a block for every chapter.
struct TimelineNamesSeen
{
    bool firstNamed = false;
    bool secondNamed = false;
    std::optional<double> shortBlockWidth;
    QList<double> blockWidths;
    qsizetype chapterCount = 0;
    double scale = 1;
};
TimelineNote timelineNamesNote(const TimelineNamesSeen &seen);

// The narrow chapter's name showed `ms` after pointing (found or not) with the real pointer
// over the waveform or not.
bool hoverLabelHolds(bool found, qint64 ms, bool pointerOverWave);

} // namespace vellory

namespace vellory {

// The first chapter within half a second of `at` (4:25 is 265 s); none when none is.
std::optional<Chapter> chapterNear(const QList<Chapter> &chapters, double at);
// The chapters of `cut` equal to none of `before`, in their order.
QList<Chapter> chaptersNotIn(const QList<Chapter> &cut, const QList<Chapter> &before);
// A split at both ends of a stretch: two chapters more, at exactly `from` and `to`, and the
// list back as before after the undo.
bool splitAtBothEnds(const QList<Chapter> &cut, const QList<Chapter> &before, const QList<Chapter> &afterUndo,
                     double from, double to);

} // namespace vellory
