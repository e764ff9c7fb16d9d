/*
 * Joins the pieces into one signal, reduces it to the largest sample-to-sample step in each
 * 48-sample window, and compares each large step with those in the windows around it. Steps near
 * an event become clicks when they stand out by more than a factor of two, and are then sorted
 * into cuts and steps inside sound; steps elsewhere only raise the worst ratios. The range maxima
 * are prepared once per signal, so judging a step against its surroundings stays cheap. The
 * matcher at the end is separate: it slides a short piece along a signal and reports the best
 * correlation.
 */
#include "devtools/diagnostics/click_finder.h"

#include <algorithm>
#include <cmath>

namespace vellory::ClickFinder {
namespace {

// At 48 kHz a window is 1 ms and the quiet run is capped at 40 ms. The sizes are in samples and do
// not follow the sample rate given to `find`.
constexpr int kWindow = 48;
constexpr int kSpan = 50;
constexpr int kQuietRun = 1920;
constexpr float kQuiet = 0.0005f;

bool isQuiet(float x) { return std::fabs(x) < kQuiet; }

// Absent peaks (a range past the end) read as silence.
float peakOr0(qsizetype lower, qsizetype upper, const std::vector<float> &x)
{
    return peakMagnitude(lower, upper, x).value_or(0.0f);
}

QString clickLine(bool cut, double time, qsizetype position, double ratio, int quietBefore, int quietAfter,
                  const std::vector<double> &events, const QStringList &names, const std::vector<float> &x)
{
    // The latest event up to 30 ms after the step is named, so the printed time can be negative: a
    // step at 1.00 s with an event at 1.02 s gives -20 ms. With no such event it prints 0 ms and
    // "event".
    std::optional<size_t> latest;
    for (size_t e = 0; e < events.size(); ++e) {
        if (events[e] <= time + 0.03 && (!latest || events[e] > events[*latest]))
            latest = e;
    }
    const qint64 ms = latest ? qint64((time - events[*latest]) * 1000.0) : 0;
    const QString name = latest && qsizetype(*latest) < names.size() ? names[qsizetype(*latest)] : QStringLiteral("event");
    QStringList samples;
    const qsizetype n = qsizetype(x.size());
    for (qsizetype j = std::max<qsizetype>(position - 6, 0); j <= std::min(position + 6, n - 1); ++j)
        samples << QString::asprintf("%.3f", double(x[size_t(j)]));
    return QStringLiteral("%1%2 ms after a %3, ratio %4, quiet %5 ms before and %6 ms after: [%7]")
        .arg(cut ? QStringLiteral("CUT ") : QString())
        .arg(ms)
        .arg(name)
        .arg(QString::asprintf("%.1f", ratio))
        .arg(quietBefore / 48)
        .arg(quietAfter / 48)
        .arg(samples.join(QLatin1Char(' ')));
}

// The largest step over ranges of up to 49 windows (the 50 on one side less the neighbour),
// each in constant time: maxima from each block's start and from its end, blocks of 49.
class StepRanges
{
public:
    // A range no longer than a block touches at most two neighbouring blocks, which is what lets
    // `max` join one tail and one head. A longer range could skip a whole block in between.
    static constexpr qsizetype kBlock = kSpan - 1;

    explicit StepRanges(const std::vector<float> &step) : m_step(step), m_fromStart(step.size()), m_toEnd(step.size())
    {
        const qsizetype n = qsizetype(step.size());
        // Window 100 lies in the block that starts at 98, so its entry holds the maximum of
        // windows 98 to 100.
        for (qsizetype i = 0; i < n; ++i)
            m_fromStart[size_t(i)] = i % kBlock == 0 ? step[size_t(i)] : std::max(m_fromStart[size_t(i - 1)], step[size_t(i)]);
        for (qsizetype i = n - 1; i >= 0; --i)
            m_toEnd[size_t(i)] = (i % kBlock == kBlock - 1 || i == n - 1) ? step[size_t(i)]
                                                                          : std::max(m_toEnd[size_t(i + 1)], step[size_t(i)]);
    }

    // The largest step from window `a` to `b`, clamped into the windows; 0 for none.
    float max(qsizetype a, qsizetype b) const
    {
        a = std::max<qsizetype>(a, 0);
        b = std::min<qsizetype>(b, qsizetype(m_step.size()) - 1);
        if (a > b)
            return 0;
        if (a / kBlock != b / kBlock)
            return std::max(m_toEnd[size_t(a)], m_fromStart[size_t(b)]);
        if (a % kBlock == 0)
            return m_fromStart[size_t(b)];
        float best = 0;
        // Reached when the last window cuts a range short inside one block; a full range of 49
        // either crosses a border or starts on one.
        for (qsizetype k = a; k <= b; ++k)
            best = std::max(best, m_step[size_t(k)]);
        return best;
    }

private:
    // Held by reference, so the vector must outlive this object and keep its values.
    const std::vector<float> &m_step;
    std::vector<float> m_fromStart;
    std::vector<float> m_toEnd;
};

} // namespace

std::optional<float> peakMagnitude(qsizetype lower, qsizetype upper, const std::vector<float> &samples)
{
    const qsizetype n = qsizetype(samples.size());
    if (n == 0)
        return std::nullopt;
    // With 100 samples, a range of -60 to -12 therefore reads sample 0, while 112 to 160 gives
    // none.
    upper = std::clamp<qsizetype>(upper, 0, n - 1);
    lower = std::max<qsizetype>(lower, 0);
    if (lower > upper)
        return std::nullopt;
    float peak = 0;
    for (qsizetype j = lower; j <= upper; ++j)
        peak = std::max(peak, std::fabs(samples[size_t(j)]));
    return peak;
}

Found find(const std::vector<Piece> &pieces, const std::vector<double> &events, const QStringList &names,
           double sampleRate, float threshold)
{
    Found found;
    found.events = int(events.size());
    std::vector<float> x;
    size_t total = 0;
    for (const Piece &piece : pieces)
        total += piece.second.size();
    // Also covers an empty list of pieces, which `pieces.front()` below could not take.
    if (total < 4801)
        return found;
    x.reserve(total);
    for (const Piece &piece : pieces)
        x.insert(x.end(), piece.second.begin(), piece.second.end());
    const double start = pieces.front().first;
    const qsizetype n = qsizetype(x.size());
    // Samples after the last full window are not searched for steps, though they still count for
    // the peaks and quiet runs.
    const qsizetype windows = n / kWindow;

    std::vector<float> step(size_t(windows), 0.0f);
    std::vector<qsizetype> where(size_t(windows), 0);
    for (qsizetype w = 0; w < windows; ++w) {
        const qsizetype first = w * kWindow;
        where[size_t(w)] = first;
        float best = 0;
        // Sample 0 has nothing before it. In later windows the first comparison reaches back into
        // the window before, so a step on the border is not missed.
        for (qsizetype j = std::max<qsizetype>(first, 1); j < first + kWindow; ++j) {
            const float d = std::fabs(x[size_t(j)] - x[size_t(j - 1)]);
            if (d > best) {
                best = d;
                where[size_t(w)] = j;
            }
        }
        step[size_t(w)] = best;
    }

    const StepRanges ranges(step);
    // Floor for the divisor, so silence around a step cannot divide by zero. At a threshold of
    // 0.004, a step of 0.01 in silence has ratio 0.01 / 0.002 = 5.
    const float half = threshold * 0.5f;
    for (qsizetype f = 0; f < windows; ++f) {
        const float s = step[size_t(f)];
        if (!(s > threshold))
            continue;
        // The windows right beside this one are left out, so a disturbance that spills over a
        // border does not hide itself.
        const float before = ranges.max(f - kSpan, f - 2);
        const float after = ranges.max(f + 2, f + kSpan);
        const float around = std::max(before, after);
        const double ratio = double(s / std::max(around, half));
        const qsizetype position = where[size_t(f)];
        const double time = start + double(position) / sampleRate;
        // An event at 0.5 s claims steps from 0.47 s to 0.62 s.
        const bool nearEvent = std::any_of(events.cbegin(), events.cend(),
                                           [time](double e) { return e - 0.03 <= time && time <= e + 0.12; });
        if (!nearEvent) {
            found.worstElsewhere = std::max(found.worstElsewhere, ratio);
            // Measured against the calmer side, so a sound that stops dead scores high. With a
            // step of 0.1, 0.05 before it and silence after, the ratio is 2 but the one-sided
            // ratio is 50 at a threshold of 0.004.
            const double oneSided = double(s / std::max(std::min(before, after), half));
            found.worstOneSided = std::max(found.worstOneSided, oneSided);
            continue;
        }
        found.worstAtEvents = std::max(found.worstAtEvents, ratio);

        int quietBefore = 0;
        // The step lies between `position - 1` and `position`; both counts leave those two samples
        // out.
        for (qsizetype j = position - 2; j > 0 && quietBefore < kQuietRun && isQuiet(x[size_t(j)]); --j)
            ++quietBefore;
        int quietAfter = 0;
        for (qsizetype j = position + 1; j < n && quietAfter < kQuietRun && isQuiet(x[size_t(j)]); ++j)
            ++quietAfter;
        const float nearPeak = peakOr0(position - 8, position + 8, x);

        bool cut = true;
        // Half a millisecond of quiet at 48 kHz on either side makes it a cut outright. Otherwise
        // the sound 12 to 60 samples away decides.
        if (quietBefore < 24 && quietAfter < 24) {
            const float sideBefore = peakOr0(position - 60, position - 12, x);
            // A step in the last 12 samples has no side after: it reads as silence, a cut.
            const float sideAfter = position + 12 <= n - 1 ? peakOr0(position + 12, position + 60, x) : 0.0f;
            // Both sides must reach a seventh of the peak at the step. With 0.35 at the step and
            // 0.06 on the weaker side it counts as in sound, since 0.06 is above 0.05.
            const bool inSound = std::min(sideBefore, sideAfter) >= nearPeak / 7.0f;
            // Recorded before the ratio test, so ratios of 2 or less show here too.
            if (inSound)
                found.worstInSound = std::max(found.worstInSound, ratio);
            if (ratio <= 2.0)
                continue;
            ++found.clicks;
            if (inSound) {
                cut = false;
                // Keeps 33 samples centred on the step. Too near an end nothing is kept, but the
                // click is still counted.
                if (position >= 16 && position + 16 < n)
                    found.inSound.emplace_back(x.begin() + (position - 16), x.begin() + (position + 17));
            } else {
                ++found.cuts;
            }
        } else {
            if (ratio <= 2.0)
                continue;
            ++found.clicks;
            ++found.cuts;
        }
        // Six descriptions at most; the counts go on.
        if (found.shapes.size() < 6)
            found.shapes << clickLine(cut, time, position, ratio, quietBefore, quietAfter, events, names, x);
    }
    return found;
}

bool examples()
{
    const auto signal = [](bool fade) {
        std::vector<float> x(48000);
        for (int j = 0; j < 48000; ++j) {
            const float sine = float(0.4 * std::sin(j * 2.0 * M_PI * 220.0 / 48000.0));
            double gain = 1.0;
            // Sample 24011 is just after the event at 0.5 s, away from the sine's zero crossing.
            // The cut drops by about 0.11 where the sine itself steps by at most about 0.0115, a
            // ratio near 10.
            if (j >= 24011)
                gain = fade ? std::max(1.0 - (j - 24011) / 240.0, 0.0) : 0.0;
            x[size_t(j)] = float(gain * sine);
        }
        return x;
    };
    const Found cut = find({{0.0, signal(false)}}, {0.5}, {}, 48000, 0.004f);
    const Found fade = find({{0.0, signal(true)}}, {0.5}, {}, 48000, 0.004f);
    return cut.clicks >= 1 && cut.cuts >= 1 && fade.clicks == 0 && fade.cuts == 0 && fade.worstAtEvents < 2;
}

// Correlation normalised by both energies, so loudness does not matter: the piece at half volume
// still scores about 1. The best starts at 0, so a signal that matches only upside down scores 0.
double bestMatch(const std::vector<float> &piece, const std::vector<float> &signal)
{
    const size_t m = piece.size();
    const size_t length = signal.size();
    if (m <= 4 || m >= length)
        return 0;
    float pieceEnergy = 0;
    for (float v : piece)
        pieceEnergy += v * v;
    if (!(pieceEnergy > 0))
        return 0;
    float windowEnergy = 0;
    for (size_t j = 0; j < m; ++j)
        windowEnergy += signal[j] * signal[j];
    float best = 0;
    for (size_t i = 0; i + m <= length; ++i) {
        // The window's energy is carried along by adding the sample that enters and taking off the
        // one that leaves.
        if (i > 0) {
            windowEnergy += signal[i + m - 1] * signal[i + m - 1];
            windowEnergy -= signal[i - 1] * signal[i - 1];
        }
        // Near-silent windows are passed over, as dividing by their tiny energy would turn
        // rounding error into a match.
        if (!(windowEnergy > 0.0001f * pieceEnergy))
            continue;
        float dot = 0;
        for (size_t j = 0; j < m; ++j)
            dot += piece[j] * signal[i + j];
        const float correlation = dot / std::sqrt(std::max(windowEnergy, 1e-12f) * pieceEnergy);
        best = std::max(best, correlation);
    }
    return double(best);
}

} // namespace vellory::ClickFinder
