#pragma once
#include "platform/dsp/fft.h"

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

// Measures of one short frame of sound at the classifier's rate; the window measures and
// the confidences are made from runs of these.
namespace vellory::classifier {

inline constexpr int kFrameSize = 1024; // 64 ms at 16 kHz
inline constexpr int kFrameHop = 320;   // 20 ms: 150 frames per window
inline constexpr double kFrameRate = 16000.0 / kFrameHop;

// A frame in an onset's burst: the bands rise this much on the frame before (1.2 dB each on average).
inline constexpr float kAttackFlux = 0.12f;

// The lowest and highest voice pitch looked for.
inline constexpr double kMinPitch = 70;
inline constexpr double kMaxPitch = 1000;

struct FrameFeatures
{
    float level = -120;       // dBFS of the frame's mean square
    float hopLevel = -120;    // dBFS of its middle 20 ms, for sharp onsets and decays
    float cleanLevel = -120;  // dBFS of what stands above the steady background noise
    float harmonicity = 0;    // height of the best autocorrelation peak in the voice range, 0 to 1
    float pitch = 0;          // Hz at that peak (0 when none)
    float centroid = 0;       // spectral centroid, Hz
    float flatness = 0;       // spectral flatness 150 Hz to 5 kHz, 0 (tonal) to 1 (noise)
    float peakiness = 0;      // share of the 300 Hz to 6 kHz power in the strongest peak
    float peakFrequency = 0;  // Hz of that peak
    float lowShare = 0;       // share of the power below 250 Hz
    float highShare = 0;      // share of the power above 2 kHz
    float airShare = 0;       // share of the power above 5 kHz
    float flux = 0;           // rise of the band energies over the frame before: mean dB per band / 10
    float peakCount = 0;      // spectral peaks within 30 dB of the strongest, 80 Hz to 4 kHz
    float upperShare = 0;     // share of the power above 2.5 times the pitch (0 without one)
    // Of the power at the pitch's harmonics under 3 kHz, the share from the third harmonic up: a
    // sung vowel's formants lift them, breathy or not, where a closed mouth leaves nearly all of
    // it on the first two. -1 without a pitch.
    float harmonicUpper = -1;
    // Whether the first of those harmonics is the strongest: a closed mouth's first formant lies at
    // or under the pitch, where an open vowel's lifts a harmonic above the first. 1 or 0; -1
    // without a pitch.
    float firstLeads = -1;
    // The centroid, the share above 2.5 times the pitch and the share from the third harmonic up
    // once the harmonics from the third up whose level leaves the course of the first two are
    // taken out: a hum's weak upper harmonics rise and fall with its lower ones, where another
    // sound's partial lying on one (an instrument's left beside a voice in a voice stem) swings
    // on its own. -1 without a pitch.
    float ownCentroid = -1;
    float ownUpperShare = -1;
    float ownHarmonicUpper = -1;
    // The frame's strongest partials (150 Hz to 4 kHz) followed from the frame before:
    // the power share of those that moved a little (a voice's vibrato and glides) and of
    // those that held their frequency (a string, a key, a pipe).
    float movingShare = 0;
    float holdingShare = 0;
    // Of the partials followed for 120 ms or more: the power share of those whose level holds
    // or wavers (a sung or hummed note, a bowed or blown one) and of those that keep falling
    // (a plucked string, a struck key dying away); a partial whose frequency moves counts as
    // falling only to its lowest of the last 200 ms, since under a bow's vibrato its level swings,
    // falling as often as it rises, but only back to where it just was.
    float sustainedShare = 0;
    float decayingShare = 0;
    // Of the power of the partials at 1 kHz and above, the share of those that hold their
    // level: a sung vowel's formants, where a closed-mouth hum leaves only the instrument's
    // dying partials. -1 when nothing is there.
    float heldAbove1k = -1;
    // The band 2.5 to 7.5 kHz: its level above the background noise (dBFS) and how noise-like
    // it sounds (flatness, 0 tonal to 1 noise): a drum's hit is a burst of noise up there.
    float noiseBandLevel = -120;
    float noiseBandFlatness = 0;
    // The band 250 Hz to 2.5 kHz above the background noise (dBFS): where a plucked or struck
    // string's tones start with its burst of noise, and a drum's hit above them leaves it as it was.
    float toneBandLevel = -120;
    // How noise-like what the band gained over the frames just before sounds (0 to 1): a hit
    // on a ringing cymbal or beside a voice's leftover partials adds noise though the band holds tones.
    float noiseRiseFlatness = 0;
};

// Computes frame measures; one instance serves one thread and one recording, frame after
// frame, since it follows the recording's steady background noise (hiss, hum of a room)
// and measures the spectrum with that noise taken away.
class FrameAnalyzer
{
public:
    FrameAnalyzer();

    // `frame` holds kFrameSize samples.
    FrameFeatures analyze(std::span<const float> frame);

private:
    void trackPartials(float strongest, FrameFeatures &f);
    void weighHarmonics(double pitch, double total, FrameFeatures &f);
    void removeNoise();
    float bandFlux();

    // The frame zero-padded to twice its length: its spectrum, and through it the
    // autocorrelation without wrap-around.
    dsp::RealFft m_fft;
    std::vector<float> m_window;
    std::vector<float> m_windowLag; // the window's own autocorrelation over its value at lag 0
    std::vector<float> m_buffer;
    std::vector<std::complex<float>> m_spectrum;
    std::vector<float> m_raw;   // the frame's power spectrum
    std::vector<float> m_power; // the same with the background noise taken away
    std::vector<float> m_above;   // what the power stands above the noise taken away, 0 where it does not
    std::vector<float> m_floor;   // the power the noise takes away
    std::vector<float> m_earlier; // each bin's lowest power over the last few frames
    std::vector<double> m_lifted; // a band's bins as its flatness takes them
    std::vector<uint32_t> m_peakBits; // spectral peaks, a bit per bin
    std::vector<double> m_between; // the power between each two edges of the bands measured
    std::vector<std::vector<float>> m_pastRaw; // the last few frames' power spectra
    size_t m_nextPastRaw = 0;
    std::vector<int> m_bandEdges;
    std::vector<double> m_previousBands;
    std::vector<float> m_acf;
    std::vector<float> m_normalisedAcf; // over the window's own, at the lags of the voice's periods
    // Background noise per bin: the lowest smoothed power over the last few seconds, kept
    // as the minima of a few sub-windows so that it follows a noise that changes.
    std::vector<float> m_smoothed;
    std::vector<float> m_runMinimum;
    std::vector<std::vector<float>> m_pastMinima;
    std::vector<float> m_pastFloor; // the lowest of m_pastMinima
    int m_framesInRun = 0;
    size_t m_nextPast = 0;
    bool m_first = true;
    struct Partial
    {
        float frequency;
        float power;
        int bin;            // where it peaks
        float falls = 0.5f; // how often its level fell from frame to frame lately, 0 to 1
        int age = 0;        // frames it has been followed for
    };
    std::vector<Partial> m_partials;
    std::vector<Partial> m_previousPartials;
    // Each followed partial's power over its last frames since it settled or was last struck (200
    // ms), kept beside m_partials in their order; frames not heard yet hold the largest float.
    static constexpr int kCourseFrames = 10;
    using Course = std::array<float, kCourseFrames>;
    std::vector<Course> m_courses;
    std::vector<Course> m_previousCourses;
    std::vector<int> m_byFrequency; // indices of m_previousPartials from the lowest frequency up
    // Each harmonic's power over the first two's, over the last frames of one held note.
    static constexpr int kHarmonicCourseFrames = 10;
    std::vector<std::array<float, kHarmonicCourseFrames>> m_course;
    std::vector<float> m_harmonicPower;
    int m_courseLength = 0;
    int m_courseHarmonics = 0; // harmonics followed since the course began
    double m_coursePitch = 0;
    float m_courseLower = -120; // the first two harmonics' level in the frame before, dB
};

} // namespace vellory::classifier
