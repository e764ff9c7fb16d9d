#pragma once
// The sound tap: what the memo player (or the demo player) really renders, kept as timed
// pieces for the sound checks, and the measures they make of it.
//
// The render thread copies channel 0 of each block into a preallocated ring (no lock, no
// allocation), stamped with the monotonic time of the block's first frame; the main thread
// drains the ring into `pieces`, every 20 ms while installed and before every read.
#include <QList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace vellory {

class DemoPlayer;
class PlaybackEngine;
class PlaybackWatch;
class Player;

struct TapPiece
{
    double at = 0; // monotonic seconds of the piece's first frame
    std::vector<float> samples;
};

// The render side: a single-writer ring of blocks.
class SoundTapRing;

class SoundTap
{
public:
    SoundTap();
    ~SoundTap();
    SoundTap(const SoundTap &) = delete;
    SoundTap &operator=(const SoundTap &) = delete;

    // Mutes the player for the check (silentForTest) and taps its graph after time-pitch and
    // varispeed; replaces any tap there.
    void install(Player &player);
    // Taps a graph directly (no player to mute): the benchmark's case.
    void install(PlaybackEngine &engine);
    // Taps the demo player's active node the same way.
    void install(DemoPlayer &demo);
    // Takes the tap out of the player it was installed on and turns its mute off.
    void remove(Player &player);
    void remove(DemoPlayer &demo);

    void clear();
    QList<TapPiece> takePieces();
    double rate();
    // Blocks the ring had no room for (the main thread did not drain in time).
    qint64 overruns() const;
    // Blocks left out because they held samples that are not numbers.
    qint64 skippedBlocks() const { return m_skipped; }
    // Fed with every block as it is drained.
    void setWatch(PlaybackWatch *watch) { m_watch = watch; }

    // The render side's entry (what the player's graph and the demo tap call): channel 0 is
    // every `stride`-th value from `data`. `firstFrame` below 0: not known.
    void feed(const float *data, int stride, int frames, qint64 firstFrame, double rate);
    // Moves what the render side wrote into the pieces (main thread).
    void drain();

private:
    std::shared_ptr<SoundTapRing> m_ring;
    QList<TapPiece> m_pieces;
    double m_rate = 48000;
    qint64 m_skipped = 0;
    PlaybackWatch *m_watch = nullptr;
    QTimer m_drainTimer;
};

// Positions (in samples) where the signal crosses zero going up, interpolated.
std::vector<double> upwardZeroCrossings(const std::vector<float> &samples);
// The frequency of a steady tone; none with fewer than 12 upward crossings.
std::optional<double> toneFrequency(const std::vector<float> &samples, double rate);
// The pieces' samples joined in order.
std::vector<float> joinedSamples(const QList<TapPiece> &pieces);
// The largest step between adjacent samples within each piece (never across a join).
float biggestStep(const QList<TapPiece> &pieces);
// Milliseconds from `since` to the end of the first cycle shorter than three quarters of a
// 440 Hz period (crossings counted within each piece); 9999 when none.
int millisecondsToNewPitch(const QList<TapPiece> &pieces, double rate, double since);
// One look of a loop's watch: a live time more than 0.1 s behind the previous one is a lap.
bool loopLapped(double previous, double now);

// The time rate and the tone's frequency over one second of playback (after 450 ms for a
// change to settle); frequency 0 when no tone was found.
struct TimeAndPitch
{
    double timeRate = 0;
    double frequency = 0;
};
QCoro::Task<TimeAndPitch> measureTimeAndPitch(SoundTap &tap, Player &player);

// Plays a loop from 5 s with the sound given and watches 60 looks 40 ms apart: whether the
// live time stayed inside the loop (0.02 s either side), how many laps it made, and the
// biggest step of the sound heard. The loop is cleared after.
struct LoopMeasure
{
    bool alwaysInside = true;
    int timesRound = 0;
    float biggestStep = 0;
};
QCoro::Task<LoopMeasure> measureLoop(Player &player, SoundTap &tap, double speed, double pitch, double varispeed,
                                     double from, double to);

} // namespace vellory
