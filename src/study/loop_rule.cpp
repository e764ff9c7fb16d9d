/*
 * Works out the start and end, in seconds, of the stretch to loop. loopAround tries the chapters,
 * then the lines, then the playhead itself, and returns at the first match; stretchLoop limits a
 * stretch it is given. In both, the minimum length is applied last, so it wins over the end cap.
 */
#include "study/loop_rule.h"

#include <algorithm>

namespace vellory {

namespace {
constexpr double kShortest = 0.3;
constexpr double kEndMargin = 0.05;
constexpr double kDefaultLoop = 8;
constexpr double kLineLead = 0.15;
constexpr double kWordlessLine = 4;
} // namespace

TimeRange loopAround(double now, std::optional<double> duration, const QList<Chapter> &chapters,
                     const QList<HeardLine> &lines)
{
    const double endCap = duration && *duration > 0.001 ? std::max(0.0, *duration - kEndMargin) : 0;

    // Scanning backwards finds the last chapter starting at or before the playhead, provided the
    // starts ascend.
    for (qsizetype i = chapters.size() - 1; i >= 0; --i) {
        const double c = chapters[i].start;
        if (c > now)
            continue;
        const double next = i + 1 < chapters.size() ? chapters[i + 1].start : endCap;
        return {c, std::max(c + kShortest, std::min(endCap, next))};
    }

    const double u = now + kLineLead;
    const auto firstStart = [](const HeardLine &line) { return line.words.isEmpty() ? 0.0 : line.words.first().start; };
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const HeardLine &line = lines[i];
        if (firstStart(line) > u)
            continue;
        double end = 0;
        if (i + 1 < lines.size())
            end = firstStart(lines[i + 1]);
        else
            end = line.words.isEmpty() ? now + kWordlessLine + kShortest : line.words.last().end + kShortest;
        const double s = firstStart(line);
        return {s, std::max(s + kShortest, std::min(endCap, end))};
    }

    // Near the end the start moves back to leave room: duration 10 and now 9.9 give endCap 9.95,
    // start 9.65 and end 9.95.
    const double s = std::min(now, std::max(0.0, endCap - kShortest));
    return {s, std::max(s + kShortest, std::min(endCap, s + kDefaultLoop))};
}

TimeRange stretchLoop(double from, double to, std::optional<double> duration)
{
    const double d = duration.value_or(to);
    return {from, std::max(from + kShortest, std::min(to, std::max(0.0, d - kEndMargin)))};
}

} // namespace vellory
