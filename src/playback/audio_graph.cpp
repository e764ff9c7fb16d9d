/*
 * Turns scheduled pieces of sound into the interleaved stereo the output asks for. A render call
 * pulls backwards through the chain: varispeed asks the time and pitch stage, which asks the mix,
 * where each attached node plays its schedule through its gate, rate conversion and volume; the
 * tap and then the gain come last. To replace a schedule, node list or tap, the control side swaps
 * an atomic pointer and retires the old object until the render calls already begun have ended.
 * Completions travel back through a ring that takeCompletions() empties.
 */
#include "playback/audio_graph.h"

#include "playback/player_tap.h"

#include "playback/fade_gate.h"
#include "playback/sinc_resampler.h"
#include "playback/source_audio.h"

#include <rubberband/RubberBandStretcher.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellory {

namespace {
constexpr int kChunk = 1024;   // frames per step inside one render call
constexpr int kSupply = 256;   // frames a resampler asks for at a time
constexpr int kStretchHop = 256; // the stretcher's analysis hop, found in what it gives out
using RubberBand::RubberBandStretcher;
} // namespace

// One thread pushes and the render thread pulls. Both counters only grow, and the slot is the
// counter modulo kCapacity, so written - read is the number of items waiting; false means the ring
// is full and the item was not taken.
bool NodeSchedule::push(ScheduledItem item)
{
    const int written = m_written.load(std::memory_order_relaxed);
    if (written - m_read.load(std::memory_order_acquire) >= kCapacity)
        return false;
    m_items[written % kCapacity] = std::move(item);
    // The release store comes after the slot is filled, so pull() cannot see the new count without
    // the item.
    m_written.store(written + 1, std::memory_order_release);
    return true;
}

PlayerNode::PlayerNode(std::shared_ptr<SourceAudio> audio, FadeGateUnit *gate)
    : m_audio(std::move(audio)), m_gate(gate), m_schedule(new NodeSchedule), m_left(kChunk), m_right(kChunk),
      m_interleaved(size_t(kChunk) * 2), m_out(size_t(kChunk) * 2)
{
    int error = 0;
    // The resampler keeps this node's address for supply(), so the node must stay where it was
    // built.
    m_resampler = src_callback_new(&PlayerNode::supply, SRC_SINC_FASTEST, m_audio->channels(), &error, this);
}

// Frees the resampler and the schedule at once, without retire(), so no render call may still be
// using the node: it has to be detached, and the lists naming it out of use, before this.
PlayerNode::~PlayerNode()
{
    if (m_resampler)
        src_delete(static_cast<SRC_STATE *>(m_resampler));
    delete m_schedule.load();
}

// Drops all that is scheduled by swapping in an empty schedule, which also starts with its own
// read position. The returned reference holds until the next stop() or the node's end.
NodeSchedule &PlayerNode::stop(PlaybackEngine &engine)
{
    m_playing.store(false, std::memory_order_release);
    auto *fresh = new NodeSchedule;
    NodeSchedule *old = m_schedule.exchange(fresh, std::memory_order_acq_rel);
    m_played.store(0, std::memory_order_release);
    // Retired after the exchange: a render call beginning later loads the fresh schedule, so just
    // the calls already begun can hold the old one.
    engine.retire([old] { delete old; });
    return *fresh;
}

bool PlayerNode::isMono() const { return m_audio->channels() == 1; }
int PlayerNode::rate() const { return m_audio->rate(); }
// Lets timePitch() take the one-channel stretcher, which it does when this holds for each node of
// the list.
bool PlayerNode::stretchesAsOne() const { return isMono() || m_audio->sidesAlike(); }

// Makes volume and target equal, so renderInto() takes its flat branch with no ramp.
void PlayerNode::setVolume(float volume)
{
    m_volumeStep.store(0, std::memory_order_relaxed);
    m_volumeTarget.store(volume, std::memory_order_relaxed);
    m_volume.store(volume, std::memory_order_release);
}

void PlayerNode::rampVolume(float target, double seconds)
{
    const float from = m_volume.load(std::memory_order_acquire);
    // At least one frame, so a ramp of 0 seconds becomes a jump instead of a division by zero.
    // From 1 to 0 in 0.5 s is 24000 frames, a step of -1/24000.
    const double frames = std::max(seconds * audio::kOutputRate, 1.0);
    m_volumeStep.store(float((double(target) - from) / frames), std::memory_order_relaxed);
    // The target is stored last, with release: renderInto() loads it before the step, so a new
    // target never comes with the step of the ramp before it.
    m_volumeTarget.store(target, std::memory_order_release);
}

// Fills `frames` frames from the schedule, running from one item into the next without a gap, and
// pads what is missing with silence. With 100 frames left in an item and 256 wanted, it takes the
// 100, completes the item and takes 156 from the next. `right` may be null.
int PlayerNode::pull(int frames, float *left, float *right, PlaybackEngine &engine)
{
    NodeSchedule *s = m_schedule.load(std::memory_order_acquire);
    const int channels = m_audio->channels();
    int done = 0;
    while (done < frames) {
        const int r = s->m_read.load(std::memory_order_relaxed);
        if (r == s->m_written.load(std::memory_order_acquire))
            break;
        const ScheduledItem &item = s->m_items[r % NodeSchedule::kCapacity];
        const qint64 remaining = item.count - s->m_offset;
        qint64 n = std::min<qint64>(frames - done, remaining);
        bool stalled = false;
        if (item.buffer) {
            const float *b = item.buffer->data();
            std::copy(b + s->m_offset, b + s->m_offset + n, left + done);
            // A buffer is planar: item.count frames of the left side, then as many of the right.
            if (channels > 1 && right)
                std::copy(b + item.count + s->m_offset, b + item.count + s->m_offset + n, right + done);
        } else {
            const qint64 got = m_audio->read(item.from + s->m_offset, n, left + done, right ? right + done : nullptr);
            if (got < n) {
                if (m_audio->complete()) {
                    // The file ended before the item did: the rest of the item is not there.
                    n = got;
                    // Moves the offset so that adding n below lands exactly on the item's end.
                    // With a count of 1000, an offset of 600 and 100 frames got, it becomes 900,
                    // then 1000, and the item completes.
                    s->m_offset = item.count - n;
                } else {
                    n = got; // still decoding: wait for it
                    stalled = true;
                }
            }
        }
        s->m_offset += n;
        done += int(n);
        // Counts frames taken from items, not the silence that pads a stall or an empty schedule.
        m_played.fetch_add(n, std::memory_order_release);
        if (s->m_offset >= item.count) {
            if (item.completion)
                engine.post(item.completion, item.type);
            s->m_offset = 0;
            // The slot is given back last: once m_read moves on, push() may overwrite the item
            // that the lines above still read.
            s->m_read.store(r + 1, std::memory_order_release);
        }
        if (stalled)
            break;
    }
    if (done < frames) {
        std::fill(left + done, left + frames, 0.0f);
        if (right)
            std::fill(right + done, right + frames, 0.0f);
    }
    return 0;
}

// The gate's way back to its input: it calls this for as many frames as it needs, and pull()
// writes straight into the gate's buffers. It relies on m_engine, which renderInto() sets before
// anything is rendered.
int PlayerNode::gatePull(void *context, int frames, GateBufferList &list)
{
    auto *node = static_cast<PlayerNode *>(context);
    float *left = list.count > 0 ? list.buffers[0].data : nullptr;
    float *right = list.count > 1 ? list.buffers[1].data : nullptr;
    if (!left)
        return -1;
    return node->pull(frames, left, right, *node->m_engine);
}

// Feeds the resampler one block of kSupply interleaved frames. The block is always full, padded
// with silence by pull() if need be, because a count of 0 would tell the resampler that its input
// has ended.
long PlayerNode::supply(void *context, float **data)
{
    auto *node = static_cast<PlayerNode *>(context);
    const int channels = node->m_audio->channels();
    float *left = node->m_left.data();
    float *right = node->m_right.data();
    if (node->m_gate) {
        GateBufferList out;
        out.count = channels;
        out.buffers[0].data = left;
        if (channels > 1)
            out.buffers[1].data = right;
        node->m_gate->render(kSupply, out, &PlayerNode::gatePull, node);
        left = out.buffers[0].data;
        right = channels > 1 ? out.buffers[1].data : nullptr;
        // The gate gets the list by reference and may leave it pointing at other memory; the
        // samples are then brought into the scratch, which is what the interleaving below reads.
        if (left != node->m_left.data())
            std::copy(left, left + kSupply, node->m_left.data());
        if (right && right != node->m_right.data())
            std::copy(right, right + kSupply, node->m_right.data());
    } else {
        node->pull(kSupply, left, channels > 1 ? right : nullptr, *node->m_engine);
    }
    // The resampler goes on reading this block after the return, until it asks for the next one,
    // so the block has a buffer that nothing else writes.
    float *inter = node->m_interleaved.data();
    if (channels == 1) {
        std::copy(node->m_left.begin(), node->m_left.begin() + kSupply, inter);
    } else {
        for (int i = 0; i < kSupply; ++i) {
            inter[2 * i] = node->m_left[size_t(i)];
            inter[2 * i + 1] = node->m_right[size_t(i)];
        }
    }
    *data = inter;
    return kSupply;
}

// Adds this node's sound to what `left` and `right` already hold, at the mix's `rate`, so the
// caller clears them first. A node that is not playing adds nothing and keeps its place in the
// schedule.
void PlayerNode::renderInto(float *left, float *right, int frames, int rate, PlaybackEngine &engine)
{
    if (!m_playing.load(std::memory_order_acquire))
        return;
    m_engine = &engine;
    auto *resampler = static_cast<SRC_STATE *>(m_resampler);
    NodeSchedule *s = m_schedule.load(std::memory_order_acquire);
    // A schedule not seen before means stop() was called: the resampler still holds sound of the
    // old one, which must not run into the new.
    if (s != m_seenSchedule.load(std::memory_order_relaxed)) {
        m_seenSchedule.store(s, std::memory_order_relaxed);
        src_reset(resampler);
    }
    // What the resampler holds of an earlier stretch (or of before one) is not the sound now.
    const bool resample = m_audio->rate() != rate;
    if (resample && m_resampledTo != rate)
        src_reset(resampler);
    // 0 marks a pass without resampling, so the next resampled pass resets even when it returns to
    // the rate used before.
    m_resampledTo = resample ? rate : 0;
    // Volume steps are per 48 kHz frame.
    const float stepScale = float(audio::kOutputRate) / float(rate);
    const int channels = m_audio->channels();
    // The two sides share m_out, kChunk frames each. The resampled path first uses the whole of it
    // for interleaved frames, hence the detour through m_left and m_right there.
    float *outL = m_out.data();
    float *outR = m_out.data() + kChunk;
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, kChunk);
        if (resample) {
            float *inter = m_out.data();
            // The ratio is output over input: a 24000 Hz file in a 48000 Hz mix gives 2. During
            // this call supply() uses m_left and m_right as well, and they are free again once it
            // returns.
            const long got = src_callback_read(resampler, double(rate) / m_audio->rate(), n, inter);
            // Deinterleave in place from the back would clash; use the node's scratch instead.
            for (long i = 0; i < got; ++i) {
                m_left[size_t(i)] = inter[i * channels];
                m_right[size_t(i)] = channels > 1 ? inter[i * channels + 1] : inter[i * channels];
            }
            for (long i = got; i < n; ++i)
                m_left[size_t(i)] = m_right[size_t(i)] = 0.0f;
            std::copy(m_left.begin(), m_left.begin() + n, outL);
            std::copy(m_right.begin(), m_right.begin() + n, outR);
        } else if (m_gate) {
            GateBufferList out;
            out.count = channels;
            out.buffers[0].data = outL;
            if (channels > 1)
                out.buffers[1].data = outR;
            m_gate->render(n, out, &PlayerNode::gatePull, this);
            if (out.buffers[0].data != outL)
                std::copy(out.buffers[0].data, out.buffers[0].data + n, outL);
            if (channels > 1 && out.buffers[1].data != outR)
                std::copy(out.buffers[1].data, out.buffers[1].data + n, outR);
            if (channels == 1)
                std::copy(outL, outL + n, outR);
        } else {
            pull(n, outL, channels > 1 ? outR : nullptr, engine);
            if (channels == 1)
                std::copy(outL, outL + n, outR);
        }
        float v = m_volume.load(std::memory_order_relaxed);
        const float target = m_volumeTarget.load(std::memory_order_acquire);
        // At a mix rate of 24000 the scale is 2: one mixed frame stands for two at 48 kHz, so a
        // ramp covers the same stretch of source time at either rate.
        const float step = m_volumeStep.load(std::memory_order_relaxed) * stepScale;
        if (v == target) {
            if (v == 1.0f) {
                for (int i = 0; i < n; ++i) {
                    left[done + i] += outL[i];
                    right[done + i] += outR[i];
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    left[done + i] += outL[i] * v;
                    right[done + i] += outR[i] * v;
                }
            }
        } else {
            const bool rising = target > v;
            for (int i = 0; i < n; ++i) {
                if (v != target) {
                    // A step of 0 with the target not yet reached is setVolume() seen between its
                    // stores; the volume then goes to the target in one frame.
                    v += step == 0.0f ? (target - v) : step;
                    // Rounding would make the sum miss the target, so passing it snaps to it. The
                    // next chunk then finds both equal and leaves the ramp.
                    if ((rising && v > target) || (!rising && v < target))
                        v = target;
                }
                left[done + i] += outL[i] * v;
                right[done + i] += outR[i] * v;
            }
            // Stored once per chunk, which is where a rampVolume() called in mid-ramp picks up.
            m_volume.store(v, std::memory_order_release);
        }
        done += n;
    }
}

PlaybackEngine::PlaybackEngine(std::unique_ptr<audio::AudioOutput> output)
    : m_output(std::move(output)), m_nodes(new NodeList), m_mixL(kChunk), m_mixR(kChunk), m_tpL(kChunk),
      m_tpR(kChunk), m_vsIn(size_t(kSupply) * 2), m_vsOut(size_t(kChunk) * 2), m_stretchedL(kSupply),
      m_stretchedR(kSupply), m_pitchIn(size_t(kSupply) * 2), m_pitchOut(size_t(kChunk) * 2)
{
    stretchersAt(audio::kOutputRate); // begun on a worker; the first publish takes it in
    int error = 0;
    m_varispeedState = src_callback_new(&PlaybackEngine::supplyVarispeed, SRC_SINC_FASTEST, 2, &error, this);
    // Connected last, when all that render() touches has been built.
    m_output->setRender(&PlaybackEngine::renderThunk, this);
}

PlaybackEngine::~PlaybackEngine()
{
    m_output->pause();
    m_output.reset(); // no render call can run past here
    for (Retired &r : m_retired)
        r.release();
    delete m_nodes.load();
    delete m_tap.load();
    // get() waits for a build still running: its worker holds this engine's address, and its units
    // have to be deleted below with the others.
    for (Building &b : m_building)
        m_stretchers.push_back(b.made.get());
    for (const auto &pair : m_stretchers) {
        for (Stretcher *s : {&pair->mono, &pair->stereo})
            delete static_cast<RubberBandStretcher *>(s->unit);
    }
    src_delete(static_cast<SRC_STATE *>(m_varispeedState));
}

// The only rates a pair is built for, which bounds how many pairs an engine can gather. Files at
// another rate are stretched at 48 kHz.
const std::vector<int> &PlaybackEngine::stretchRates()
{
    static const std::vector<int> rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, audio::kOutputRate};
    return rates;
}

// Runs on a worker thread, so it works on the new pair alone and merely passes the engine's
// address on to the resamplers. The units are raw pointers that the engine's destructor deletes.
std::unique_ptr<PlaybackEngine::StretcherPair> PlaybackEngine::makeStretchers(int rate, PlaybackEngine *engine)
{
    // The stretcher never shifts pitch itself (its own resampler is both slower than ours and
    // moves in or out of the path as the pitch crosses 0, which jumps audibly). Two channels go
    // to the finer engine's short window, which stretches them in about 60 % of the faster
    // engine's time; one channel keeps the faster engine, whose input steps are smaller, so the
    // source is taken at an even pace right after a change.
    auto pair = std::make_unique<StretcherPair>();
    for (Stretcher *s : {&pair->mono, &pair->stereo}) {
        s->channels = s == &pair->mono ? 1 : 2;
        s->rate = rate;
        const RubberBandStretcher::Options options =
            s->channels == 1 ? RubberBandStretcher::OptionEngineFaster
                             : RubberBandStretcher::OptionEngineFiner | RubberBandStretcher::OptionWindowShort;
        auto *unit = new RubberBandStretcher(size_t(rate), size_t(s->channels),
                                             RubberBandStretcher::OptionProcessRealTime | options);
        // supplyStretched() never hands over more than kChunk frames at once; the two have to
        // change together.
        unit->setMaxProcessSize(kChunk);
        s->unit = unit;
        s->resampler = std::make_unique<SincResampler>(s->channels, &PlaybackEngine::supplyStretched, engine);
    }
    return pair;
}

// Takes in the builds that have finished, without waiting for the rest; the zero timeout only
// asks. True when at least one came in.
bool PlaybackEngine::adoptBuilt()
{
    bool any = false;
    for (auto it = m_building.begin(); it != m_building.end();) {
        if (it->made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        m_stretchers.push_back(it->made.get());
        it = m_building.erase(it);
        any = true;
    }
    return any;
}

// Gives the pair for `rate` if it is ready, and otherwise starts its build and returns at once.
// Null means either "being built" or "not a rate kept". The pointer stays good until the engine's
// end, since a growing vector moves the owning pointers and not the pairs.
PlaybackEngine::StretcherPair *PlaybackEngine::stretchersAt(int rate)
{
    adoptBuilt();
    for (const auto &pair : m_stretchers) {
        if (pair->mono.rate == rate)
            return pair.get();
    }
    const auto &rates = stretchRates();
    if (std::find(rates.begin(), rates.end(), rate) == rates.end())
        return nullptr;
    const bool building = std::any_of(m_building.begin(), m_building.end(), [&](const Building &b) { return b.rate == rate; });
    if (!building)
        m_building.push_back({rate, std::async(std::launch::async, &PlaybackEngine::makeStretchers, rate, this)});
    return nullptr;
}

// Like stretchersAt(), but blocks on the build. That call has already started one if there was
// none, so the loop finds it for each rate that is kept.
PlaybackEngine::StretcherPair *PlaybackEngine::waitForStretchers(int rate)
{
    if (StretcherPair *ready = stretchersAt(rate))
        return ready;
    for (auto it = m_building.begin(); it != m_building.end(); ++it) {
        if (it->rate == rate) {
            m_stretchers.push_back(it->made.get());
            m_building.erase(it);
            return m_stretchers.back().get();
        }
    }
    return nullptr; // not a rate stretchers are kept for
}

// Takes ownership of `fresh` and fills in all that the render thread will read before the store
// makes it visible; a published list is not changed again. Two files at 44100 get the 44100 pair,
// one at 44100 beside one at 48000 gets the 48 kHz pair, and so does an empty list.
void PlaybackEngine::publish(NodeList *fresh)
{
    NodeList *old = m_nodes.load(std::memory_order_acquire);
    const bool oneRate = !fresh->nodes.empty() &&
                         std::all_of(fresh->nodes.begin(), fresh->nodes.end(),
                                     [&](PlayerNode *n) { return n->rate() == fresh->nodes.front()->rate(); });
    // The files' own rate when stretchers are kept for it, else 48 kHz. A build under way on
    // its worker is waited for: a few milliseconds for a rate recordings have, once.
    fresh->atRate = oneRate ? waitForStretchers(fresh->nodes.front()->rate()) : nullptr;
    if (!fresh->atRate)
        fresh->atRate = waitForStretchers(audio::kOutputRate);
    // No node in common with the list before means other material altogether, which lets
    // timePitch() change its rate; an empty list counts as such too.
    fresh->sharesNone = std::none_of(fresh->nodes.begin(), fresh->nodes.end(), [&](PlayerNode *n) {
        return std::find(old->nodes.begin(), old->nodes.end(), n) != old->nodes.end();
    });
    fresh->generation = ++m_listGeneration;
    m_nodes.store(fresh, std::memory_order_release);
    retire([old] { delete old; });
}

// Copies the current list, adds the node and publishes the copy, so a render call in progress
// keeps the list it loaded. A node already there is not added twice. The node is not owned and has
// to outlive each list that names it.
void PlaybackEngine::attach(PlayerNode *node)
{
    auto *fresh = new NodeList(*m_nodes.load(std::memory_order_acquire));
    if (std::find(fresh->nodes.begin(), fresh->nodes.end(), node) == fresh->nodes.end())
        fresh->nodes.push_back(node);
    publish(fresh);
}

void PlaybackEngine::detach(PlayerNode *node)
{
    auto *fresh = new NodeList(*m_nodes.load(std::memory_order_acquire));
    fresh->nodes.erase(std::remove(fresh->nodes.begin(), fresh->nodes.end(), node), fresh->nodes.end());
    publish(fresh);
}

// The slot wraps the shared pointer so that one atomic pointer can be swapped. Deleting the old
// slot drops its reference from retire(), outside the render call; a null tap just removes it.
void PlaybackEngine::setTap(std::shared_ptr<PlayerTap> tap)
{
    TapSlot *slot = tap ? new TapSlot{std::move(tap)} : nullptr;
    if (TapSlot *old = m_tap.exchange(slot, std::memory_order_acq_rel))
        retire([old] { delete old; });
}

// Holds `release` back until each render call begun so far has ended. With 7 started and 6
// finished it waits for the seventh; with 7 and 7 it runs right here. The object must already be
// out of reach of new render calls.
void PlaybackEngine::retire(std::function<void()> release)
{
    m_retired.push_back({m_started.load(std::memory_order_acquire), std::move(release)});
    collect();
}

void PlaybackEngine::collect()
{
    const quint64 finished = m_finished.load(std::memory_order_acquire);
    std::vector<Retired> keep;
    std::vector<std::function<void()>> now;
    for (Retired &r : m_retired) {
        if (r.started <= finished)
            now.push_back(std::move(r.release));
        else
            keep.push_back(std::move(r));
    }
    m_retired = std::move(keep);
    // Run after m_retired is whole again, so a release may itself call retire() without upsetting
    // the loop above.
    for (auto &release : now)
        release();
}

bool PlaybackEngine::start() { return m_output->start() && m_output->isRunning(); }
void PlaybackEngine::pause() { m_output->pause(); }
bool PlaybackEngine::isRunning() const { return m_output->isRunning(); }

void PlaybackEngine::setTimePitch(float speed, float semitones)
{
    m_speed.store(speed, std::memory_order_release);
    m_pitch.store(semitones, std::memory_order_release);
}

void PlaybackEngine::setVarispeed(float rate) { m_varispeed.store(rate, std::memory_order_release); }
void PlaybackEngine::setGain(float gain) { m_gain.store(gain, std::memory_order_release); }

// Called from pull() inside a render call, so it neither waits nor allocates; it writes to a fixed
// ring.
void PlaybackEngine::post(quint64 completion, CompletionType type)
{
    const int written = m_eventsWritten.load(std::memory_order_relaxed);
    if (written - m_eventsRead.load(std::memory_order_acquire) >= kEvents)
        return; // the main thread has stopped listening; nothing waits on a lost event
    // Heard once what the stretcher still holds has come out too.
    const qint64 held =
        m_stretching ? qint64(static_cast<RubberBandStretcher *>(m_stretching->unit)->getStartDelay() *
                              audio::kOutputRate / m_stretching->rate)
                     : 0;
    // m_base is still the chunk's first frame, so this is the chunk's end plus the stretcher's
    // delay in output frames. At base 4800 with a chunk of 512 that is 5312; a delay of 882 frames
    // at 44100 adds 960.
    m_events[written % kEvents] = {completion, type, m_base + m_chunk + held};
    m_eventsWritten.store(written + 1, std::memory_order_release);
}

// Returns the events that are due, and has to be called regularly: it empties the ring and also
// frees retired objects when nothing new is being retired. A playedBack event is kept until the
// output has played up to its heardAt; other types are returned at once.
std::vector<CompletionEvent> PlaybackEngine::takeCompletions()
{
    collect();
    const int written = m_eventsWritten.load(std::memory_order_acquire);
    int read = m_eventsRead.load(std::memory_order_relaxed);
    for (; read < written; ++read)
        m_waitingToBeHeard.push_back(m_events[read % kEvents]);
    m_eventsRead.store(read, std::memory_order_release);
    const qint64 heard = m_output->playedBackFrames();
    std::vector<CompletionEvent> due;
    std::vector<CompletionEvent> later;
    for (const CompletionEvent &e : m_waitingToBeHeard) {
        if (e.type != CompletionType::playedBack || e.heardAt <= heard)
            due.push_back(e);
        else
            later.push_back(e);
    }
    m_waitingToBeHeard = std::move(later);
    return due;
}

void PlaybackEngine::renderThunk(void *context, float *interleaved, int frames)
{
    static_cast<PlaybackEngine *>(context)->render(interleaved, frames);
}

// Clears both sides and lets each node add to them. The list is loaded anew on each call, so an
// attached or detached node takes effect from the next block mixed.
void PlaybackEngine::mix(float *left, float *right, int frames, int rate)
{
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    NodeList *list = m_nodes.load(std::memory_order_acquire);
    for (PlayerNode *node : list->nodes)
        node->renderInto(left, right, frames, rate, *this);
}

void PlaybackEngine::tell(Stretcher &stretcher, float speed, float pitch)
{
    // The pitch factor is applied by resampling after the stretch, which also shortens by it:
    // the stretcher lengthens by the same factor to keep the length at 1 ÷ speed.
    stretcher.pitchFactor = std::pow(2.0, double(pitch) / 12.0);
    // One octave up at speed 1 gives a factor of 2 and a time ratio of 2; timePitch() then halves
    // the length by resampling, which doubles the pitch. At speed 2 the time ratio is 1.
    static_cast<RubberBandStretcher *>(stretcher.unit)->setTimeRatio(stretcher.pitchFactor / double(speed));
    stretcher.speed = speed;
    stretcher.pitch = pitch;
}

// Gives the pitch resampler its next kSupply stretched frames, mixing and feeding source until the
// stretcher has that many ready. It runs inside resampler.read(), so m_stretching must be set
// before that call.
long PlaybackEngine::supplyStretched(void *context, float **data)
{
    auto *self = static_cast<PlaybackEngine *>(context);
    const Stretcher &stretcher = *self->m_stretching;
    auto *rb = static_cast<RubberBandStretcher *>(stretcher.unit);
    while (rb->available() < kSupply) {
        // At least 64, so the loop moves on even when the stretcher asks for nothing yet; at most
        // kChunk, the size of the mix buffers.
        const int k = std::clamp(int(rb->getSamplesRequired()), 64, kChunk);
        self->mix(self->m_tpL.data(), self->m_tpR.data(), k, stretcher.rate);
        if (stretcher.channels == 1) {
            // The mid of two alike sides (exactly the one channel when both are equal).
            for (int i = 0; i < k; ++i)
                self->m_tpL[size_t(i)] = 0.5f * (self->m_tpL[size_t(i)] + self->m_tpR[size_t(i)]);
        }
        const float *in[2] = {self->m_tpL.data(), self->m_tpR.data()};
        rb->process(in, size_t(k), false);
        // Counts source frames at the stretcher's rate; timePitch() takes off what its output has
        // used up.
        self->m_stageBuffered += k;
    }
    float *out[2] = {self->m_stretchedL.data(), self->m_stretchedR.data()};
    rb->retrieve(out, size_t(kSupply));
    float *inter = self->m_pitchIn.data();
    if (stretcher.channels == 1) {
        std::copy(out[0], out[0] + kSupply, inter);
    } else {
        for (int i = 0; i < kSupply; ++i) {
            inter[2 * i] = out[0][i];
            inter[2 * i + 1] = out[1][i];
        }
    }
    *data = inter;
    return kSupply;
}

// Fills `frames` frames at 48 kHz with speed and pitch applied. In bypass it mixes directly;
// otherwise it picks a stretcher, resets it if it was not the one in use, passes on changed
// settings and reads through the resampler, which pulls the mix. It also works out how much source
// the stage holds, for m_timePitchHeld.
void PlaybackEngine::timePitch(float *left, float *right, int frames)
{
    const float speed = m_speed.load(std::memory_order_acquire);
    const float pitch = m_pitch.load(std::memory_order_acquire);
    if (speed == 1.0f && pitch == 0.0f) {
        // Forgetting the stretcher makes the next stretch choose afresh and begin with a reset.
        m_stretching = nullptr;
        m_stretchingAt = nullptr;
        m_stageBuffered = 0;
        m_timePitchHeld.store(0, std::memory_order_release);
        mix(left, right, frames, audio::kOutputRate);
        return;
    }
    // Chosen when a stretch begins or the nodes change, never in between: a file whose sides
    // are found alike when its decoding ends does not switch stretchers halfway.
    const NodeList *list = m_nodes.load(std::memory_order_acquire);
    if (!list->atRate && !m_stretchingAt) { // nothing published yet: no node to stretch
        mix(left, right, frames, audio::kOutputRate);
        return;
    }
    if (!m_stretching || list->generation != m_chosenFor) {
        const bool one =
            std::all_of(list->nodes.begin(), list->nodes.end(), [](PlayerNode *n) { return n->stretchesAsOne(); });
        m_chosenFor = list->generation;
        m_twoChannelStretch.store(!one, std::memory_order_release);
        // The rate is the one of the files when the stretch began: a file of another rate that
        // joins or stays (a stem crossfading in or out) is resampled to it, so nothing jumps.
        // Another memo takes its own.
        if (!m_stretchingAt || list->sharesNone) {
            m_stretchingAt = list->atRate;
            m_stretchRate.store(m_stretchingAt->mono.rate, std::memory_order_release);
        }
    }
    const bool mono = !m_twoChannelStretch.load(std::memory_order_relaxed);
    Stretcher &stretcher = mono ? m_stretchingAt->mono : m_stretchingAt->stereo;
    SincResampler &resampler = *stretcher.resampler;
    if (m_stretching != &stretcher) {
        // Coming out of bypass (or another channel count): nothing of an earlier sound may
        // linger in the stage.
        static_cast<RubberBandStretcher *>(stretcher.unit)->reset();
        resampler.reset();
        m_stageBuffered = 0;
        m_stretching = &stretcher;
    }
    if (speed != stretcher.speed || pitch != stretcher.pitch)
        tell(stretcher, speed, pitch);
    float *inter = m_pitchOut.data();
    // Output over input again: a stretcher at 48000 raised by an octave gives 0.5, one at 24000
    // with the same pitch gives 1.
    const double ratio = double(audio::kOutputRate) / stretcher.rate / stretcher.pitchFactor;
    const long got = std::max<long>(resampler.read(ratio, frames, inter), 0);
    // Each frame given out carries the source on by rate × speed ÷ output rate frames.
    m_stageBuffered -= double(got) * stretcher.rate * double(speed) / audio::kOutputRate;
    // The stretcher sets its output later than its input by its start delay and one analysis
    // hop: as output frames they stand for that many ÷ its time ratio frames of source, and
    // as input frames they are in the buffered figure already.
    auto *unit = static_cast<RubberBandStretcher *>(stretcher.unit);
    const double window = double(unit->getStartDelay() + kStretchHop);
    // With a window of 1280 frames, speed 1.5 and no pitch change this is 640 source frames; below
    // speed 1 it turns negative. Dividing by the rate then gives seconds of source.
    const double delay = window * (double(speed) / stretcher.pitchFactor - 1.0);
    m_timePitchHeld.store((m_stageBuffered + delay) / stretcher.rate, std::memory_order_release);
    if (stretcher.channels == 1) {
        std::copy(inter, inter + got, left);
    } else {
        for (long i = 0; i < got; ++i) {
            left[i] = inter[2 * i];
            right[i] = inter[2 * i + 1];
        }
    }
    std::fill(left + got, left + frames, 0.0f);
    // Copied after the padding, so the right side gets the silent tail too.
    if (stretcher.channels == 1)
        std::copy(left, left + frames, right);
    else
        std::fill(right + got, right + frames, 0.0f);
}

// Gives the varispeed resampler its next block from the time and pitch stage. m_mixL and m_mixR
// are free for it, as render() uses them itself only when varispeed is off.
long PlaybackEngine::supplyVarispeed(void *context, float **data)
{
    auto *self = static_cast<PlaybackEngine *>(context);
    float *l = self->m_mixL.data();
    float *r = self->m_mixR.data();
    self->timePitch(l, r, kSupply);
    for (int i = 0; i < kSupply; ++i) {
        self->m_vsIn[size_t(2 * i)] = l[i];
        self->m_vsIn[size_t(2 * i + 1)] = r[i];
    }
    *data = self->m_vsIn.data();
    return kSupply;
}

// Fills the output's buffer in chunks of at most kChunk frames, the size of the stage buffers. The
// count in m_started goes up before any shared pointer is loaded, and m_finished after the last
// use of one; retire() and collect() depend on that order.
void PlaybackEngine::render(float *interleaved, int frames)
{
    m_started.fetch_add(1, std::memory_order_acq_rel);
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, kChunk);
        float *out = interleaved + size_t(done) * 2;
        m_chunk = n;
        const float vary = m_varispeed.load(std::memory_order_acquire);
        if (vary == 1.0f) {
            m_varying = false;
            timePitch(m_mixL.data(), m_mixR.data(), n);
            for (int i = 0; i < n; ++i) {
                out[2 * i] = m_mixL[size_t(i)];
                out[2 * i + 1] = m_mixR[size_t(i)];
            }
        } else {
            if (!m_varying) {
                // Reset only on entering varispeed, to drop what was left from the last time; a
                // change from one rate to another keeps the resampler running.
                src_reset(static_cast<SRC_STATE *>(m_varispeedState));
                m_varying = true;
            }
            // A rate of 2 gives a ratio of 0.5: two frames go in for each one out, so the sound is
            // twice as fast and an octave higher.
            const long got = src_callback_read(static_cast<SRC_STATE *>(m_varispeedState), 1.0 / double(vary), n, out);
            std::fill(out + std::max<long>(got, 0) * 2, out + size_t(n) * 2, 0.0f);
        }
        // The tap hears the chunk before the gain, so setGain() does not alter what it gets;
        // m_base tells it the chunk's first output frame.
        if (TapSlot *slot = m_tap.load(std::memory_order_acquire))
            slot->tap->heard(out, n, m_base);
        const float gain = m_gain.load(std::memory_order_acquire);
        if (gain != 1.0f) {
            for (int i = 0; i < 2 * n; ++i)
                out[i] *= gain;
        }
        done += n;
        m_base += n;
    }
    m_finished.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace vellory
