#pragma once
// The memo timeline's arithmetic, free of widgets: its lanes, the wave's columns, the rows of
// the note flags, chapter blocks and the short text of a note. Lengths in points times the
// interface scale `s`; times in seconds.
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace vellory {

struct Peaks;

inline constexpr int kTimelineNoteRows = 5;

// The strip's fixed height for the wave height a caller asks for: wave + 64 s.
double timelineHeight(double waveHeight, double s);

// The lanes from the top, for the highest note row in use `rows` (0 with none).
struct TimelineLanes
{
    double noteLane = 0;   // height of the note lane (its top is 0)
    double waveTop = 0;    // the wave area's top (= noteLane)
    double wave = 0;       // the wave area's height
    double snippetTop = 0; // the snippet lane (12 s tall)
    double chapterTop = 0; // the chapter lane (28 s tall)
};
TimelineLanes timelineLanes(double waveHeight, int rows, double s);

// The level (0 … 1) of each bar: from ready peaks when given, else from the overview
// values, else none. `n` bars over `span` seconds from `start` of a memo `duration` long.
std::vector<float> timelineColumns(const Peaks *peaks, const std::vector<float> *overview, int n, double start,
                                   double span, double duration);

// The note's text on one line, cut to 24 characters with "…".
QString noteShortText(const QString &text);

// One note as its flag is placed: its shown start and its flag's width with the label.
struct NoteFlagPlace
{
    QUuid id;
    double start = 0;
    double labelWidth = 0;
};
// Note id → row (0 … 4) for the visible notes, taken in order of start; `width` the strip's width.
QHash<QUuid, int> noteRows(QList<NoteFlagPlace> notes, double start, double span, double width, double s);
int highestRow(const QHash<QUuid, int> &rows);

// One chapter block of the chapter lane, or nothing when it is outside the window.
struct ChapterBlockPlace
{
    double x = 0;
    double width = 0;
    bool shaded = false;
};
std::optional<ChapterBlockPlace> chapterBlockPlace(int index, double chapterStart, double chapterEnd, double start,
                                                   double span, double width, double s);
// The split zone in front of chapter `index` (from 1) at x of its start; nothing near the edges.
std::optional<double> chapterSplitZoneX(int index, double x, double width, double s);

// Where a readout tag of `labelWidth` centres for the pointer at `p`, never past `limit`.
double readoutTagCentre(double p, double labelWidth, double limit, double s);

} // namespace vellory
