#include "platform/audio/mono_decoder.h"

#include "platform/audio/media_input.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace vellory::audio {

using namespace detail;

namespace {

constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();
// Decoded before the start of a range and dropped, so codec overlap and the resampler's filter
// have settled by the first sample handed out.
constexpr double kPrerollSeconds = 0.2;
// read() hands out runs of about this many samples.
constexpr qint64 kRunLength = 16384;

template <typename T>
Result<T> failWith(const char *reason)
{
    return Result<T>(readFailure(reason));
}

} // namespace

// One output rate of one audio stream: its resampler to mono at that rate, and where its next
// output sample lands on that rate's timeline.
struct RateLane
{
    SwrPtr swr;
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};
    bool positioned = false;
    qint64 cursor = 0; // output index of the next sample this lane produces
    qint64 end = kNoEnd;
    bool finished = false;
    std::vector<float> scratch;

    ~RateLane() { av_channel_layout_uninit(&inLayout); }
};

// One audio stream: its decoder and one lane per output rate. Every lane sees the same frames,
// so each rate's samples are the ones a decoder of that rate alone would give.
struct Track
{
    AVStream *stream = nullptr;
    CodecPtr codec;
    std::vector<std::unique_ptr<RateLane>> lanes; // lane k feeds output k
    bool finished = false;                    // every lane finished
};

// The samples of one output rate not yet handed out.
struct RateOutput
{
    int rate = 0;
    qint64 capSamples = 0;
    std::vector<float> mix; // output samples from `emitted` on
    std::vector<float> run; // the run handed out last
    qint64 emitted = 0;
    size_t expected = 0; // samples the range should give, when known: room made for a whole read

    // A read of everything makes room for it at once; a decoder read run by run never does, so
    // its runs stay small however long the file.
    void makeRoomForAll() { mix.reserve(expected); }
};

static std::atomic<qint64> g_decoderOpens{0};

struct MonoDecoder::State
{
    MediaInput input;
    std::vector<std::unique_ptr<Track>> tracks;
    std::vector<Track *> byStream; // stream index → track, null for other streams
    PacketPtr packet;
    FramePtr frame;
    std::vector<RateOutput> outputs;
    double rangeStart = 0;                  // seconds from the origin
    bool seeked = false;
    const std::atomic<bool> *stop = nullptr;

    bool done = false;      // every track finished (or the file ended)
    bool wasStopped = false;
    bool failed = false;
    const char *failure = nullptr;
    int decodeErrors = 0;
    int decodedFrames = 0; // frames that gave samples

    bool allFinished() const
    {
        return std::all_of(tracks.begin(), tracks.end(), [](const auto &t) { return t->finished; });
    }

    void fail(const char *reason)
    {
        failed = true;
        failure = reason;
        done = true;
    }

    // Output samples of output k that no track can still add to.
    qint64 ready(size_t k) const
    {
        const RateOutput &out = outputs[k];
        const qint64 buffered = out.emitted + qint64(out.mix.size());
        if (done)
            return buffered;
        qint64 limit = buffered;
        for (const auto &track : tracks) {
            const RateLane &lane = *track->lanes[k];
            if (lane.finished || !lane.positioned)
                continue;
            limit = std::min(limit, std::max(lane.cursor, out.emitted));
        }
        return limit;
    }

    bool configureResampler(Track &track, size_t k, const AVFrame *frame)
    {
        RateLane &lane = *track.lanes[k];
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0)
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
            return false;
        const int channels = layout.nb_channels;
        // 64: the most channels the resampler mixes.
        if (channels <= 0 || channels > 64 || frame->sample_rate <= 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        if (lane.swr && lane.inRate == frame->sample_rate && lane.inFormat == frame->format
            && av_channel_layout_compare(&lane.inLayout, &layout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        if (lane.swr)
            drainResampler(track, k); // the old settings' tail belongs before the new samples

        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext *raw = nullptr;
        if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, outputs[k].rate, &layout,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr)
            < 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        SwrPtr swr(raw);
        // Every channel counts the same and the tracks are averaged: one gain per input channel.
        const double gain = 1.0 / (double(channels) * double(tracks.size()));
        std::vector<double> matrix(size_t(channels), gain);
        if (swr_set_matrix(swr.get(), matrix.data(), channels) < 0 || swr_init(swr.get()) < 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        lane.swr = std::move(swr);
        lane.inRate = frame->sample_rate;
        lane.inFormat = frame->format;
        av_channel_layout_uninit(&lane.inLayout);
        lane.inLayout = layout;
        return true;
    }

    void noteFinished(Track &track)
    {
        track.finished = std::all_of(track.lanes.begin(), track.lanes.end(), [](const auto &l) { return l->finished; });
    }

    // Adds n resampled samples of a lane at its cursor, cut to the range and the stream's end.
    void deliver(Track &track, size_t k, const float *samples, qint64 n)
    {
        RateLane &lane = *track.lanes[k];
        RateOutput &out = outputs[k];
        const qint64 from = lane.cursor;
        lane.cursor += n;
        const qint64 lo = std::max(from, out.emitted);
        const qint64 hi = std::min(lane.cursor, lane.end);
        if (lane.cursor >= lane.end) {
            lane.finished = true;
            noteFinished(track);
        }
        if (hi <= lo)
            return;
        if (hi > out.capSamples) {
            fail(kTooLong);
            return;
        }
        const size_t need = size_t(hi - out.emitted);
        if (out.mix.size() < need)
            out.mix.resize(need, 0.0f);
        float *target = out.mix.data() + (lo - out.emitted);
        const float *source = samples + (lo - from);
        for (qint64 i = 0, count = hi - lo; i < count; ++i)
            target[i] += source[i];
    }

    void convert(Track &track, size_t k, const uint8_t **data, int count)
    {
        RateLane &lane = *track.lanes[k];
        const int room = swr_get_out_samples(lane.swr.get(), count);
        if (room <= 0)
            return;
        if (lane.scratch.size() < size_t(room))
            lane.scratch.resize(size_t(room));
        uint8_t *out = reinterpret_cast<uint8_t *>(lane.scratch.data());
        const int made = swr_convert(lane.swr.get(), &out, room, data, count);
        if (made > 0)
            deliver(track, k, lane.scratch.data(), made);
    }

    void drainResampler(Track &track, size_t k)
    {
        RateLane &lane = *track.lanes[k];
        if (!lane.swr)
            return;
        for (int guard = 0; guard < 64 && !lane.finished && !failed; ++guard) {
            const int room = std::max(swr_get_out_samples(lane.swr.get(), 0), 0) + 256;
            if (lane.scratch.size() < size_t(room))
                lane.scratch.resize(size_t(room));
            uint8_t *out = reinterpret_cast<uint8_t *>(lane.scratch.data());
            const int made = swr_convert(lane.swr.get(), &out, room, nullptr, 0);
            if (made <= 0)
                break;
            deliver(track, k, lane.scratch.data(), made);
        }
    }

    // Where a track's first decoded frame lands at output k's rate. Its timestamp places it, so
    // priming that the decoder skipped and tracks that start late stay in line; a timestamp more
    // than a second after where the track should begin is damage, not silence to fill.
    qint64 firstPosition(const Track &track, size_t k) const
    {
        const int rate = outputs[k].rate;
        const AVStream *stream = track.stream;
        const double streamStart = stream->start_time != AV_NOPTS_VALUE
                                       ? double(stream->start_time) * av_q2d(stream->time_base)
                                       : input.origin;
        const double expected = seeked ? 0.0 : std::max(streamStart - input.origin - rangeStart, 0.0);
        const double latest = expected + 1.0;
        const int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return qint64(std::llround(expected * rate));
        const double at = double(ts) * av_q2d(stream->time_base) - input.origin - rangeStart;
        if (!std::isfinite(at) || at > latest)
            return qint64(std::llround(expected * rate));
        return qint64(std::llround(std::max(at, -1.0e6) * rate));
    }

    void takeFrame(Track &track)
    {
        if (track.finished || frame->nb_samples <= 0)
            return;
        bool refused = false;
        for (size_t k = 0; k < track.lanes.size() && !failed; ++k) {
            RateLane &lane = *track.lanes[k];
            if (lane.finished)
                continue;
            if (!lane.positioned) {
                lane.positioned = true;
                lane.cursor = firstPosition(track, k);
            }
            if (!configureResampler(track, k, frame.get())) {
                refused = true;
                continue;
            }
            convert(track, k, const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        }
        if (refused)
            ++decodeErrors; // one frame refused, however many rates it was meant for
        else
            ++decodedFrames;
    }

    // The frame in hand goes to its stream's track; false once that track wants no more.
    bool onFrame(int streamIndex)
    {
        Track &track = *byStream[size_t(streamIndex)];
        takeFrame(track);
        return !track.finished && !failed;
    }

    void finishAll()
    {
        for (auto &track : tracks) {
            if (track->finished)
                continue;
            flushDecoder(track->codec.get(), frame.get(), track->stream->index,
                         [this](int index) { return onFrame(index); });
            for (size_t k = 0; k < track->lanes.size(); ++k) {
                drainResampler(*track, k);
                track->lanes[k]->finished = true;
            }
            track->finished = true;
        }
        done = true;
    }

    // Reads and decodes one packet; false once nothing more will come.
    bool step()
    {
        if (done)
            return false;
        if (stop && stop->load(std::memory_order_relaxed)) {
            wasStopped = true;
            done = true;
            return false;
        }
        if (allFinished()) {
            done = true;
            return false;
        }
        const PacketStep got = decodeNextPacket(
            input.format.get(), packet.get(), frame.get(),
            [this](int index) -> AVCodecContext * {
                Track *track = index >= 0 && size_t(index) < byStream.size() ? byStream[size_t(index)] : nullptr;
                return track && !track->finished ? track->codec.get() : nullptr;
            },
            [this](int index) { return onFrame(index); }, decodeErrors);
        if (got == PacketStep::ended) {
            finishAll();
            return false;
        }
        if (got == PacketStep::failed) {
            fail(kReadFailed);
            return false;
        }
        return !done;
    }

    // Moves out all of output k's samples not yet handed out.
    std::vector<float> takeAll(size_t k)
    {
        RateOutput &o = outputs[k];
        std::vector<float> out;
        out.swap(o.mix);
        o.emitted += qint64(out.size());
        return out;
    }

    // Output k's samples [emitted, upTo), copied out rather than handed out of the mix: what
    // stays there moves to its front, over the run's place, and later samples are added onto
    // zeros again. Both buffers keep their room from run to run.
    std::span<const float> takeRun(size_t k, qint64 upTo)
    {
        RateOutput &o = outputs[k];
        const auto count = std::clamp<qint64>(upTo - o.emitted, 0, qint64(o.mix.size()));
        o.run.assign(o.mix.begin(), o.mix.begin() + count);
        o.mix.erase(o.mix.begin(), o.mix.begin() + count);
        o.emitted += count;
        return o.run;
    }

    template <typename T>
    Result<T> failureResult() const
    {
        return failWith<T>(failure ? failure : kReadFailed);
    }

    // A decode in which the decoder refused at least as many packets as it decoded: a file whose
    // container opens but whose audio does not decode (the few frames that came out of it are
    // noise), a failed read. Clean data that holds nothing reads as no audio.
    bool mostlyRefused() const { return !wasStopped && decodeErrors > 0 && decodeErrors >= decodedFrames; }

    static Result<std::unique_ptr<State>> open(const QString &path, const DecodeRequest &request,
                                               const std::vector<int> &rates);
};

MonoDecoder::MonoDecoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}
MonoDecoder::~MonoDecoder() = default;

Result<std::unique_ptr<MonoDecoder::State>> MonoDecoder::State::open(const QString &path, const DecodeRequest &request,
                                                                       const std::vector<int> &rates)
{
    using R = Result<std::unique_ptr<State>>;
    if (rates.empty())
        return failWith<std::unique_ptr<State>>(kBadSampleRate);
    for (int rate : rates) {
        if (rate < kMinSampleRate || rate > kMaxSampleRate)
            return failWith<std::unique_ptr<State>>(kBadSampleRate);
    }
    if (!std::isfinite(request.start) || (request.duration && (!std::isfinite(*request.duration) || *request.duration <= 0)))
        return failWith<std::unique_ptr<State>>(kBadTimeRange);

    g_decoderOpens.fetch_add(1, std::memory_order_relaxed);
    auto opened = openMedia(path);
    if (!opened)
        return R(opened.failure());

    auto state = std::make_unique<State>();
    state->input = std::move(opened).value();
    state->rangeStart = std::max(request.start, 0.0);
    state->stop = request.stop;
    for (int rate : rates)
        state->outputs.push_back(RateOutput{rate, maxSamples(rate), {}, {}, 0});
    AVFormatContext *format = state->input.format.get();
    state->byStream.assign(format->nb_streams, nullptr);

    double longest = 0;
    for (int index : state->input.audioStreams) {
        AVStream *stream = format->streams[index];
        CodecPtr context = openStreamDecoder(stream);
        if (!context)
            continue;
        auto track = std::make_unique<Track>();
        track->stream = stream;
        track->codec = std::move(context);
        const std::optional<double> end = streamEnd(state->input, index);
        if (end)
            longest = std::max(longest, *end);
        for (int rate : rates) {
            auto lane = std::make_unique<RateLane>();
            lane->end = request.duration ? qint64(std::llround(*request.duration * rate)) : kNoEnd;
            if (end) {
                const double left = (*end - state->rangeStart) * rate;
                lane->end = std::min(lane->end, qint64(std::max(0.0, std::round(left))));
            }
            track->lanes.push_back(std::move(lane));
        }
        state->byStream[size_t(index)] = track.get();
        state->tracks.push_back(std::move(track));
    }
    if (state->tracks.empty())
        return failWith<std::unique_ptr<State>>(kReadFailed);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (!state->byStream[i])
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    // Refuse before decoding what is known to be too much.
    double wanted = request.duration ? *request.duration : std::numeric_limits<double>::infinity();
    if (longest > 0)
        wanted = std::min(wanted, longest - state->rangeStart);
    for (RateOutput &out : state->outputs) {
        if (std::isfinite(wanted) && wanted * out.rate > double(out.capSamples))
            return failWith<std::unique_ptr<State>>(kTooLong);
        if (std::isfinite(wanted) && wanted > 0)
            out.expected = size_t(wanted * out.rate) + 4096;
    }

    state->packet.reset(av_packet_alloc());
    state->frame.reset(av_frame_alloc());
    if (!state->packet || !state->frame)
        return failWith<std::unique_ptr<State>>(kReadFailed);

    const double seekTo = state->rangeStart - kPrerollSeconds;
    if (seekTo > 0) {
        const int64_t target = int64_t((state->input.origin + seekTo) * AV_TIME_BASE);
        // When the demuxer cannot seek, decoding from the top and dropping still gives the range.
        if (avformat_seek_file(format, -1, std::numeric_limits<int64_t>::min(), target, target, 0) >= 0)
            state->seeked = true;
    }
    return state;
}

Result<std::unique_ptr<MonoDecoder>> MonoDecoder::open(const QString &path, const DecodeRequest &request)
{
    auto state = State::open(path, request, {request.sampleRate});
    if (!state)
        return state.failure();
    return std::unique_ptr<MonoDecoder>(new MonoDecoder(std::move(*state)));
}

Result<std::span<const float>> MonoDecoder::readRun()
{
    State &s = *m_state;
    while (s.ready(0) - s.outputs[0].emitted < kRunLength && s.step()) {
    }
    if (s.failed)
        return s.failureResult<std::span<const float>>();
    // An audio track that held nothing (a recording stopped as soon as it started) reads as empty;
    // only a track that mostly failed to decode is an error. A file with no audio track fails at open.
    if (s.done && s.mostlyRefused())
        return failWith<std::span<const float>>(kReadFailed);
    return s.takeRun(0, s.ready(0));
}

Result<std::vector<float>> MonoDecoder::read()
{
    auto run = readRun();
    if (!run)
        return Result<std::vector<float>>(run.failure());
    return std::vector<float>(run->begin(), run->end());
}

Result<std::vector<float>> MonoDecoder::readAll()
{
    State &s = *m_state;
    s.outputs[0].makeRoomForAll();
    while (s.step()) {
    }
    if (s.failed)
        return s.failureResult<std::vector<float>>();
    if (s.mostlyRefused())
        return failWith<std::vector<float>>(kReadFailed);
    return s.takeAll(0);
}

bool MonoDecoder::stopped() const { return m_state->wasStopped; }

qint64 MonoDecoder::position() const { return m_state->outputs[0].emitted; }

qint64 MonoDecoder::opensSoFar() { return g_decoderOpens.load(std::memory_order_relaxed); }

MonoAtRates MonoDecoder::readAllAt(const QString &path, const DecodeRequest &request, const std::vector<int> &rates)
{
    MonoAtRates result;
    auto opened = State::open(path, request, rates);
    if (!opened) {
        result.failure = opened.failure();
        return result;
    }
    State &s = **opened;
    for (RateOutput &out : s.outputs)
        out.makeRoomForAll();
    while (s.step()) {
    }
    result.stopped = s.wasStopped;
    if (s.failed)
        result.failure = readFailure(s.failure ? s.failure : kReadFailed);
    else if (s.mostlyRefused())
        result.failure = readFailure(kReadFailed);
    for (size_t k = 0; k < s.outputs.size(); ++k)
        result.samples.push_back(s.takeAll(k));
    return result;
}

} // namespace vellory::audio
