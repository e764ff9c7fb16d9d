#pragma once
// The estimator's inner steps, for audio_analysis.cpp and its tests only.
#include "analysis/features/audio_analysis.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vellory::AudioAnalysis {

struct Tempo
{
    double bpm = 0;
    double confidence = 0;
    double strengthHalf = 0;
    double strengthDouble = 0;
};

struct KeyFound
{
    MusicalKey key;
    double confidence = 0;
    double clarity = 0;
};

// Krumhansl–Kessler key profiles, from the tonic upwards in semitones.
extern const std::array<double, 12> majorKeyProfile;
extern const std::array<double, 12> minorKeyProfile;

// The autocorrelation hears a bar's accents repeat at one and a half beats as well as at one
// (down, down-up, up-down-up strikes five of six eighths three eighths apart), so its strongest
// peak can be two thirds or three halves of the beat. The bar tells them apart: it repeats at
// a whole number of beats, and a beat a third off walks through it. So before the range check
// the strongest peak and its 3:2 and 2:3 neighbours (each a local peak within two lags, at
// least half as high, in range) are weighed by their three-lag sums plus their bar's
// repetition, and the heaviest is the tempo. Chords struck every two beats with nothing between
// repeat past the range alone: when the strongest peak past it outweighs the chosen one and lies
// at no whole number of the range's pulse, it is a bar of two beats and half of it the beat.
//
// Held notes (bowed chords, a sung line over them) give the energy onsets little to repeat: a
// bow change or the next sung note hardly raises the level, and the bow's swell and a vibrato
// ripple it all along. Where the energy onsets leave the tempo too unsure to show, the note
// changes (note_changes.h) are heard the same way, and the surer of the two is the tempo, but for
// one case. Speech's syllables raise partials where none were, at no steady period, and so give
// the note changes a beat of their own where a strum's energy onsets do not repeat. So the note
// changes' reading gives way where the onsets repeat at its beat less than at their mean lag
// (a held line's onsets ripple alike at every lag), and the onsets' reading, with how strongly
// the note changes repeat at its beat, weighs more than the note changes' with the onsets'.
std::optional<Tempo> tempo(std::span<const float> samples);
// The tempo's halves: the smoothed envelopes of the energy onsets and of the note changes (one
// value per 256 samples; empty under about 3 s of sound), and the tempo of such an envelope.
std::vector<float> onsetEnvelope(std::span<const float> samples);
std::vector<float> noteChangeEnvelope(std::span<const float> samples);
// The attacks' envelope (attackTempo): the energy onsets of four bands (under 500 Hz, to 2 kHz,
// to 5 kHz and above), each smoothed as the onsets are and taken over its own mean, joined by
// their geometric mean, so that a frame counts as far as every band rises in it. Empty under
// about 3 s of sound, or where a band never rises.
std::vector<float> attackEnvelope(std::span<const float> samples);
std::optional<Tempo> tempoFromEnvelope(std::span<const float> envelope);
// The tempo of both envelopes: the onsets' when sure, else the choice between the two readings
// above.
std::optional<Tempo> tempoFromBothEnvelopes(std::span<const float> onsets, std::span<const float> noteChanges);
// How strongly such an envelope repeats at the beat of `bpm`: tempoStrength at its lag, over
// the mean G of its autocorrelation; 0 for an envelope too short to have a tempo.
double repetitionAt(std::span<const float> envelope, double bpm);
// The tempo's last steps without the bar: the strongest peak of lags 28 … 87 of the envelope's
// autocorrelation `ac` (maxLag + 2 entries, lags below 13 zero), refined and checked.
std::optional<Tempo> tempoFromAutocorrelation(const std::vector<double> &ac);
// The envelope's strongest repetition at two, three or four beats of `lag` frames (a bar in
// duple or triple time): the largest three-lag sum of its products with itself within two
// frames of each, as the autocorrelation sums them, out to half the envelope. In an envelope
// shorter than two bars of four beats at the slowest tempo (about 8 s) each sum is scaled to the
// whole envelope, as if every frame had a partner a bar on, and bars past half of it count while
// a beat of it still overlaps.
double barRepetition(std::span<const float> envelope, double lag);
// Strength of the autocorrelation `ac` (of maxLag + 2 entries) around `lag` frames,
// over its mean G of the lags 28 … 87.
double tempoStrength(double lag, const std::vector<double> &ac, double mean);
// Pitch-class energies from peak-picked 8192-point spectra (C = 0).
std::optional<std::array<double, 12>> chroma(std::span<const float> samples);
std::optional<KeyFound> key(std::span<const float> samples);
// The key's last steps: the profile against the 24 rotated key profiles.
std::optional<KeyFound> keyFromChroma(const std::array<double, 12> &profile);

} // namespace vellory::AudioAnalysis
