#include "analysis/stems/under_follows.h"

namespace vellory {

namespace {

constexpr double kUnderFollowsCorrelation = 0.85; // moving together (octave_evidence's bar for following)
constexpr double kUnderFollowsSlopeLeast = 0.75;  // cents they move per cent the contour moves:
constexpr double kUnderFollowsSlopeMost = 1.33;   // within a quarter of one for one, either way
constexpr double kUnderFollowsStraysMost = 0.3;   // their spread against it under a third of its own (0: following, 1: holding)
constexpr double kUnderFollowsDriftLeast = 3;     // cents the contour spreads: enough drift to tell (octave_evidence's)
constexpr double kUnderFollowsDriftMost = 25;     // and less than the range that makes a glide (movesLikeAVoice)

} // namespace

bool followsLikeTheVoiceUnderIt(const UnderPartialsFollow &follow)
{
    return follow.measured && follow.r >= kUnderFollowsCorrelation && follow.slope >= kUnderFollowsSlopeLeast &&
           follow.slope <= kUnderFollowsSlopeMost && follow.strays <= kUnderFollowsStraysMost &&
           follow.spreadCents >= kUnderFollowsDriftLeast && follow.spreadCents < kUnderFollowsDriftMost;
}

} // namespace vellory
