#include "platform/audio/media_input.h"

#include "platform/audio/audio_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace vellory::audio::detail {
namespace {

// Demuxers that read one self-contained file. Playlist and multi-file demuxers (hls, dash, concat,
// image sequences) are left out: they would open further paths named inside an untrusted file.
constexpr char kFormatWhitelist[] = "mov,wav,w64,aiff,caf,mp3,flac,ogg,matroska,aac,ac3,eac3,amr,amrnb,amrwb,"
                                    "au,wv,ape,asf,tta,mpc,mpc8,avi,mpeg,mpegts,dsf,voc,sox";

void quietLibraryLogs()
{
    // Damaged input is an ordinary case here and ends as a failure value; FFmpeg's own
    // complaints about it would only flood stderr.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

double seconds(int64_t value, AVRational base) { return double(value) * av_q2d(base); }

// An audio track whose rate or channel count no audio file carries. Before the stream info is
// read a container may not know them yet (0); only a claim already made is judged then.
bool claimsTooMuch(const AVCodecParameters *audio, bool infoRead)
{
    const int rate = audio->sample_rate, channels = audio->ch_layout.nb_channels;
    if (!infoRead)
        return rate > kMaxFileSampleRate || rate < 0 || channels > kMaxFileChannels || channels < 0;
    return rate < kMinFileSampleRate || rate > kMaxFileSampleRate || channels < 1 || channels > kMaxFileChannels;
}

bool anyAudioClaimsTooMuch(const AVFormatContext *format, bool infoRead)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *codec = format->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO && claimsTooMuch(codec, infoRead))
            return true;
    }
    return false;
}

} // namespace

CodecPtr openStreamDecoder(AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    context->pkt_timebase = stream->time_base;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

Result<MediaInput> openMedia(const QString &path)
{
    quietLibraryLogs();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (path.contains(QLatin1String("://")) || (scheme.match(path).hasMatch() && !QFileInfo::exists(path)))
        return readFailure(kNotLocal);

    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return readFailure(kReadFailed);

    // The explicit "file:" keeps names with a colon from being taken as protocols.
    const QByteArray url = "file:" + QFile::encodeName(info.absoluteFilePath());

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw) {
        av_dict_free(&options);
        return readFailure(kReadFailed);
    }
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options); // frees raw on failure
    av_dict_free(&options);
    if (opened < 0)
        return readFailure(kReadFailed);

    MediaInput input;
    input.format.reset(raw);
    AVFormatContext *format = input.format.get();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream *stream = format->streams[i];
        const bool audio = stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        stream->discard = audio ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    // A damaged header is refused before any of its audio is decoded.
    if (anyAudioClaimsTooMuch(format, false))
        return readFailure(kReadFailed);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return readFailure(kReadFailed);
    if (anyAudioClaimsTooMuch(format, true))
        return readFailure(kReadFailed);

    bool haveStart = false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream *stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            stream->discard = AVDISCARD_ALL;
            continue;
        }
        stream->discard = AVDISCARD_DEFAULT;
        input.audioStreams.push_back(int(i));
        if (stream->start_time != AV_NOPTS_VALUE) {
            const double start = seconds(stream->start_time, stream->time_base);
            if (std::isfinite(start) && (!haveStart || start < input.origin)) {
                input.origin = start;
                haveStart = true;
            }
        }
    }
    if (input.audioStreams.empty())
        return readFailure(kNoAudio);
    return input;
}

std::optional<double> streamEnd(const MediaInput &input, int streamIndex)
{
    const AVFormatContext *format = input.format.get();
    // A duration guessed from the bit rate can be far off; cutting there could lose real audio.
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::nullopt;
    const AVStream *stream = format->streams[streamIndex];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        const double start = stream->start_time != AV_NOPTS_VALUE ? seconds(stream->start_time, stream->time_base)
                                                                   : input.origin;
        return start + seconds(stream->duration, stream->time_base) - input.origin;
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        const double start = format->start_time != AV_NOPTS_VALUE ? double(format->start_time) / AV_TIME_BASE
                                                                   : input.origin;
        return start + double(format->duration) / AV_TIME_BASE - input.origin;
    }
    return std::nullopt;
}

} // namespace vellory::audio::detail
