/*
 * Works out where things lie on the timeline strip, from times and sizes alone, without painting
 * or keeping state. A time t lies at (t - start) / span * width, so the span must be above zero.
 * The factor s scales the lane heights and gaps.
 */
#include "ui/timeline/timeline_geometry.h"

#include "playback/peaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {

double timelineHeight(double waveHeight, double s) { return waveHeight + 64 * s; }

TimelineLanes timelineLanes(double waveHeight, int rows, double s)
{
    TimelineLanes lanes;
    // Extra note rows take their height from the wave, so the lanes below stay put: at height 100
    // and scale 1, two rows give a note lane of 48 and a wave of 70, and the chapters begin at 136
    // as with none. Only once the wave is down to its least height of 40 do they move.
    lanes.noteLane = 18 * s + 15 * s * rows;
    lanes.waveTop = lanes.noteLane;
    lanes.wave = std::max(40 * s, waveHeight - 15 * s * rows);
    lanes.snippetTop = lanes.noteLane + lanes.wave;
    lanes.chapterTop = lanes.noteLane + lanes.wave + 18 * s;
    return lanes;
}

std::vector<float> timelineColumns(const Peaks *peaks, const std::vector<float> *overview, int n, double start,
                                   double span, double duration)
{
    if (n <= 0)
        return {};
    if (peaks)
        return peaks->columns(n, start, span);
    if (!overview || overview->empty() || !(duration > 0))
        return {};
    const auto count = qsizetype(overview->size());
    std::vector<float> out(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const auto a = qsizetype((double(i) / n * span + start) / duration * double(count));
        const auto b = qsizetype((double(i + 1) / n * span + start) / duration * double(count));
        if (a >= count)
            continue;
        const qsizetype from = std::max<qsizetype>(a, 0);
        // Takes at least one value, even when zoomed in so far that a and b fall on the same one.
        // Columns past the end of the memo stay 0.
        const qsizetype to = std::min(count, std::max(b, a + 1));
        float best = 0;
        for (qsizetype k = from; k < to; ++k)
            best = std::max(best, (*overview)[size_t(k)]);
        out[size_t(i)] = best;
    }
    return out;
}

QString noteShortText(const QString &text)
{
    QString one = text;
    // The pair goes first, or it would become two spaces.
    one.replace(QLatin1String("\r\n"), QLatin1String(" "));
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    one.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (one.size() <= 24)
        return one;
    return one.left(24).trimmed() + QStringLiteral("…");
}

QHash<QUuid, int> noteRows(QList<NoteFlagPlace> notes, double start, double span, double width, double s)
{
    std::stable_sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    const double w = std::max(1.0, width);
    double ends[kTimelineNoteRows];
    std::fill(std::begin(ends), std::end(ends), -std::numeric_limits<double>::infinity());
    QHash<QUuid, int> rows;
    for (const NoteFlagPlace &note : notes) {
        const double x = (note.start - start) / span * w;
        // Flags outside the window get no row and are missing from the result.
        if (!(x >= -2 && x <= w + 2))
            continue;
        int row = -1;
        // Takes the first row with a gap of 6 after its last label: at scale 1, with a label
        // ending at 50, a flag at 56 fits and one at 54 tries the next row.
        for (int r = 0; r < kTimelineNoteRows; ++r)
            if (ends[r] + 6 * s <= x) {
                row = r;
                break;
            }
        // With no row free, the label overlaps in the row that ends earliest.
        if (row < 0) {
            row = 0;
            for (int r = 1; r < kTimelineNoteRows; ++r)
                if (ends[r] < ends[row])
                    row = r;
        }
        ends[row] = x + note.labelWidth;
        rows.insert(note.id, row);
    }
    return rows;
}

int highestRow(const QHash<QUuid, int> &rows)
{
    int high = 0;
    for (int row : rows)
        high = std::max(high, row);
    return high;
}

std::optional<ChapterBlockPlace> chapterBlockPlace(int index, double chapterStart, double chapterEnd, double start,
                                                   double span, double width, double s)
{
    const double xEnd = (chapterEnd - start) / span * width;
    const double xs = (chapterStart - start) / span * width;
    if (xEnd <= 0 || xs >= width)
        return std::nullopt;
    const double x0 = xs >= 0 ? xs : 0;
    const double x1 = std::min(xEnd - 3 * s, width);
    ChapterBlockPlace place;
    // A sliver keeps a width of 6 and is pushed back inside: at width 400 and scale 1, a block
    // from 398 to 500 lies at 394.
    place.width = std::max(6 * s, x1 - x0);
    place.x = std::min(width - place.width, x0);
    place.shaded = index % 2 == 0;
    return place;
}

std::optional<double> chapterSplitZoneX(int index, double x, double width, double s)
{
    if (index < 1 || !(x > 4 * s && x < width - 4 * s))
        return std::nullopt;
    return x - 6 * s;
}

double readoutTagCentre(double p, double labelWidth, double limit, double s)
{
    // The tag goes left of p if it fits, else right: at scale 1 a label of 60 is centred on 56 for
    // p = 100, and on 94 for p = 50 if the limit allows.
    if (p - 14 * s - labelWidth >= 0)
        return p - 14 * s - labelWidth / 2;
    return std::min(limit - labelWidth / 2, p + 14 * s + labelWidth / 2);
}

} // namespace vellory
