/*
 * Reads one audio stream of a file as interleaved float frames at a chosen rate and channel count,
 * handed out in runs. open() picks the stream and turns the requested range into a count of frames
 * to drop and a count to keep. Each read then pulls packets through step(), onFrame(),
 * configure(), convert() and deliver() until `pending` holds a full run or `done` is set, and
 * take() moves that run out. There is no seek: decoding starts at the top of the file, so a late
 * start costs the decoding of all that precedes it.
 */
#include "platform/audio/multichannel_reader.h"

#include "platform/audio/media_input.h"

#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace vellory::audio {

using namespace detail;

namespace {
constexpr qint64 kRunFrames = 8192;
} // namespace

struct MultichannelReader::State
{
    MediaInput input;
    AVStream *stream = nullptr;
    CodecPtr codec;
    SwrPtr swr;
    PacketPtr packet;
    FramePtr frame;
    int rate = 0;
    int channels = 0;
    int fileChannels = 0;
    // An estimate for callers, zero when neither the stream nor the container tells a length;
    // nothing here stops reading because of it.
    qint64 expected = 0;
    // Counted from the first frame kept, after `skip` has been used up, so it compares directly
    // with `emitted`. The maximum value means the end is unknown.
    qint64 end = std::numeric_limits<qint64>::max(); // frames, at the output rate
    qint64 emitted = 0;
    qint64 skip = 0; // output frames still to drop before the requested start
    qint64 cap = 0;
    const std::atomic<bool> *stop = nullptr;
    std::vector<float> pending; // interleaved, not yet handed out
    std::vector<float> scratch;
    std::vector<float> run; // the run handed out last
    bool done = false;
    bool drained = false;
    bool wasStopped = false;
    const char *failure = nullptr;
    int decodeErrors = 0;
    int decodedFrames = 0; // frames that gave samples
    // The input settings `swr` was built for; configure() compares each frame with them.
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};

    ~State() { av_channel_layout_uninit(&inLayout); }

    // Has to succeed for a frame before convert() sees it. On false the previous resampler and its
    // recorded settings are untouched, because they are replaced only after the new one has
    // initialised.
    bool configure(const AVFrame *f)
    {
        AVChannelLayout layout{};
        // A frame may give only a channel count, or a layout that does not check out; the default
        // layout for that count stands in, so that the resampler has a definite one.
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&f->ch_layout) == 0)
            av_channel_layout_default(&layout, f->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &f->ch_layout) < 0)
            return false;
        const int in = layout.nb_channels;
        if (in <= 0 || in > 64 || f->sample_rate <= 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        // With unchanged settings the same context goes on, which carries its filter state over
        // from one frame to the next.
        if (swr && inRate == f->sample_rate && inFormat == f->format && av_channel_layout_compare(&inLayout, &layout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels);
        SwrContext *raw = nullptr;
        if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, rate, &layout, AVSampleFormat(f->format),
                                f->sample_rate, 0, nullptr) < 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        SwrPtr made(raw);
        // Set by hand: one channel goes to every output side at full level; several channels
        // folded into fewer are averaged; the same count passes straight through.
        std::vector<double> matrix(size_t(channels) * size_t(in), 0.0);
        for (int o = 0; o < channels; ++o) {
            for (int i = 0; i < in; ++i) {
                double g = 0;
                // Folding example, five channels into two: output 0 takes inputs 0, 2 and 4 at 1/3
                // each, since (5 + 2 - 1 - 0) / 2 is 3, and output 1 takes inputs 1 and 3 at 1/2
                // each, since (5 + 2 - 1 - 1) / 2 is 2. The gains of each output add up to 1, so
                // averaging cannot push it past the loudest input.
                if (in == 1)
                    g = 1;
                else if (in == channels)
                    g = i == o ? 1 : 0;
                else if (channels == 1)
                    g = 1.0 / in;
                else
                    g = (i % channels == o) ? 1.0 / double((in + channels - 1 - o) / channels) : 0;
                // One row per output channel, `in` entries long, which is the stride passed to
                // swr_set_matrix.
                matrix[size_t(o) * size_t(in) + size_t(i)] = g;
            }
        }
        // The matrix has to be set before swr_init, which builds the mixing from it.
        if (swr_set_matrix(made.get(), matrix.data(), in) < 0 || swr_init(made.get()) < 0) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        swr = std::move(made);
        inRate = f->sample_rate;
        inFormat = f->format;
        av_channel_layout_uninit(&inLayout);
        // A plain struct copy hands over whatever `layout` owns, so it is not uninitialised on
        // this path; ~State or the next change of settings releases it.
        inLayout = layout;
        return true;
    }

    // Takes converted frames in stream order, drops those before the start, then those past the
    // end, and appends the rest to `pending`. All counts are in frames; only pointer steps and
    // vector sizes are multiplied by `channels`.
    void deliver(const float *data, qint64 frames)
    {
        if (skip > 0) {
            const qint64 dropped = std::min(skip, frames);
            skip -= dropped;
            data += dropped * channels;
            frames -= dropped;
            if (frames == 0)
                return;
        }
        const qint64 have = emitted + qint64(pending.size()) / channels;
        // With `end` at 10000, 9000 frames already taken and 1500 arriving, 1000 are kept and the
        // reader is done. A block that stops exactly at `end` does not set `done`; the next one,
        // with nothing to keep, does.
        const qint64 keep = std::min(frames, std::max<qint64>(end - have, 0));
        // Catches streams whose length was unknown or understated at open(), where the early check
        // could not refuse them.
        if (have + keep > cap) {
            failure = kTooLong;
            done = true;
            return;
        }
        pending.insert(pending.end(), data, data + keep * channels);
        if (keep < frames)
            done = true;
    }

    // Null data with a count of zero makes the resampler give up the samples it still holds.
    void convert(const uint8_t **data, int count)
    {
        const int room = swr_get_out_samples(swr.get(), count) + 64;
        if (room <= 0)
            return;
        scratch.resize(size_t(room) * size_t(channels));
        uint8_t *out = reinterpret_cast<uint8_t *>(scratch.data());
        const int made = swr_convert(swr.get(), &out, room, data, count);
        if (made > 0)
            deliver(scratch.data(), made);
    }

    // The frame in hand, converted; false once the range is full.
    bool onFrame(int)
    {
        // A frame without samples counts neither as decoded nor as an error, so it has no weight
        // in the damage test of readRun().
        if (frame->nb_samples > 0) {
            if (configure(frame.get())) {
                convert(const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
                ++decodedFrames;
            } else {
                ++decodeErrors;
            }
        }
        return !done;
    }

    void finish()
    {
        // The decoder is emptied before the resampler, as its last frames still have to pass
        // through it. When those frames already fill the range, the resampler's tail is not
        // needed.
        flushDecoder(codec.get(), frame.get(), stream->index, [this](int index) { return onFrame(index); });
        if (swr && !done)
            convert(nullptr, 0);
        done = true;
    }

    bool step()
    {
        if (done)
            return false;
        // Looked at once per step. Frames decoded before the stop stay in `pending` and are still
        // handed out by later reads.
        if (stop && stop->load(std::memory_order_relaxed)) {
            wasStopped = true;
            done = true;
            return false;
        }
        const PacketStep got = decodeNextPacket(
            input.format.get(), packet.get(), frame.get(),
            [this](int index) { return index == stream->index ? codec.get() : nullptr; },
            [this](int index) { return onFrame(index); }, decodeErrors);
        if (got == PacketStep::ended) {
            finish();
            return false;
        }
        if (got == PacketStep::failed) {
            failure = kReadFailed;
            done = true;
            return false;
        }
        return !done;
    }

    // Copied out rather than handed out of `pending`: what stays there moves to its front, over
    // the run's place. Both buffers keep their room from run to run.
    std::span<const float> take(qint64 frames)
    {
        // `pending` grows and shrinks by whole frames, so n is a multiple of `channels` and the
        // division below is exact.
        const auto n = qint64(std::min<qint64>(frames * channels, qint64(pending.size())));
        run.assign(pending.begin(), pending.begin() + n);
        pending.erase(pending.begin(), pending.begin() + n);
        emitted += n / channels;
        return run;
    }
};

MultichannelReader::MultichannelReader(std::unique_ptr<State> state) : m_state(std::move(state)) {}
MultichannelReader::~MultichannelReader() = default;

Result<std::unique_ptr<MultichannelReader>> MultichannelReader::open(const QString &path,
                                                                     const MultichannelRequest &request)
{
    using R = Result<std::unique_ptr<MultichannelReader>>;
    // Zero asks for the stream's own rate, so it passes the range check.
    if (request.sampleRate != 0 && (request.sampleRate < kMinSampleRate || request.sampleRate > kMaxSampleRate))
        return R(readFailure(kBadSampleRate));
    // Zero asks for the file's own channel count, limited to two further down.
    if (request.channels < 0 || request.channels > 2)
        return R(Failure::of(ErrorKind::failed, QStringLiteral("channels")));
    auto opened = openMedia(path);
    if (!opened)
        return R(opened.failure());
    auto state = std::make_unique<State>();
    state->input = std::move(opened).value();
    AVFormatContext *format = state->input.format.get();
    // The first stream that opens with a usable rate and channel count wins; later audio streams
    // are not mixed in.
    for (int index : state->input.audioStreams) {
        AVStream *stream = format->streams[index];
        CodecPtr context = openStreamDecoder(stream);
        if (!context)
            continue;
        if (context->sample_rate <= 0 || context->ch_layout.nb_channels <= 0)
            continue;
        state->stream = stream;
        state->codec = std::move(context);
        break;
    }
    if (!state->stream)
        return R(readFailure(kReadFailed));
    // Lets the demuxer drop packets of the other streams rather than return them.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != state->stream->index)
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    state->fileChannels = state->codec->ch_layout.nb_channels;
    state->rate = request.sampleRate ? request.sampleRate : state->codec->sample_rate;
    state->channels = request.channels ? request.channels : std::min(state->fileChannels, 2);
    state->stop = request.stop;
    state->cap = request.uncapped ? std::numeric_limits<qint64>::max() : maxSamples(state->rate);
    if (auto end = streamEnd(state->input, state->stream->index)) {
        state->end = qint64(std::max(0.0, std::round(*end * state->rate)));
        state->expected = state->end;
    } else if (format->duration > 0) {
        state->expected = qint64(double(format->duration) / AV_TIME_BASE * state->rate);
    }
    const bool ranged = request.start > 0 || request.end;
    if (ranged) {
        // Both bounds are rounded to output frames on the file's timeline, then `end` is made
        // relative to the start. At 48000 Hz, 2 s to 5 s gives first = 96000 and last = 240000, so
        // 96000 frames are skipped and `end` becomes 144000. A range that ends before it starts
        // comes out as 0 frames.
        const qint64 first = qint64(std::round(std::max(request.start, 0.0) * state->rate));
        qint64 last = state->end;
        if (request.end)
            last = std::min(last, qint64(std::round(std::max(*request.end, 0.0) * state->rate)));
        state->skip = first;
        if (last != std::numeric_limits<qint64>::max())
            state->end = std::max<qint64>(last - first, 0);
        if (state->expected > 0)
            state->expected = std::max<qint64>(std::min(state->expected, last) - first, 0);
    }
    // A known length over the cap is refused before any decoding; exactly the cap is allowed.
    if (state->end != std::numeric_limits<qint64>::max() && state->end > state->cap)
        return R(readFailure(kTooLong));
    state->packet.reset(av_packet_alloc());
    state->frame.reset(av_frame_alloc());
    if (!state->packet || !state->frame)
        return R(readFailure(kReadFailed));
    return std::unique_ptr<MultichannelReader>(new MultichannelReader(std::move(state)));
}

int MultichannelReader::sampleRate() const { return m_state->rate; }
int MultichannelReader::channels() const { return m_state->channels; }
int MultichannelReader::fileChannels() const { return m_state->fileChannels; }
qint64 MultichannelReader::expectedFrames() const { return m_state->expected; }
qint64 MultichannelReader::position() const { return m_state->emitted; }
bool MultichannelReader::stopped() const { return m_state->wasStopped; }

// The span views `run`, which the next call overwrites, so a caller has to copy what it wants to
// keep.
Result<std::span<const float>> MultichannelReader::readRun()
{
    using R = Result<std::span<const float>>;
    State &s = *m_state;
    // One packet may bring more or less than a run, hence the loop. With 10000 frames pending,
    // 8192 are handed out and 1808 stay for the next call. The loop ends short of a full run only
    // when `done` is set.
    while (qint64(s.pending.size()) / s.channels < kRunFrames && s.step()) {
    }
    // `failure` is never cleared, so later calls fail as well, and frames still in `pending` are
    // not handed out.
    if (s.failure)
        return R(readFailure(s.failure));
    // As the mono decoder: a track refused at least as often as it decoded is damaged.
    if (s.done && s.decodeErrors > 0 && s.decodeErrors >= s.decodedFrames && !s.wasStopped)
        return R(readFailure(kReadFailed));
    return s.take(kRunFrames);
}

Result<std::vector<float>> MultichannelReader::read()
{
    auto run = readRun();
    if (!run)
        return Result<std::vector<float>>(run.failure());
    return std::vector<float>(run->begin(), run->end());
}

// Gathers from the current position on, so runs read earlier are not in the result. A failure
// part-way returns only the failure, without the samples gathered so far.
Result<std::vector<float>> MultichannelReader::readAll()
{
    std::vector<float> all;
    for (;;) {
        auto run = readRun();
        if (!run)
            return Result<std::vector<float>>(run.failure());
        // An empty run appears only once `done` is set and `pending` is used up, which makes it a
        // reliable end mark, also after a stop.
        if (run->empty())
            return all;
        all.insert(all.end(), run->begin(), run->end());
    }
}

} // namespace vellory::audio
