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

// End of an audio stream in seconds from the input's origin; none when the container only guesses it.
std::optional<double> streamEnd(const MediaInput &input, int streamIndex);

} // namespace vellory::audio::detail
