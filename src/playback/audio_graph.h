#pragma once
// The player's audio graph: player nodes (each a schedule of file segments and short buffers,
// behind an optional fade gate, resampled to 48 kHz) summed by the mixer, then time and pitch,
// then varispeed, then the output gain, into an AudioOutput. While time and pitch are in the
// path, the nodes are mixed at their file's rate instead, and the one resampler after the
// stretch takes the sound both to its pitch and to 48 kHz.
//
// Threads: everything is set up and changed on the main thread; the output's render thread
// only reads. Changes reach it through atomics: the node list and each node's schedule are
// published as new objects by atomic swap, and what they replace is freed on the main thread
// once every render call that could still see it has ended. The render path takes no lock and
// allocates nothing.
#include "platform/audio/audio_output.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace vellory {

class FadeGateUnit;
class SincResampler;
class PlayerTap;
class SourceAudio;

// When a scheduled item's completion is reported: once the node has taken its audio, once that
// audio was rendered, or once it was heard.
enum class CompletionType { consumed, rendered, playedBack };

// One item of a schedule: a segment of the source, or a short buffer (ramp, loop blend).
struct ScheduledItem
{
    qint64 from = 0;
    qint64 count = 0;
    std::shared_ptr<const std::vector<float>> buffer; // planar: left then right (one channel: left)
    quint64 completion = 0;                          // 0: none
    CompletionType type = CompletionType::playedBack;
};

class PlayerNode;

// A schedule: items queued by the main thread, taken in order by the render thread.
class NodeSchedule
{
public:
    static constexpr int kCapacity = 64;
    // Main thread; false when full.
    bool push(ScheduledItem item);

private:
    friend class PlayerNode;
    ScheduledItem m_items[kCapacity];
    std::atomic<int> m_written{0};
    std::atomic<int> m_read{0};
    qint64 m_offset = 0; // render thread: frames taken of the current item
};

class PlaybackEngine;

class PlayerNode
{
public:
    PlayerNode(std::shared_ptr<SourceAudio> audio, FadeGateUnit *gate);
    ~PlayerNode();
    PlayerNode(const PlayerNode &) = delete;
    PlayerNode &operator=(const PlayerNode &) = delete;

    // Main thread. A new empty schedule replaces the old one (which the engine frees later);
    // the node stops playing and its played count restarts at 0.
    NodeSchedule &stop(PlaybackEngine &engine);
    NodeSchedule *schedule() const { return m_schedule.load(std::memory_order_acquire); }
    void play() { m_playing.store(true, std::memory_order_release); }
    bool isPlaying() const { return m_playing.load(std::memory_order_acquire); }
    // Frames of the current schedule taken so far (at the file's rate).
    qint64 playedFrames() const { return m_played.load(std::memory_order_acquire); }
    void setVolume(float volume);
    // Moves the volume to `target` over `seconds` of rendered audio.
    void rampVolume(float target, double seconds);
    float volume() const { return m_volume.load(std::memory_order_acquire); }
    // The file has one channel (heard alike on both sides).
    bool isMono() const;
    // One channel, or two found alike: one channel's stretching serves it.
    bool stretchesAsOne() const;

    int rate() const;

    // Render thread: adds this node's sound into the planar mix at `rate` (48 kHz, or the rate
    // the stretch runs at).
    void renderInto(float *left, float *right, int frames, int rate, PlaybackEngine &engine);

private:
    static long supply(void *context, float **data);
    int pull(int frames, float *left, float *right, PlaybackEngine &engine);
    static int gatePull(void *context, int frames, struct GateBufferList &list);

    std::shared_ptr<SourceAudio> m_audio;
    FadeGateUnit *m_gate;
    std::atomic<NodeSchedule *> m_schedule;
    std::atomic<bool> m_playing{false};
    std::atomic<qint64> m_played{0};
    std::atomic<float> m_volume{1};
    std::atomic<float> m_volumeTarget{1};
    std::atomic<float> m_volumeStep{0};
    std::atomic<NodeSchedule *> m_seenSchedule{nullptr};
    void *m_resampler = nullptr;        // none for a 48 kHz file, which only a stretch at
                                        // another rate resamples
    int m_resampledTo = 0;              // render thread: the mix rate the resampler last served
    PlaybackEngine *m_engine = nullptr; // render thread, during a call
    std::vector<float> m_left, m_right, m_interleaved, m_out;
};

// What the render thread hands back: a completion reached.
struct CompletionEvent
{
    quint64 completion = 0;
    CompletionType type = CompletionType::playedBack;
    qint64 heardAt = 0; // output frame after which it is heard
};

class PlaybackEngine
{
public:
    explicit PlaybackEngine(std::unique_ptr<audio::AudioOutput> output);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    audio::AudioOutput &output() { return *m_output; }

    // Main thread: the node list changes by publishing a copy.
    void attach(PlayerNode *node);
    // Main thread: the stretchers a file of `rate` will take begun on their worker, so the
    // attach of such a file finds them made rather than waiting for them.
    void readyStretchersAt(int rate) { stretchersAt(rate); }
    void detach(PlayerNode *node);
    // Main thread: `release` runs once no render call can still see what it frees.
    void retire(std::function<void()> release);
    // Main thread: runs the releases that are safe now.
    void collect();

    // Any thread (the start queue): starts the output. False when it cannot run.
    bool start();
    void pause();
    bool isRunning() const;

    void setTimePitch(float speed, float semitones);
    void setVarispeed(float rate);
    void setGain(float gain);
    // Main thread: the tap that hears every block (none removes it). One replaced keeps
    // living until no render call can still be handing it a block.
    void setTap(std::shared_ptr<PlayerTap> tap);
    bool hasTap() const { return m_tap.load(std::memory_order_acquire) != nullptr; }
    float speed() const { return m_speed.load(); }
    float pitchSemitones() const { return m_pitch.load(); }
    float varispeed() const { return m_varispeed.load(); }
    bool timePitchBypassed() const { return m_speed.load() == 1.0f && m_pitch.load() == 0.0f; }
    bool varispeedBypassed() const { return m_varispeed.load() == 1.0f; }
    // The stretcher in use (or last used) works on two channels.
    bool stretchesTwoChannels() const { return m_twoChannelStretch.load(std::memory_order_acquire); }
    // The rate the stretch in use (or last used) runs at.
    int stretchRate() const { return m_stretchRate.load(std::memory_order_acquire); }
    // Seconds of source the time-pitch stage has taken from the nodes but not yet given out,
    // as of the last block rendered: what it holds waiting plus the stretcher's own delay.
    // 0 while the stage is bypassed.
    double timePitchHeld() const { return m_timePitchHeld.load(std::memory_order_acquire); }

    // Main thread: completions reached since the last call (played-back ones once heard).
    std::vector<CompletionEvent> takeCompletions();

    // The rates a stretch runs at a file's own rate; a file of any other rate is stretched at
    // 48 kHz.
    static const std::vector<int> &stretchRates();

    // Render thread only.
    void render(float *interleaved, int frames);
    void post(quint64 completion, CompletionType type);
    qint64 renderBase() const { return m_base; }

private:
    struct StretcherPair;
    struct NodeList
    {
        std::vector<PlayerNode *> nodes;
        quint64 generation = 0;          // tells one published list from the next
        StretcherPair *atRate = nullptr; // a stretch beginning now runs at these stretchers' rate
        bool sharesNone = true;          // no file of the list before it is in it (another memo)
    };
    // One time-pitch stage and what it was last told (render thread): the stretcher changes
    // only the length (by pitch factor ÷ speed), and a resampler after it takes the pitch to
    // where it was asked. The resampler stays in the path at every pitch, so moving the pitch
    // across 0 while playing changes nothing but its ratio, smoothly.
    // The stretch runs at the files' rate when all of them share one (48 kHz when they don't):
    // the resampler after it then also takes the sound to 48 kHz, one conversion in place of a
    // node's and the pitch's.
    struct Stretcher
    {
        void *unit = nullptr;      // time stretcher
        std::unique_ptr<SincResampler> resampler; // pitch and output rate, after the stretch
        int channels = 2;
        int rate = 48000;
        float speed = 1, pitch = 0;
        double pitchFactor = 1;
    };
    // One channel and two, at one rate.
    struct StretcherPair
    {
        Stretcher mono, stereo;
    };
    struct Retired
    {
        quint64 started;
        std::function<void()> release;
    };
    static void renderThunk(void *context, float *interleaved, int frames);
    static long supplyVarispeed(void *context, float **data);
    static long supplyStretched(void *context, float **data);
    void mix(float *left, float *right, int frames, int rate);
    // Any thread: a pair of stretchers at `rate` (slow: tens of milliseconds).
    static std::unique_ptr<StretcherPair> makeStretchers(int rate, PlaybackEngine *engine);
    // Main thread: the stretchers for `rate` when they are made; else none, and for a rate of
    // stretchRates() they are begun on a worker (never made on the main thread).
    StretcherPair *stretchersAt(int rate);
    // Main thread: the stretchers for `rate`, waiting for their worker when they are under
    // way (the 48 kHz ones are begun with the engine); none for a rate not kept.
    StretcherPair *waitForStretchers(int rate);
    // Main thread: takes in the stretchers the workers have finished; whether any came.
    bool adoptBuilt();
    // Main thread: publishes `fresh` (with the stretchers its files' rate takes) in place of the list.
    void publish(NodeList *fresh);
    void timePitch(float *left, float *right, int frames);
    void tell(Stretcher &stretcher, float speed, float pitch);

    std::unique_ptr<audio::AudioOutput> m_output;
    std::atomic<NodeList *> m_nodes;
    std::atomic<quint64> m_started{0};
    std::atomic<quint64> m_finished{0};
    std::vector<Retired> m_retired;

    std::atomic<float> m_speed{1}, m_pitch{0}, m_varispeed{1}, m_gain{1};
    struct TapSlot
    {
        std::shared_ptr<PlayerTap> tap;
    };
    std::atomic<TapSlot *> m_tap{nullptr};
    // Voice memos are mostly one channel: a one-channel stretcher then does half the work of a
    // two-channel one and gives the same sound on both sides.
    // Two-channel files whose sides are alike take the one-channel stretcher too (fed their mid).
    // Kept only for the rates of stretchRates(), so their number is bounded.
    std::vector<std::unique_ptr<StretcherPair>> m_stretchers; // main thread; never freed early
    struct Building
    {
        int rate;
        std::future<std::unique_ptr<StretcherPair>> made;
    };
    std::vector<Building> m_building; // main thread
    StretcherPair *m_stretchingAt = nullptr; // render thread: kept from a stretch's start to its end
    Stretcher *m_stretching = nullptr;       // render thread: the one in use, none while bypassed
    quint64 m_listGeneration = 0;      // main thread
    quint64 m_chosenFor = 0;           // render thread: the node list the stretcher was chosen for
    std::atomic<bool> m_twoChannelStretch{false};
    std::atomic<int> m_stretchRate{audio::kOutputRate};
    // Render thread: source frames (at the stretch rate) taken into the stage less those its
    // output has carried on, since the stretch began.
    double m_stageBuffered = 0;
    std::atomic<double> m_timePitchHeld{0};
    bool m_varying = false;            // render thread
    void *m_varispeedState = nullptr;
    qint64 m_base = 0;
    qint64 m_chunk = 0;
    std::vector<float> m_mixL, m_mixR, m_tpL, m_tpR, m_vsIn, m_vsOut;
    std::vector<float> m_stretchedL, m_stretchedR, m_pitchIn, m_pitchOut;

    static constexpr int kEvents = 1024;
    CompletionEvent m_events[kEvents];
    std::atomic<int> m_eventsWritten{0};
    std::atomic<int> m_eventsRead{0};
    std::vector<CompletionEvent> m_waitingToBeHeard; // main thread
};

} // namespace vellory
