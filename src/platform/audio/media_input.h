#pragma once
// FFmpeg plumbing shared by probe(), MonoDecoder and MonoResampler; not for use outside platform/audio.
#include "platform/result.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <QString>
#include <memory>
#include <vector>

namespace vellory::audio::detail {

struct FormatCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecCloser
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct SwrCloser
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct PacketCloser
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameCloser
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using SwrPtr = std::unique_ptr<SwrContext, SwrCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

struct MediaInput
{
    FormatPtr format;
    std::vector<int> audioStreams; // in file order; never empty
    double origin = 0;             // seconds: the earliest audio start, time 0 of the output
};

// Opens a local file through the file protocol only, with a whitelist of single-file demuxers,
// reads the stream info and discards every stream that is not audio.
Result<MediaInput> openMedia(const QString &path);

// A single-threaded decoder opened for one stream of the input; none when the stream's
// codec is missing or refuses to open.
CodecPtr openStreamDecoder(AVStream *stream);

// What one turn of the packet loop came to.
enum class PacketStep {
    more,   // a packet was read (and decoded when its stream is decoded); go on
    ended,  // the file ended: the caller flushes its decoders
    failed, // the file could not be read further
};

// The one packet loop of the readers: reads the input's next packet and, when `decoderFor` gives
// a decoder for its stream (null: not decoded), sends the packet and hands each frame the
// decoder gives to `onFrame` (with the stream index) until it returns false. A packet the decoder
// refuses is skipped, as players do, and counted in `decodeErrors`; the decoder resynchronises on
// the next one.
template <typename DecoderFor, typename OnFrame>
PacketStep decodeNextPacket(AVFormatContext *format, AVPacket *packet, AVFrame *frame, DecoderFor &&decoderFor,
                            OnFrame &&onFrame, int &decodeErrors);

// Flushes one decoder at the end of the file: its last frames go to `onFrame` likewise.
template <typename OnFrame>
void flushDecoder(AVCodecContext *codec, AVFrame *frame, int streamIndex, OnFrame &&onFrame);

// Hands the frames a decoder has ready to `onFrame` until it has no more or `onFrame` says stop.
template <typename OnFrame>
void receiveFrames(AVCodecContext *codec, AVFrame *frame, int streamIndex, OnFrame &&onFrame)
{
    for (;;) {
        if (avcodec_receive_frame(codec, frame) < 0)
            return;
        const bool more = onFrame(streamIndex);
        av_frame_unref(frame);
        if (!more)
            return;
    }
}

template <typename DecoderFor, typename OnFrame>
PacketStep decodeNextPacket(AVFormatContext *format, AVPacket *packet, AVFrame *frame, DecoderFor &&decoderFor,
                            OnFrame &&onFrame, int &decodeErrors)
{
    const int got = av_read_frame(format, packet);
    if (got == AVERROR_EOF)
        return PacketStep::ended;
    if (got < 0)
        return PacketStep::failed;
    const int index = packet->stream_index;
    if (AVCodecContext *codec = decoderFor(index)) {
        const int sent = avcodec_send_packet(codec, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            ++decodeErrors;
        receiveFrames(codec, frame, index, onFrame);
    }
    av_packet_unref(packet);
    return PacketStep::more;
}

template <typename OnFrame>
void flushDecoder(AVCodecContext *codec, AVFrame *frame, int streamIndex, OnFrame &&onFrame)
{
    if (avcodec_send_packet(codec, nullptr) >= 0)
        receiveFrames(codec, frame, streamIndex, onFrame);
}

// End of an audio stream in seconds from the input's origin; none when the container only guesses it.
std::optional<double> streamEnd(const MediaInput &input, int streamIndex);

} // namespace vellory::audio::detail
