#pragma once
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vellory {

// How likely a pitch contour is a voice's, judged by a small model of boosted decision trees
// over the contour's cues (contour_cues.h) and the tracker's own rule verdicts on it. The rules
// each fit the sounds they were set on; the model weighs them together with the raw cues, learnt
// from many generated memos (tests/judge/train_voice_judge.cpp writes voice_judge_trees.inc).
enum class JudgeInput {
    Frames,          // log2 of the frames with a pitch
    MeanStep,        // cents per hop of the lightly smoothed pitch
    Range,           // cents between its lowest and highest smoothed pitch
    Share,           // mean share of its frames' partials on its harmonics
    FallShare,       // share of steps in which its level fell
    Drift,           // heavily smoothed pitch's spread, cents
    SlowWander,      // its spread around a straight line
    FastJitter,      // the pitch's spread around the heavily smoothed pitch
    LevelFall,       // dB a straight line through its level falls
    LevelWobble,     // dB of the level's spread around that line
    Fate,            // how its level moves with the notes beside it; -2 where none overlaps
    HeldEvidence,    // the held evidence the rules count (with a vibrato-like swing)
    MovesLikeAVoice, // the rules' verdicts, 0 or 1
    Held,
    Vibrato,
    RipplesLikeAnInstrument,
    RingsWithItsChord,
    FallsOnItsOwn,
    WandersLikeAVoice,
    HoldsThroughBeating,
    OnlyFlickers,
    Pitch,           // mean pitch, semitones above the contour floor
    UnderLoudest,    // dB its mean salience lies under the window's loudest contour's
    LoudestShare,    // share of its frames in which it is the most salient pitch
    Company,         // mean number of other contours sounding in its frames
    OctaveAbove,     // share of its frames with a contour an octave above it
    OctaveUnder,     // and an octave under it
    AtWindowEdge,    // 1 where it starts at the window's first frame or ends at its last
    PeakAt,          // where along its length its level peaks, 0 to 1
    Attack,          // dB its level rises over its first frames
    WindowMoves,     // share of the window's frames in which some contour moves like a voice
    Darkens,         // dB its upper harmonics fall against its fundamental over its length (timbre_cues.h)
    TimbreFlux,      // mean dB its harmonics' balance moves over two frames
    NoteUnder,       // share of its frames with a note an octave or a twelfth under it (note_under.h)
    OwnOverNoteDb,   // dB its harmonics stand over that note's partials beside them
    // What its frames show of a voice an octave under it (octave_evidence.h), read for the
    // octave judge once the voice judge has heard a voice (so kVoiceJudgeInputs come first):
    HalfStands,      // share of frames with a partial standing at half its pitch
    OddHalfways,     // mean share of the half-way points (1.5, 2.5, 3.5 times its pitch) with one
    HalfwayDb,       // dB of the half-way partials' power against its first three harmonics'
    HalfDb,          // dB of the partial at half its pitch against its own
    UnderBand,       // the octave rules' verdicts, 0 or 1
    HalfwayLikeOwn,
    ThirdHoldsOverHalf,
    HalfBefore,
    OddMoveWithIt,
    FundamentalUnder, // share of its frames in which the rules hear its own fundamental under it
    // How the partials at half its pitch and half-way between its harmonics move as it drifts
    // (octave_evidence.h, underPartialsFollow); -2 where too few frames hold them:
    UnderFound,      // share of its frames with them
    UnderFollows,    // correlation of their pitch with its own
    UnderMovesBy,    // cents they move per cent it moves
    UnderSpread,     // its own pitch's spread over those frames, cents
    UnderStrays,     // their pitch's spread against its own, as a share of its own spread
    Count
};

inline constexpr int kJudgeInputs = int(JudgeInput::Count);
// How likely a voice the judge must hear in a frame for the splitter's comb to take anything of it
// where music sounds beside it; under this the frame is the music's.
inline constexpr double kSureForTheComb = 0.25;
inline constexpr int kVoiceJudgeInputs = int(JudgeInput::HalfStands); // what the voice judge reads
using JudgeInputs = std::array<float, kJudgeInputs>;

// A short name per input, for reports.
const char *judgeInputName(JudgeInput input);

// One node of a tree: a split on `input` at `threshold` (lower goes to `low`, the rest to `low`
// + 1), or a leaf (`input` < 0) adding `value` to the log-odds.
struct JudgeNode
{
    short input;
    float threshold;
    int low;
    float value;
};

// Between 0 and 1: how likely the contour with these inputs is a voice's, by the trees rooted at
// `roots` over `base` log-odds.
double judgeByTrees(std::span<const JudgeNode> nodes, std::span<const int> roots, double base, const JudgeInputs &inputs);

// The same by the trees trained for the tracker.
double voiceLikelihood(const JudgeInputs &inputs);

// Whether the octave rules read a held voice's contour with these inputs as its second harmonic:
// under a note that sounded first, only odd partials drifting with it tell a voice in unison;
// otherwise any of the other three rules does.
bool octaveRulesSay(const JudgeInputs &inputs);

// How likely a voice's contour with these inputs is its second harmonic, the voice itself
// sounding an octave under it, by the second set of trained trees.
double octaveLikelihood(const JudgeInputs &inputs);

// The two sets of trees the tracker asks: the ones compiled in, which the app uses, or trees
// grown elsewhere (train_voice_judge --left-out grows them without one family of sound, to
// measure the splitter on sounds its judge never heard). Copies share the trees they read.
class VoiceJudge
{
public:
    struct Trees
    {
        double base = 0;
        std::vector<JudgeNode> nodes;
        std::vector<int> roots;
    };

    static VoiceJudge builtIn();
    // Nothing when the trees are not whole: a split on an input that does not exist, or a
    // branch that leads back up or out of the nodes.
    static std::optional<VoiceJudge> grown(Trees voice, Trees octave);

    double voiceLikelihood(const JudgeInputs &inputs) const;
    double octaveLikelihood(const JudgeInputs &inputs) const;

private:
    struct View
    {
        std::span<const JudgeNode> nodes;
        std::span<const int> roots;
        double base = 0;
    };
    VoiceJudge(View voice, View octave, std::shared_ptr<const void> owned)
        : m_voice(voice), m_octave(octave), m_owned(std::move(owned)) {}
    View m_voice, m_octave;
    std::shared_ptr<const void> m_owned; // grown trees, kept while any copy reads them
};

} // namespace vellory
