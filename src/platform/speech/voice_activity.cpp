#include "platform/speech/voice_activity.h"

#include <algorithm>
#include <cmath>

namespace vellory::speech::VoiceActivity {

namespace {

constexpr double kFrameSeconds = 0.02;
constexpr double kHopSeconds = 0.01;
constexpr double kJoinGapSeconds = 0.5;   // pauses shorter than this stay inside an utterance
constexpr double kMinVoicedSeconds = 0.1; // less than this is a click or a breath
constexpr double kContextSeconds = 0.25;  // kept either side: soft consonants sit under the threshold
constexpr double kAbsoluteFloorDb = -65;

struct FrameRun
{
    size_t first = 0; // frame indexes, [first, last]
    size_t last = 0;
    size_t voiced = 0;
};

// The level in dB of one frame's samples.
double frameLevel(const float *samples, size_t count)
{
    double sum = 0;
    for (size_t k = 0; k < count; ++k)
        sum += double(samples[k]) * samples[k];
    return 10 * std::log10(sum / double(count) + 1e-12);
}

size_t frameLength(double rate) { return std::max<size_t>(1, size_t(kFrameSeconds * rate)); }
size_t hopLength(double rate) { return std::max<size_t>(1, size_t(kHopSeconds * rate)); }

double percentile(std::vector<double> values, double fraction)
{
    const auto at = size_t(fraction * double(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// Voiced means clearly above the recording's own quiet level and within 40 dB of its loud
// level; a recording that never goes quiet only counts its louder stretches.
double threshold(const std::vector<double> &levels)
{
    const double quiet = percentile(levels, 0.10);
    const double loud = percentile(levels, 0.95);
    return std::max({kAbsoluteFloorDb, loud - 40, std::min(quiet + 6, loud - 10)});
}

std::vector<FrameRun> voicedRuns(const std::vector<double> &levels, double limit, size_t joinGap)
{
    std::vector<FrameRun> runs;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= limit)
            continue;
        if (!runs.empty() && i - runs.back().last <= joinGap) {
            runs.back().last = i;
            ++runs.back().voiced;
        } else {
            runs.push_back({i, i, 1});
        }
    }
    return runs;
}

// The frame at which to cut a too-long stretch: the quietest (over five frames) in its
// second half, so both pieces stay long enough to carry words.
size_t quietestFrame(const std::vector<double> &levels, size_t from, size_t to)
{
    size_t best = to;
    double bestLevel = 1e300;
    for (size_t i = from; i < to && i < levels.size(); ++i) {
        double sum = 0;
        int n = 0;
        for (size_t k = i >= 2 ? i - 2 : 0; k <= i + 2 && k < levels.size(); ++k, ++n)
            sum += levels[k];
        const double level = sum / n;
        if (level < bestLevel) {
            bestLevel = level;
            best = i;
        }
    }
    return best;
}

// The utterances of `count` samples whose frames have the given levels.
std::vector<SampleSpan> spansOf(const std::vector<double> &levels, size_t count, int sampleRate)
{
    if (count == 0 || sampleRate <= 0 || levels.empty())
        return {};
    const auto rate = double(sampleRate);
    const size_t frame = frameLength(rate), hop = hopLength(rate);
    const double limit = threshold(levels);
    const auto joinGap = size_t(kJoinGapSeconds / kHopSeconds);
    const auto minVoiced = size_t(kMinVoicedSeconds / kHopSeconds);
    const auto context = size_t(kContextSeconds * rate);
    const auto longest = size_t(kMaxUtteranceSeconds * rate);

    std::vector<SampleSpan> spans;
    size_t previousEnd = 0; // unpadded end of the previous utterance
    for (const FrameRun &run : voicedRuns(levels, limit, joinGap)) {
        if (run.voiced < minVoiced)
            continue;
        const size_t start = run.first * hop;
        const size_t end = std::min(count, run.last * hop + frame);
        SampleSpan span{start >= context ? start - context : 0, std::min(count, end + context)};
        if (!spans.empty() && span.start < spans.back().end) {
            // Neighbours share the pause between them.
            const size_t middle = previousEnd + (start - std::min(start, previousEnd)) / 2;
            spans.back().end = middle;
            span.start = middle;
        }
        previousEnd = end;
        spans.push_back(span);
    }

    std::vector<SampleSpan> bounded;
    for (SampleSpan span : spans) {
        while (span.end - span.start > longest) {
            const size_t from = (span.start + longest / 2) / hop;
            const size_t to = (span.start + longest - frame) / hop;
            const size_t cut = std::clamp(quietestFrame(levels, from, to) * hop + hop / 2, span.start + 1,
                                          span.start + longest);
            bounded.push_back({span.start, cut});
            span.start = cut;
        }
        bounded.push_back(span);
    }
    return bounded;
}

} // namespace

std::vector<SampleSpan> utterances(const std::vector<float> &samples, int sampleRate)
{
    if (sampleRate <= 0)
        return {};
    Stream stream(sampleRate);
    stream.add(samples);
    return stream.utterances();
}

Stream::Stream(int sampleRate)
    : m_rate(sampleRate), m_frame(frameLength(double(sampleRate))), m_hop(hopLength(double(sampleRate)))
{
}

void Stream::add(std::span<const float> run)
{
    m_count += run.size();
    m_open.insert(m_open.end(), run.begin(), run.end());
    // Every whole frame: frames start a hop apart, and one that is not yet whole waits.
    size_t at = 0;
    for (; at + m_frame <= m_open.size(); at += m_hop)
        m_levels.push_back(frameLevel(m_open.data() + at, m_frame));
    m_open.erase(m_open.begin(), m_open.begin() + std::ptrdiff_t(std::min(at, m_open.size())));
}

std::vector<SampleSpan> Stream::utterances() const
{
    if (m_count == 0 || m_rate <= 0)
        return {};
    if (m_count < m_frame) // shorter than one frame: one level over all of it
        return spansOf({frameLevel(m_open.data(), m_open.size())}, m_count, m_rate);
    return spansOf(m_levels, m_count, m_rate);
}

} // namespace vellory::speech::VoiceActivity
