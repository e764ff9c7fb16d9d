/*
 * Converts the sample rate by weighing input frames with a windowed sinc whose rows are
 * precomputed by design(). read() is the only way through: it works in pieces of up to 1024 output
 * frames, redesigns the table when the cutoff moves, drops input the filter has passed, and has
 * fill() pull more from the supply. The fractional read position, the held input and the last
 * ratio carry over between reads, so consecutive calls join without a seam until reset() clears
 * them.
 */
#include "playback/sinc_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vellory {

namespace {

constexpr int kPhases = 256;        // table rows between two input frames
constexpr int kZeroCrossings = 16;  // of the sinc on each side, at its cutoff
constexpr double kBandwidth = 0.9;  // of the lower half rate
constexpr double kBeta = 8.6;       // Kaiser window: about 90 dB down past the band
constexpr long kMostPerRead = 1024; // output frames a read makes at a time
// At the least ratio 1024 output frames use up 1024 / 0.125 = 8192 input frames; with 4096 to
// spare that makes 12288.
constexpr long kRoom = long(kMostPerRead / SincResampler::kLeastRatio) + 4096;

// Power series of the modified Bessel function I0; each term follows from the one before, and the
// sum ends once a term no longer counts.
double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

// Rounded up to a multiple of 4 so the loop in read() needs no tail: cutoff 0.9 gives half 18 and
// 36 taps, the least cutoff 0.1125 gives half 143 and 288.
int tapsFor(double cutoff)
{
    const int half = int(std::ceil(kZeroCrossings / cutoff));
    return (2 * half + 3) / 4 * 4;
}

using Four = float __attribute__((vector_size(16)));

// Copied rather than cast, since the input position moves by single frames and is rarely on a
// 16-byte boundary.
Four loadFour(const float *p)
{
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

SincResampler::SincResampler(int channels, Supply supply, void *context)
    : m_channels(channels), m_supply(supply), m_context(context)
{
    m_mostTaps = tapsFor(kBandwidth * kLeastRatio);
    m_table.assign(size_t(kPhases + 1) * size_t(m_mostTaps), 0.0f);
    m_in.assign(size_t(channels), std::vector<float>(size_t(kRoom + 2 * m_mostTaps), 0.0f));
    design(kBandwidth);
    reset();
}

// Rows stay m_mostTaps apart whatever the cutoff, so a rebuild never resizes the table. The extra
// row at j = kPhases is the upper neighbour when read() blends from the last phase.
void SincResampler::design(double cutoff)
{
    m_cutoff = cutoff;
    m_taps = tapsFor(cutoff);
    const double half = kZeroCrossings / cutoff; // the window's reach in input frames
    const double norm = besselI0(kBeta);
    const int centre = m_taps / 2 - 1;           // tap k of phase f sits at k - centre - f
    for (int j = 0; j <= kPhases; ++j) {
        float *row = m_table.data() + size_t(j) * size_t(m_mostTaps);
        double sum = 0;
        for (int k = 0; k < m_taps; ++k) {
            const double t = double(k - centre) - double(j) / kPhases;
            double h = 0;
            // Outside the window the root below would be of a negative number.
            if (std::fabs(t) < half) {
                const double x = std::numbers::pi * cutoff * t;
                const double sinc = t == 0 ? 1.0 : std::sin(x) / x;
                const double r = t / half;
                h = cutoff * sinc * besselI0(kBeta * std::sqrt(1 - r * r)) / norm;
            }
            row[k] = float(h);
            sum += h;
        }
        // Each phase passes a steady level exactly.
        for (int k = 0; k < m_taps; ++k)
            row[k] = float(row[k] / sum);
        std::fill(row + m_taps, row + m_mostTaps, 0.0f);
    }
}

void SincResampler::reset()
{
    for (std::vector<float> &channel : m_in)
        std::fill(channel.begin(), channel.end(), 0.0f);
    // Quiet before the first frame, as far back as the widest filter reaches.
    m_end = m_mostTaps;
    // The first supplied frame lands at index 288, and the widest filter reaches back 143 frames
    // from there, still inside the buffer.
    m_position = m_mostTaps;
    m_lastRatio = 0;
}

bool SincResampler::fill(long needed)
{
    while (m_end < needed) {
        float *data = nullptr;
        const long got = m_supply(m_context, &data);
        if (got <= 0 || !data)
            return false;
        const long room = long(m_in[0].size()) - m_end;
        const long n = std::min(got, room);
        for (int c = 0; c < m_channels; ++c) {
            float *to = m_in[size_t(c)].data() + m_end;
            for (long i = 0; i < n; ++i)
                to[i] = data[i * m_channels + c];
        }
        m_end += n;
        if (n < got)
            return m_end >= needed;
    }
    return true;
}

long SincResampler::read(double ratio, long frames, float *out)
{
    ratio = std::max(ratio, kLeastRatio);
    if (m_lastRatio == 0)
        m_lastRatio = ratio;
    long done = 0;
    while (done < frames) {
        const long n = std::min(frames - done, kMostPerRead);
        const double from = m_lastRatio + (ratio - m_lastRatio) * double(done) / double(frames);
        const double to = m_lastRatio + (ratio - m_lastRatio) * double(done + n) / double(frames);
        // A ratio under 1 narrows the band to what the output rate can carry: 0.5 gives 0.45. The
        // smaller end of the piece's ramp decides, so the whole piece is covered.
        const double cutoff = kBandwidth * std::min(1.0, std::min(from, to));
        if (std::fabs(cutoff - m_cutoff) > 0.01 * m_cutoff)
            design(cutoff);
        // Keep what the filter still reaches back to at the front of the buffers.
        const long keep = long(std::floor(m_position)) - m_mostTaps;
        // Counted with m_mostTaps, not m_taps, so the history is still there when a falling ratio
        // widens the filter.
        if (keep > 0) {
            for (std::vector<float> &channel : m_in)
                std::memmove(channel.data(), channel.data() + keep, size_t(m_end - keep) * sizeof(float));
            m_end -= keep;
            m_position -= double(keep);
        }
        const int centre = m_taps / 2 - 1;
        long made = 0;
        for (; made < n; ++made) {
            const double r = from + (to - from) * double(made) / double(n);
            const long i = long(std::floor(m_position));
            // The argument is the end of the taps, exclusive: i + 19 with 36 taps. On failure the
            // position has not moved, so a later read resumes at this same output frame.
            if (!fill(i - centre + m_taps))
                break;
            // Position 300.3 gives phase 76.8: row 76 blended 0.8 of the way towards row 77.
            const double phase = (m_position - double(i)) * kPhases;
            const int j = std::min(int(phase), kPhases - 1);
            const float w = float(phase - j);
            const float *row0 = m_table.data() + size_t(j) * size_t(m_mostTaps);
            const float *row1 = row0 + m_mostTaps;
            for (int c = 0; c < m_channels; ++c) {
                const float *x = m_in[size_t(c)].data() + (i - centre);
                Four sum = {0, 0, 0, 0};
                for (int k = 0; k < m_taps; k += 4) {
                    const Four a = loadFour(row0 + k), b = loadFour(row1 + k);
                    sum += loadFour(x + k) * (a + (b - a) * w);
                }
                out[(done + made) * m_channels + c] = sum[0] + sum[1] + sum[2] + sum[3];
            }
            m_position += 1.0 / r;
        }
        done += made;
        if (made < n)
            break;
    }
    m_lastRatio = ratio;
    return done;
}

} // namespace vellory
