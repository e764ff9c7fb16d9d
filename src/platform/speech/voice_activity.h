#pragma once
#include <cstddef>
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

} // namespace VoiceActivity

} // namespace vellory::speech
