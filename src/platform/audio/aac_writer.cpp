/*
 * Encodes mono float samples to AAC with FFmpeg and muxes them into an M4A file. create() prepares
 * the muxer, encoder, frame, stream and header in that order. write() cuts incoming runs into
 * whole encoder frames and keeps the rest in pending; finish() sends that rest, flushes the
 * encoder and writes the trailer. State owns the FFmpeg objects, so an early return from create()
 * frees whatever was made so far.
 */
#include "platform/audio/aac_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <QFile>
#include <algorithm>

namespace vellory::audio {

namespace {

constexpr int kBitRate = 128000;

// FFmpeg gives system failures as AVERROR(errno), small negative numbers; its own failures are
// large negative tags.
AudioWriteError errorFrom(int code, const char *what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    AudioWriteError error;
    // Codes from -1 to -4095 are taken as negated errno values, so -28 gives 28; FFmpeg's own tags
    // lie far below and give 0.
    error.posixCode = code < 0 && code > -4096 ? -code : 0;
    error.description = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(text));
    return error;
}

AudioWriteError plainError(const char *what)
{
    AudioWriteError error;
    error.description = QString::fromLatin1(what);
    return error;
}

} // namespace

struct AACWriter::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<float> pending; // samples waiting for a whole encoder frame
    qint64 sent = 0;            // samples given to the encoder
    qint64 accepted = 0;        // samples given to write()
    bool finished = false;
    bool headerWritten = false;

    // Also runs for a half-built State, as the FFmpeg free calls accept null pointers. The output
    // is closed first because avformat_free_context does not close it; after finish() pb is
    // already null.
    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    std::optional<AudioWriteError> drain()
    {
        // One frame may yield no packet or several, so packets are taken until the encoder wants
        // more input (EAGAIN) or has ended after a flush (EOF). Neither is an error.
        for (;;) {
            int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return std::nullopt;
            if (got < 0)
                return errorFrom(got, "could not encode AAC");
            // The encoder stamps packets in its own time base, and writing the header may have
            // given the stream a different one.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0)
                return errorFrom(written, "could not write the audio file");
        }
    }

    std::optional<AudioWriteError> encode(const float *samples, int count)
    {
        // The encoder may still hold a reference to the buffer from the last send; this gives the
        // frame its own buffer before new samples are copied in.
        if (av_frame_make_writable(frame) < 0)
            return plainError("could not make an audio frame");
        frame->nb_samples = count;
        std::copy(samples, samples + count, reinterpret_cast<float *>(frame->data[0]));
        // The stamp is the index of the frame's first sample, as the time base is one sample: with
        // 1024-sample frames it runs 0, 1024, 2048.
        frame->pts = sent;
        sent += count;
        const int status = avcodec_send_frame(codec, frame);
        if (status < 0)
            return errorFrom(status, "could not encode AAC");
        return drain();
    }
};

AACWriter::AACWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}

AACWriter::~AACWriter()
{
    if (m_state && !m_state->finished)
        finish();
}

std::unique_ptr<AACWriter> AACWriter::create(const QString &path, int sampleRate, AudioWriteError *error)
{
    auto fail = [&](AudioWriteError e) -> std::unique_ptr<AACWriter> {
        if (error)
            *error = std::move(e);
        return nullptr;
    };
    if (sampleRate < 1000 || sampleRate > 192000)
        return fail(plainError("invalid sample rate"));
    QFile::remove(path);

    auto state = std::make_unique<State>();
    // "ipod" is FFmpeg's name for its M4A muxer.
    if (avformat_alloc_output_context2(&state->format, av_guess_format("ipod", nullptr, nullptr), nullptr, nullptr) < 0
        || !state->format)
        return fail(plainError("no M4A muxer"));
    const AVCodec *encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        return fail(plainError("no AAC encoder"));
    state->codec = avcodec_alloc_context3(encoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->codec || !state->frame || !state->packet)
        return fail(plainError("out of memory"));

    AVCodecContext *codec = state->codec;
    // Planar float keeps each channel in its own plane, so with one channel encode() fills data[0]
    // alone.
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = sampleRate;
    codec->bit_rate = kBitRate;
    codec->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&codec->ch_layout, 1);
    // Has to be set before the encoder opens: such containers keep the codec's setup data in the
    // file header instead of in the packets.
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast coder: as clean as the default search at this rate, in half the time.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "aac_coder", "fast", 0);
    const int opened = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return fail(errorFrom(opened, "could not open the AAC encoder"));

    AVFrame *frame = state->frame;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    // The frame size is known only once the encoder is open. write() uses the same fallback of
    // 1024, so no frame it sends is larger than this buffer.
    frame->nb_samples = codec->frame_size > 0 ? codec->frame_size : 1024;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return fail(plainError("out of memory"));

    state->stream = avformat_new_stream(state->format, nullptr);
    if (!state->stream)
        return fail(plainError("out of memory"));
    state->stream->time_base = codec->time_base;
    // Done after opening the encoder, so the setup data it produced is copied to the stream as
    // well.
    if (int copied = avcodec_parameters_from_context(state->stream->codecpar, codec); copied < 0)
        return fail(errorFrom(copied, "could not set up the audio stream"));

    // The file protocol only: nothing in the path is read as another protocol or option.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    if (int opened = avio_open(&state->format->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        return fail(errorFrom(opened, "could not create the audio file"));
    // The file's clock ticks per sample, so its stated length is exact to the sample, not the ms.
    AVDictionary *muxing = nullptr;
    av_dict_set(&muxing, "movie_timescale", QByteArray::number(sampleRate).constData(), 0);
    const int header = avformat_write_header(state->format, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return fail(errorFrom(header, "could not write the audio file"));
    // finish() checks this, since a trailer may only follow a header that was written.
    state->headerWritten = true;
    return std::unique_ptr<AACWriter>(new AACWriter(std::move(state)));
}

std::optional<AudioWriteError> AACWriter::write(std::span<const float> samples)
{
    State &s = *m_state;
    if (s.finished)
        return plainError("the audio file is already finished");
    if (samples.empty())
        return std::nullopt;
    // Counted on arrival, so samplesWritten() includes samples still waiting in pending.
    s.accepted += qint64(samples.size());
    const int frameSize = s.codec->frame_size > 0 ? s.codec->frame_size : 1024;
    size_t used = 0;
    // Whole frames straight from the caller's run once what waits has been topped up.
    if (!s.pending.empty()) {
        // With 1024-sample frames, 1000 waiting and a run of 3000, 24 samples complete the first
        // frame, two whole frames follow from the run, and 928 wait for the next call.
        const size_t take = std::min(samples.size(), size_t(frameSize) - s.pending.size());
        s.pending.insert(s.pending.end(), samples.begin(), samples.begin() + qsizetype(take));
        used = take;
        if (s.pending.size() == size_t(frameSize)) {
            if (auto e = s.encode(s.pending.data(), frameSize))
                return e;
            s.pending.clear();
        }
    }
    while (samples.size() - used >= size_t(frameSize)) {
        if (auto e = s.encode(samples.data() + used, frameSize))
            return e;
        used += size_t(frameSize);
    }
    s.pending.insert(s.pending.end(), samples.begin() + qsizetype(used), samples.end());
    return std::nullopt;
}

std::optional<AudioWriteError> AACWriter::finish()
{
    State &s = *m_state;
    if (s.finished)
        return std::nullopt;
    // Set before the work starts, so a finish that fails is not tried again by a later call or by
    // the destructor.
    s.finished = true;
    std::optional<AudioWriteError> error;
    // The one place where a frame shorter than the encoder's size is sent; it has to be the last.
    if (!s.pending.empty())
        error = s.encode(s.pending.data(), int(s.pending.size()));
    s.pending.clear();
    if (!error) {
        // A null frame tells the encoder that no more input comes, and drain() then collects the
        // packets it was still holding.
        if (int flushed = avcodec_send_frame(s.codec, nullptr); flushed < 0)
            error = errorFrom(flushed, "could not encode AAC");
        else
            error = s.drain();
    }
    if (!error && s.headerWritten) {
        if (int trailer = av_write_trailer(s.format); trailer < 0)
            error = errorFrom(trailer, "could not write the audio file");
    }
    // Closes the file even after an earlier error, which stays the one reported. The stored I/O
    // error is read first because closing frees the context that holds it.
    if (s.format->pb) {
        const int ioError = s.format->pb->error;
        const int closed = avio_closep(&s.format->pb);
        if (!error && ioError < 0)
            error = errorFrom(ioError, "could not write the audio file");
        if (!error && closed < 0)
            error = errorFrom(closed, "could not write the audio file");
    }
    return error;
}

qint64 AACWriter::samplesWritten() const { return m_state->accepted; }

} // namespace vellory::audio
