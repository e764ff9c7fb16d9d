#pragma once
// The estimator's built-in examples, run among the launch examples (every build reads
// their switch) and by the tests.
#include <vector>

namespace vellory::AudioAnalysis {

// Sound makers of the built-in examples, at kSampleRate.
std::vector<float> clickTrack(double bpm, double seconds);
std::vector<float> toneSequence(const std::vector<double> &frequencies, double noteSeconds, double seconds);
std::vector<float> noise(double seconds);

} // namespace vellory::AudioAnalysis

namespace vellory {

// The estimator's built-in examples: click tracks keep their tempo, two arpeggios their
// key, and noise keeps neither. Logs one line per example.
bool audioAnalysisSelfCheck();

} // namespace vellory
