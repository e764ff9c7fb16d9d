#pragma once
#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/voice_judge.h"

#include <span>
#include <vector>

namespace vellory {

// The pitch side of the built-in splitter: which frames of a window carry a singing or speaking
// voice and at what pitch, and where steady instrument notes sound.
//
// Pitches are found per frame by harmonic summation over the spectral peaks, joined into contours
// across frames (pitch_contours.h), and each contour is judged by how it moves and how its level
// goes (contour_cues.h): a voice glides, bends and wavers (vibrato, intonation), or holds its
// level through a note while its pitch drifts slowly; a struck or plucked string holds its pitch
// and dies away.
struct VoicePitch
{
    std::vector<float> f0;        // Hz per frame; 0 where no voice was found
    std::vector<float> movement;  // the voice's pitch change around each frame, cents per hop
    std::vector<float> share;     // share of the frame's partials' power on the voice's harmonics
    std::vector<float> steady;    // salience of steady (instrument) pitches per frame, relative to the frame's voice
    std::vector<float> sure;      // how likely the voiced frame's contour is a voice's (voice_judge.h); 0 where unvoiced
    std::vector<float> doubted;   // Hz per unvoiced frame of a tone the rules hear as a voice's on the line (sung_between.h); 0 elsewhere

    // A note sounding where the next window starts, as this window knew it: its pitch there, the
    // frame it began in counted in the next window's frames (so at most 0), how likely a voice's
    // it was judged, and whether it came in under a surely sung note (sung_between.h). The stem
    // model's windows overlap, and a note held across the seam starts the next window without
    // its onset.
    struct SeamNote
    {
        double cents = 0;
        int began = 0;
        double likelihood = 0;
        bool cameInUnder = false;
    };
    std::vector<SeamNote> seam; // the notes sounding at the frame `analyse` was told the next window starts at

    // Who judges which contours are a voice's: the trained judge (voice_judge.h), over the
    // rules' verdicts and the cues; or the rules alone, which the judge weighs, for checking them.
    enum class Judging { Trained, RulesOnly };

    // `power` holds `frames` rows of `bins` powers (frame-major), bins `binHz` apart; `judge`
    // holds the trained trees (the compiled-in ones but where a measurement asks for others).
    // `before` holds what the window before knew of the notes sounding where this one starts;
    // `nextStartsAt` is the frame the next window starts at (0: none follows), where `seam` is read.
    static VoicePitch analyse(std::span<const float> power, int frames, int bins, double binHz,
                              Judging judging = Judging::Trained, const VoiceJudge &judge = VoiceJudge::builtIn(),
                              const std::vector<SeamNote> &before = {}, int nextStartsAt = 0);

    // The contours of a window the tracker judges (cut where a singer joins or leaves a note as it
    // cuts them), with what the judge weighs of each, the rules' verdict and the judge's, and
    // whether the tracker takes it for a voice at last (it may give way to a likelier line): for
    // training and checking the judge.
    struct JudgedContour
    {
        PitchContour contour;
        JudgeInputs inputs;
        bool ruledVoice;
        double likelihood;
        bool octaveUp; // the tracker reads it as the voice's second harmonic, an octave over the voice
        bool voice;    // the tracker takes it for a voice's
        std::vector<bool> fundamentalUnder; // per frame, where the tracker reads it down onto the fundamental under it
    };
    static std::vector<JudgedContour> judgedContours(std::span<const float> power, int frames, int bins, double binHz,
                                                     const VoiceJudge &judge = VoiceJudge::builtIn());
};

} // namespace vellory
