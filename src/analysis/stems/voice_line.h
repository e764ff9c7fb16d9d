#pragma once
#include <vector>

namespace vellory {

// The sung line as one melody in one register: where the voice tracker is sure of the voice (a
// gliding or wavering contour, or a held one with strong evidence), a running mean of its pitch
// over a few seconds tells where the line lies. Each frame's voice is then the candidate nearest
// that line for its evidence, and a contour the judging turned down is let in where it carries on
// a voice's note, near the line (or, where no line is drawn, with evidence of a voice of its own),
// in a frame without a voice.
struct LineCandidate
{
    double cents = 0;    // pitch, cents above any fixed reference
    double salience = 0;
    double weight = 0;   // salience weighed by the contour's evidence of a voice
    int evidence = 0;    // its contour's held evidence of a voice (under 0: an instrument's)
    int contour = -1;    // which contour it belongs to
    bool voice = false;  // its contour was judged voice-like
    bool sure = false;   // and surely so
};

// Per frame, the index into that frame's candidates of its voice, or -1 for none, given the
// tracker's own choice per frame (same form). Without enough sure frames near it, a frame keeps
// the tracker's choice.
std::vector<int> followVoiceLine(const std::vector<std::vector<LineCandidate>> &candidates, std::vector<int> chosen);

} // namespace vellory
