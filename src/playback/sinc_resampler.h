#pragma once
// The conversion after the stretch: a Kaiser-windowed sinc read from a table of phases, in
// floats, four taps at a time. It takes its input from a pull function as the stretch makes it
// and follows a ratio that may change from one read to the next (a pitch moved while playing):
// within a read the ratio moves evenly from the last one to the new one, so nothing jumps.
//
// Render thread only once made: reads allocate nothing. A cutoff moved by more than a
// percent (the ratio under 1 moved) rebuilds the table in place.
#include <vector>

namespace vellory {

class SincResampler
{
public:
    // Gives interleaved frames at *data and their count; 0 when there are none.
    using Supply = long (*)(void *context, float **data);
    static constexpr double kLeastRatio = 0.125;

    SincResampler(int channels, Supply supply, void *context);

    // Forgets every frame taken: the next read starts afresh from the next frames supplied.
    void reset();
    // Up to `frames` interleaved output frames at `ratio` (output rate ÷ input rate, at least
    // kLeastRatio); fewer only when the supply runs out.
    long read(double ratio, long frames, float *out);

private:
    void design(double cutoff);
    bool fill(long needed);

    int m_channels;
    Supply m_supply;
    void *m_context;
    int m_taps = 0;          // taps in use, a multiple of 4
    int m_mostTaps = 0;      // taps at the least ratio
    double m_cutoff = 0;     // of the input's half rate
    std::vector<float> m_table; // (kPhases + 1) rows of m_mostTaps
    std::vector<std::vector<float>> m_in; // per channel: input, with room for one read
    long m_end = 0;          // frames held in m_in
    double m_position = 0;   // of the next output frame, in input frames of m_in
    double m_lastRatio = 0;  // 0: none yet
};

} // namespace vellory
