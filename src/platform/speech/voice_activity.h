#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace vellory::speech {

// A stretch of samples [start, end) to be recognised as one utterance.
struct SampleSpan
{
    size_t start = 0;
    size_t end = 0;

    bool operator==(const SampleSpan &) const = default;
};

// Splits mono audio into utterances at its pauses. Frames (20 ms, hopped by 10 ms) louder
// than a threshold set from the recording's own quiet and loud levels are voiced; voiced
// stretches closer than half a second are one utterance, and each keeps a quarter second
// of context either side. An utterance longer than kMaxUtteranceSeconds is cut at its
// quietest frame, so the recogniser's work (and a stop's wait) stays bounded. Silence or
// a file without any voiced stretch gives none.
namespace VoiceActivity {

inline constexpr double kMaxUtteranceSeconds = 20.0;

std::vector<SampleSpan> utterances(const std::vector<float> &samples, int sampleRate);

// The same utterances from samples given run by run, holding only each frame's level and the
// part of a frame still open: a long recording is never held whole.
class Stream
{
public:
    explicit Stream(int sampleRate);
    void add(std::span<const float> run);
    // The utterances of everything added, exactly as utterances() finds them over the whole.
    std::vector<SampleSpan> utterances() const;

private:
    int m_rate;
    size_t m_frame, m_hop;
    size_t m_count = 0;        // samples added
    std::vector<float> m_open; // from the next frame's start
    std::vector<double> m_levels;
};

} // namespace VoiceActivity

} // namespace vellory::speech
