/*
 * Writes an M4A file either by moving the source's compressed packets across or by decoding and
 * encoding them as AAC. Both ways share the same order: set up the muxer and its items, add one
 * audio stream, open the file and write the header, write packets, then write the trailer and
 * close. Failures and cancellation return early, and the Output object then releases the muxer and
 * the file handle. The stop flag is polled between reads, so a cancel takes effect at the next
 * turn of the loop.
 */
#include "platform/audio/m4a_export.h"

#include "platform/audio/audio_file.h"
#include "platform/audio/media_input.h"
#include "platform/audio/multichannel_reader.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QFile>

namespace vellory::audio {

using namespace detail;

namespace {

Failure avFailure(int code, const char *what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    const QString message = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(text));
    // FFmpeg passes system errors as negated errno values and its own as large negative tags. So
    // -2 is reported as errno 2, while AVERROR_EOF lies far below -4096 and becomes a plain write
    // failure.
    if (code < 0 && code > -4096)
        return Failure::fromErrno(-code, message);
    return Failure::of(ErrorKind::writeFailed, message);
}

// Owns the muxer and its file handle, so that an early return needs no cleanup of its own. It
// writes no trailer: only finishFile() completes a file.
struct Output
{
    AVFormatContext *format = nullptr;
    bool open = false;
    ~Output()
    {
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

Status startOutput(Output &out, const QString &path, const M4AItems &items)
{
    if (avformat_alloc_output_context2(&out.format, av_guess_format("ipod", nullptr, nullptr), nullptr, nullptr) < 0
        || !out.format)
        return Failure::of(ErrorKind::failed, QStringLiteral("no M4A muxer"));
    AVDictionary **meta = &out.format->metadata;
    // av_dict_set copies key and value when its flags are 0, so the temporary UTF-8 bytes need not
    // outlive the call.
    auto set = [meta](const char *key, const QString &value) { av_dict_set(meta, key, value.toUtf8().constData(), 0); };
    set("title", items.title);
    if (items.album)
        set("album", *items.album);
    set("date", items.date);
    set("encoding_tool", items.tool);
    if (items.comment)
        set("comment", *items.comment);
    if (items.bpm)
        set("tmpo", QString::number(*items.bpm));
    return std::monostate{};
}

// Call it once the stream is fully described, as the header is built from that. Writing the header
// may also change the stream's time base, so packets are rescaled only afterwards.
Status openFile(Output &out, const QString &path)
{
    // The file protocol only: nothing in the path is read as another protocol or option.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    if (int opened = avio_open(&out.format->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        return avFailure(opened, "could not create the file");
    if (int header = avformat_write_header(out.format, nullptr); header < 0)
        return avFailure(header, "could not write the file");
    out.open = true;
    return std::monostate{};
}

Status finishFile(Output &out)
{
    if (int trailer = av_write_trailer(out.format); trailer < 0)
        return avFailure(trailer, "could not finish the file");
    // Closing flushes what is still buffered, so a full disk may show only here; the destructor
    // would drop that error. avio_closep also nulls the pointer, so the destructor does not close
    // twice.
    if (int closed = avio_closep(&out.format->pb); closed < 0)
        return avFailure(closed, "could not close the file");
    return std::monostate{};
}

// A null flag means the work cannot be cancelled. Relaxed order is enough, as no other data is
// handed over with the flag.
bool stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

Status copyAudioOf(const QString &source, const QString &path, const M4AItems &items, const std::atomic<bool> *stop)
{
    auto input = openMedia(source);
    if (!input)
        return input.failure();
    // Takes the first audio stream; openMedia() fails when there is none, so front() is valid.
    AVStream *in = input->format->streams[input->audioStreams.front()];
    Output out;
    if (auto ok = startOutput(out, path, items); !ok)
        return ok;
    AVStream *stream = avformat_new_stream(out.format, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, in->codecpar) < 0)
        return Failure::of(ErrorKind::failed, QStringLiteral("could not set up the audio stream"));
    // The tag belongs to the source's container and may be refused in this one; 0 lets the muxer
    // pick its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = in->time_base;
    if (auto ok = openFile(out, path); !ok)
        return ok;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Failure::of(ErrorKind::failed, QStringLiteral("out of memory"));
    for (;;) {
        if (stopped(stop))
            return Failure::cancellation();
        const int got = av_read_frame(input->format.get(), packet.get());
        if (got == AVERROR_EOF)
            break;
        if (got < 0)
            return readFailure(kReadFailed);
        if (packet->stream_index == in->index) {
            // Timestamps count in time base units: 500 at 1/1000 becomes 22050 at 1/44100.
            av_packet_rescale_ts(packet.get(), in->time_base, stream->time_base);
            // The output has a single stream, whatever index the audio had in the source.
            packet->stream_index = stream->index;
            packet->pos = -1;
            if (int written = av_interleaved_write_frame(out.format, packet.get()); written < 0)
                return avFailure(written, "could not write the file");
        }
        // The write has already taken over the packet's data and left it blank, so this matters
        // for packets of other streams, which would leak at the next read.
        av_packet_unref(packet.get());
    }
    return finishFile(out);
}

// The list ends with 0, and a null list means the encoder names no limits. A listed rate is kept;
// one that is not listed, say 50000, becomes 48000.
int encoderRate(const AVCodec *encoder, int rate)
{
    const int *rates = encoder->supported_samplerates;
    if (!rates)
        return rate;
    for (; *rates; ++rates) {
        if (*rates == rate)
            return rate;
    }
    return 48000;
}

Status encodeAudioOf(const QString &source, const QString &path, const M4AItems &items, const std::atomic<bool> *stop)
{
    auto info = probe(source);
    if (!info)
        return info.failure();
    const AVCodec *encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        return Failure::of(ErrorKind::unsupported, QStringLiteral("no AAC encoder"));
    MultichannelRequest request;
    request.sampleRate = encoderRate(encoder, info->sampleRate > 0 ? info->sampleRate : 44100);
    // Mono stays mono, an unknown count of 0 becomes 1, and 6 channels become 2.
    request.channels = info->channels < 2 ? 1 : 2;
    request.stop = stop;
    request.uncapped = true;
    auto reader = MultichannelReader::open(source, request);
    if (!reader)
        return reader.failure();
    // What the reader says it delivers, rather than what was asked for, sets up the encoder and
    // the sample arithmetic below.
    const int channels = (*reader)->channels(), rate = (*reader)->sampleRate();

    Output out;
    if (auto ok = startOutput(out, path, items); !ok)
        return ok;
    CodecPtr codec(avcodec_alloc_context3(encoder));
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!codec || !frame || !packet)
        return Failure::of(ErrorKind::failed, QStringLiteral("out of memory"));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = rate;
    // 96 kbit/s for each channel: 192000 for stereo.
    codec->bit_rate = 96000 * channels;
    codec->time_base = AVRational{1, rate};
    av_channel_layout_default(&codec->ch_layout, channels);
    // Such a container keeps the codec's setup in its header instead of in the packets. The flag
    // has to be set before the encoder is opened.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "aac_coder", "fast", 0);
    const int opened = avcodec_open2(codec.get(), encoder, &options);
    // Opening leaves unrecognised options in the dictionary, so it is freed whether or not the
    // encoder opened.
    av_dict_free(&options);
    if (opened < 0)
        return avFailure(opened, "could not open the AAC encoder");
    // Known only once the encoder is open. The frame's buffer is allocated for this many samples,
    // the most encode() may be given.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    frame->format = codec->sample_fmt;
    frame->sample_rate = rate;
    frame->nb_samples = frameSize;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        return Failure::of(ErrorKind::failed, QStringLiteral("out of memory"));
    AVStream *stream = avformat_new_stream(out.format, nullptr);
    if (!stream)
        return Failure::of(ErrorKind::failed, QStringLiteral("out of memory"));
    stream->time_base = codec->time_base;
    // Copied after opening, since that is when the encoder fills in the setup data the header
    // needs.
    if (int copied = avcodec_parameters_from_context(stream->codecpar, codec.get()); copied < 0)
        return avFailure(copied, "could not set up the audio stream");
    if (auto ok = openFile(out, path); !ok)
        return ok;

    // Writes out the packets the encoder has ready. EAGAIN means it wants more input and EOF that
    // it is fully flushed; both end the loop normally.
    auto drain = [&]() -> Status {
        for (;;) {
            const int got = avcodec_receive_packet(codec.get(), packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return std::monostate{};
            if (got < 0)
                return avFailure(got, "could not encode AAC");
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(out.format, packet.get());
            av_packet_unref(packet.get());
            if (written < 0)
                return avFailure(written, "could not write the file");
        }
    };
    qint64 sent = 0;
    auto encode = [&](const float *interleaved, int count) -> Status {
        // The encoder may still hold the buffer of the previous frame; this gives the frame a
        // buffer of its own before the samples are overwritten.
        if (av_frame_make_writable(frame.get()) < 0)
            return Failure::of(ErrorKind::failed, QStringLiteral("could not make an audio frame"));
        frame->nb_samples = count;
        // Splits interleaved samples into one plane per channel, as the planar format needs:
        // stereo L0 R0 L1 R1 becomes L0 L1 and R0 R1.
        for (int c = 0; c < channels; ++c) {
            float *plane = reinterpret_cast<float *>(frame->data[c]);
            for (int i = 0; i < count; ++i)
                plane[i] = interleaved[i * channels + c];
        }
        // The time base is 1/rate, so a timestamp is simply the number of samples sent before: 0,
        // 1024, 2048 for frames of 1024.
        frame->pts = sent;
        sent += count;
        if (int status = avcodec_send_frame(codec.get(), frame.get()); status < 0)
            return avFailure(status, "could not encode AAC");
        return drain();
    };

    // Holds samples between reads, because the reader's runs need not end on a frame boundary.
    // With stereo frames of 1024, 5000 floats give two frames (4096 floats) and leave 904 for the
    // next turn.
    std::vector<float> pending;
    for (;;) {
        if (stopped(stop))
            return Failure::cancellation();
        auto run = (*reader)->read();
        if (!run)
            return run.failure();
        if (run->empty())
            break;
        pending.insert(pending.end(), run->begin(), run->end());
        size_t used = 0;
        while (pending.size() - used >= size_t(frameSize * channels)) {
            if (auto ok = encode(pending.data() + used, frameSize); !ok)
                return ok;
            used += size_t(frameSize * channels);
        }
        // Erased once per read rather than once per frame, which would shift the rest of the
        // samples each time.
        pending.erase(pending.begin(), pending.begin() + qsizetype(used));
    }
    // Catches a stop set during the last read, before the file is finished as if it were whole.
    if (stopped(stop))
        return Failure::cancellation();
    // Only the last frame may be shorter than the encoder's frame size: 904 floats left in stereo
    // make one of 452 samples.
    if (!pending.empty()) {
        if (auto ok = encode(pending.data(), int(pending.size() / size_t(channels))); !ok)
            return ok;
    }
    // A null frame tells the encoder that no more input comes, so it gives up the packets it was
    // holding back. The drain after it must precede the trailer, or the end of the sound would be
    // missing.
    if (int flushed = avcodec_send_frame(codec.get(), nullptr); flushed < 0)
        return avFailure(flushed, "could not encode AAC");
    if (auto ok = drain(); !ok)
        return ok;
    return finishFile(out);
}

} // namespace

Status writeM4A(const QString &source, const QString &path, const M4AItems &items, bool copyAudio,
                const std::atomic<bool> *stop)
{
    return copyAudio ? copyAudioOf(source, path, items, stop) : encodeAudioOf(source, path, items, stop);
}

} // namespace vellory::audio
