/*
 * Keeps three levelled log spectra in a ring and sums how far the newest rises above the one two
 * frames back.
 */
#include "analysis/features/note_changes.h"

#include <algorithm>

namespace vellory::AudioAnalysis {

float NoteChangeFlux::next(const float *logLevels)
{
    m_at = (m_at + 1) % 3;
    std::vector<float> &levels = m_frames[m_at];
    levels.resize(kTopBin + 1);
    // Bin 0 (DC) left out.
    double mean = 0;
    for (int b = 1; b <= kTopBin; ++b) {
        levels[b] = logLevels[b];
        mean += levels[b];
    }
    mean /= kTopBin;
    for (int b = 1; b <= kTopBin; ++b)
        levels[b] -= static_cast<float>(mean);
    levels[0] = levels[1];
    if (++m_seen < 3)
        return 0;
    // In a ring of three, the slot after the newest holds the oldest.
    const std::vector<float> &before = m_frames[(m_at + 1) % 3]; // two frames back
    float sum = 0;
    // Stopping short of both ends keeps b − 1 and b + 1 within the levelled bins.
    for (int b = 2; b < kTopBin; ++b)
        sum += std::max(0.0f, levels[b] - std::max({before[b - 1], before[b], before[b + 1]}));
    return sum;
}

} // namespace vellory::AudioAnalysis
