#pragma once
#include "analysis/stems/stem_model.h"
#include "analysis/stems/voice_judge.h"

#include <utility>

namespace vellory {

// The built-in stem model: signal processing behind the stem model's contract. It follows the
// predominant voice's pitch and keeps the voice's harmonics (a soft comb mask, less the music's
// level read where the comb leaves a bin free) and its breath (the noise between partials that
// rises over the music's own); nothing under the voice's pitch; everything else (chords,
// percussion, noise) is music. Voice + music always add back to the input.
class VoiceMusicSplitter : public StemSplitter
{
public:
    // `frameThreads`: threads one prediction spreads its per-frame work over; 0 for the frame
    // pool's own width (framePoolWidth). The output is the same for every count.
    explicit VoiceMusicSplitter(int frameThreads = 0) : m_frameThreads(frameThreads) {}
    // The same with other trained trees than the compiled-in ones (to measure them).
    VoiceMusicSplitter(int frameThreads, VoiceJudge judge) : m_frameThreads(frameThreads), m_judge(std::move(judge)) {}
    Result<StemFeatures> predict(const StemFeatures &input) override;
    QString modelID() const override { return QString::fromLatin1(kStemModelID); }
    // Its stems are masks over the window's spectrum: they add back to the window, ends included.
    WindowEnds windowEnds() const override { return WindowEnds::whole; }

private:
    int m_frameThreads;
    VoiceJudge m_judge = VoiceJudge::builtIn();
};

} // namespace vellory
