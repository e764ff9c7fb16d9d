#pragma once
// How much of a frame's pitch content is new. Held notes (bowed, sung, pressed and held) give
// the energy onsets little to hear: a bow change or the next sung note barely raises the level,
// while the bow's swell and a vibrato make the level flux ripple all along. But every change of
// note moves the low partials to other bins. So each bin of the frame's low log spectrum, with
// the frame's mean level taken out, is weighed against the loudest of it and its two neighbours
// two frames back: a swing inside a bin either way and a swell of the whole frame add nothing,
// a partial where none was adds its rise.
#include <vector>

namespace vellory::AudioAnalysis {

class NoteChangeFlux
{
public:
    // Spectra of 1024-sample frames at 22050 Hz: the bins up to 1.5 kHz, where a vibrato moves
    // the lower partials less than a bin and a step of a whole tone moves them a bin or more.
    static constexpr int kTopBin = 69;

    // The next frame's log levels (ln(1 + magnitude · 1000/1024) at the Spectrum's scale, as the
    // energy flux reads them; at least kTopBin + 1 of them); gives the frame's flux, 0 for the
    // first two frames.
    float next(const float *logLevels);

private:
    std::vector<float> m_frames[3]; // the last three frames' levels, the newest at m_at
    int m_at = -1;
    int m_seen = 0;
};

} // namespace vellory::AudioAnalysis
