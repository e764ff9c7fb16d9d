/*
 * Turns the measurements gathered by the timeline check into report sentences and pass or fail
 * verdicts, and makes the title, length and chapters its recording starts from. Everything works
 * from its arguments alone and keeps no state, so calls can come in any order. The note builders
 * take a filled-in struct and return text and verdict together, while the drag functions split
 * that work, with the line and the verdict sharing one length calculation. Measurements that may
 * be missing travel as optionals and are printed as words or fail the verdict.
 */
#include "selfcheck/session24-memo/timeline/timeline_notes.h"

#include "app/wording.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }

QString secondsText(double value) { return twoDecimals(value) + QStringLiteral(" s"); }

QString timelineRecordingTitle(qint64 stamp) { return QStringLiteral("Half hour %1").arg(stamp % 1000); }

// For a stamp of 1234 the remainder is 70, giving 1807.0 s; non-negative stamps stay between 1800
// and 1809.6 s.
double timelineNominalSeconds(qint64 stamp) { return 1800 + double(stamp % 97) / 10; }

QList<Chapter> timelineChapters(double nominal)
{
    static const double steps[] = {240, 20, 180, 2, 90, 30};
    static const char *const labels[] = {"Guitar and beat", "Talking", "Keys and vocals", "Guitar"};
    QList<Chapter> chapters;
    double start = 0;
    // For the nominal lengths above this gives 19 chapters, the last at 1686 s, because the next
    // start, 1926, is past the limit. The first four start at 0, 240, 260 and 440 s, so the 2 s
    // chapter is the fourth. A nominal of 60 s or less gives an empty list.
    for (int i = 0; start < nominal - 60; ++i) {
        Chapter chapter;
        chapter.start = start;
        chapter.label = QString::fromLatin1(labels[i % 4]);
        chapters << chapter;
        start += steps[i % 6];
    }
    return chapters;
}

TimelineNote timelinePeaksNote(const TimelinePeaksSeen &seen)
{
    const QString built = seen.buildSeconds ? secondsText(*seen.buildSeconds) : QStringLiteral("no time (already kept)");
    TimelineNote note;
    note.text = QStringLiteral("a %1 minute memo: its peaks are kept at %2 levels of detail (%3 values at the finest, "
                               "%4 KB on disk), built in %5; the %6 bars of one frame take %7 ms to work out on "
                               "average and %8 ms at worst, at every zoom from the whole memo to 5 seconds (a frame "
                               "at 60 a second has 16.7 ms)")
                    .arg(qint64(seen.length / 60))
                    .arg(seen.levels)
                    .arg(seen.finest)
                    .arg(seen.fileBytes / 1024)
                    .arg(built)
                    .arg(seen.bars)
                    .arg(QString::asprintf("%.3f", seen.meanMs), QString::asprintf("%.3f", seen.worstMs));
    // The product is cut to a whole number: 1800 s needs at least 358,200 values in the finest
    // level. The build time is reported but not judged.
    note.holds = seen.levels >= 5 && seen.finest >= qint64(seen.length * 199) && seen.worstMs < 4.0 &&
                 seen.fileBytes > 0;
    return note;
}

TimelineNote timelineZoomNote(const TimelineZoomSeen &seen)
{
    // A view already at the floor leaves nothing to zoom, so the text reports zero scrolls and
    // drift and the verdict fails.
    const bool already = seen.spanBefore <= kTimelineZoomFloor;
    const int scrolls = already ? 0 : seen.scrolls;
    const double drift = already ? 0 : seen.drift;
    TimelineNote note;
    note.text = QStringLiteral("Ctrl with scroll zooms in about the pointer: %1 scrolls take it from the whole memo to "
                               "%2 s across, and the moment under the pointer (%3) never moves more than %4 points")
                    .arg(scrolls)
                    .arg(twoDecimals(seen.span), clockText(seen.anchor), twoDecimals(drift));
    // The counter must rise by exactly the scrolls posted, so a lost or doubled one fails even
    // when the span ends at 5 s.
    note.holds = !already && std::abs(seen.span - 5) <= 0.001 && drift < 1 &&
                 seen.countAfter == seen.countBefore + scrolls && scrolls >= 4;
    return note;
}

double timelineDragSeconds(const TimelineDragSeen &seen)
{
    // At 22050 Hz mono this is 66,150 bytes a second, so a file of 330,794 bytes is 5 s long. The
    // floor of 1 avoids dividing by zero when rate or channels were left at 0.
    const double perSecond = std::max(1, seen.rate * seen.channels * 3);
    return double(seen.bytes - 44) / perSecond;
}

QString timelineDragLine(const TimelineDragSeen &seen)
{
    return QStringLiteral("%1 s: %2, %3 Hz, %4 channel, %5 s long, ready in %6 ms")
        .arg(qint64(seen.to - seen.from))
        .arg(seen.fileName)
        .arg(seen.rate)
        .arg(seen.channels)
        .arg(QString::asprintf("%.2f", timelineDragSeconds(seen)))
        .arg(qint64(seen.took * 1000));
}

bool timelineDragGood(const TimelineDragSeen &seen)
{
    // The name is only tested for the stretch starting at exactly 30 s; others pass on format,
    // length and time alone.
    const bool named = seen.from != 30 || seen.fileName.endsWith(QLatin1String("_0m30_0m35.wav"));
    return seen.rate == 22050 && seen.channels == 1 && seen.bits == 24 &&
           std::abs(timelineDragSeconds(seen) - (seen.to - seen.from)) <= 0.05 && seen.took < 0.3 && named;
}

} // namespace vellory

namespace vellory {

std::optional<double> markerOffset(const std::optional<QRectF> &mark, double waveX, double allowance)
{
    if (!mark)
        return std::nullopt;
    // A left edge at 102.5 with the waveform at 100 and an allowance of 2 gives 0.5; negative
    // means too far left.
    return mark->left() - (waveX + allowance);
}

QString offsetText(const std::optional<double> &offset)
{
    return offset ? QString::asprintf("%.1f", *offset) : QStringLiteral("missing");
}

bool markersOnTheAxis(const std::optional<double> &block, const std::optional<double> &flag,
                      const std::optional<double> &band, const std::optional<double> &diamond)
{
    for (const std::optional<double> &offset : {block, flag, band, diamond})
        if (!offset || std::abs(*offset) > 1)
            return false;
    return true;
}

TimelineNote timelineNamesNote(const TimelineNamesSeen &seen)
{
    // An empty list has no smallest element to read, so it counts as 0 wide.
    const double narrowest =
        seen.blockWidths.isEmpty() ? 0 : *std::min_element(seen.blockWidths.cbegin(), seen.blockWidths.cend());
    const double least = 6 * seen.scale;
    TimelineNote note;
    // The second value is printed negated: "true" means the 20 second name is hidden, as wanted.
    note.text = QStringLiteral("with the whole memo showing: the 4 minute chapter shows its name (%1), the 20 second "
                               "one is too narrow to (%2), and the 2 second one is still %3 points wide (the "
                               "narrowest of %4 blocks is %5)")
                    .arg(seen.firstNamed ? QStringLiteral("true") : QStringLiteral("false"),
                         !seen.secondNamed ? QStringLiteral("true") : QStringLiteral("false"),
                         offsetText(seen.shortBlockWidth))
                    .arg(seen.blockWidths.size())
                    .arg(QString::asprintf("%.1f", narrowest));
    note.holds = seen.firstNamed && !seen.secondNamed && seen.shortBlockWidth.value_or(0) >= least &&
                 narrowest >= least && seen.blockWidths.size() == seen.chapterCount;
    return note;
}

bool hoverLabelHolds(bool found, qint64 ms, bool pointerOverWave)
{
    // The time limit counts only when the label was found with the pointer off the waveform; with
    // the pointer over it, a late or absent label is accepted.
    return found ? (ms <= 100 || pointerOverWave) : pointerOverWave;
}

} // namespace vellory

namespace vellory {

std::optional<Chapter> chapterNear(const QList<Chapter> &chapters, double at)
{
    // List order decides, not closeness: with starts at 264.6 and 265, asking for 265 returns the
    // first.
    for (const Chapter &chapter : chapters)
        if (std::abs(chapter.start - at) <= 0.5)
            return chapter;
    return std::nullopt;
}

QList<Chapter> chaptersNotIn(const QList<Chapter> &cut, const QList<Chapter> &before)
{
    QList<Chapter> fresh;
    for (const Chapter &chapter : cut)
        if (!before.contains(chapter))
            fresh << chapter;
    return fresh;
}

bool splitAtBothEnds(const QList<Chapter> &cut, const QList<Chapter> &before, const QList<Chapter> &afterUndo,
                     double from, double to)
{
    const auto startsAt = [&cut](double t) {
        // Exact equality, so the ends passed in must be the very values the split stored; a
        // rounded time fails.
        return std::any_of(cut.cbegin(), cut.cend(), [t](const Chapter &c) { return c.start == t; });
    };
    return cut.size() == before.size() + 2 && startsAt(from) && startsAt(to) && afterUndo == before;
}

} // namespace vellory
