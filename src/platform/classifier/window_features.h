#pragma once
#include "platform/classifier/frame_features.h"

#include <array>
#include <cstddef>
#include <span>

// What the classifier measures over one 3-second window (150 frames of 20 ms), and how
// those measures become confidences.
namespace vellory::classifier {

struct WindowFeatures
{
    double activeShare = 0;   // frames with sound above the floor, of all frames
    double loudness = -120;   // dBFS over the active frames
    double voicedShare = 0;   // active frames with a clear pitch in the voice range
    double voicedRun = 0;     // mean length of the runs of voiced frames, seconds
    double pitchSteady = 0;   // neighbouring voiced frames within a third of a semitone
    double pitchGlide = 0;    // mean pitch movement between voiced frames, semitones per frame
    double pitchMedian = 0;   // Hz
    double harmonicity = 0;   // mean over active frames
    double levelSpread = 0;   // standard deviation of the frame levels, dB
    double gapShare = 0;      // quiet frames between the first and last active one
    double onsetRate = 0;     // sharp onsets per second
    double decay = 0;         // median fall after an onset, dB per second (positive falls)
    double attack = 0;        // mean frames an onset's spectral rise lasts (a strum sets strings going one by one)
    double falling = 0;       // sounding frames whose level fell by 0.75 dB or more over the last 100 ms
    double rising = 0;        // and those whose level rose as much
    double flatness = 0;      // median over active frames
    double centroid = 0;      // median, Hz
    double peakiness = 0;     // median
    double peakFrequency = 0; // median, Hz
    double lowShare = 0;      // means over active frames
    double highShare = 0;
    double airShare = 0;
    double flux = 0;
    double peakCount = 0;
    double movingShare = 0;    // means over active frames of the frame measures of the same names
    double holdingShare = 0;
    double sustainedShare = 0; // and of the partials that keep their level or keep falling
    double decayingShare = 0;
    double heldAbove1k = -1;   // mean over the active frames that have partials there (-1 when none)
    double stillDecaying = -1; // decayingShare over the active frames where little moves (-1 when too few)
    double upperShare = 0;     // mean over voiced frames: power above 2.5 times the pitch
    double harmonicUpper = -1; // median over voiced frames (-1 when none)
    double firstLeads = -1;    // share of the voiced frames whose first harmonic is their strongest (-1 when none)
    // The centroid (median over active frames), upperShare and harmonicUpper without the harmonics
    // that leave the course of the first two (-1 when no frame is voiced).
    double ownCentroid = -1;
    double ownUpperShare = -1;
    double ownHarmonicUpper = -1;
    double tonalPeakShare = 0; // active frames with one dominant spectral peak 500 Hz to 4 kHz
    double noiseHits = 0;      // bursts of noise above 2.5 kHz that die within 100 ms, per second
    double noiseHitsOverTones = 0; // those of them that add less tone below 2.5 kHz than half their own power, per second
    double noiseHitsInTime = 0; // share of the gaps between them that repeat the gap before (or twice or half it)
};

// `frames` are the window's frames after `lead` frames of what came before (for onsets).
WindowFeatures measureWindow(std::span<const FrameFeatures> frames, size_t lead);

} // namespace vellory::classifier
