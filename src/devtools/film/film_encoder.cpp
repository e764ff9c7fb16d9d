/*
 * Turns pictures into an H.264 film through FFmpeg's libraries. open sets up the muxer, encoder,
 * scaler and one reused frame; append converts a picture into that frame and sends it, and drain
 * moves whatever packets are ready into the file; finish flushes the encoder and writes the
 * trailer. m_headerWritten gates append and finish and tells close whether a trailer is still
 * owed, while m_failed stops further pictures after the first error.
 */
#include "devtools/film/film_encoder.h"

#include "devtools/film/film_scene.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vellory {
namespace {

QString avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Owns the FFmpeg objects through raw pointers. A failed open leaves what it had made in place for
// close, which the destructor runs.
class H264FilmEncoder final : public FilmEncoder
{
public:
    ~H264FilmEncoder() override { close(); }

    std::optional<QString> open(const QString &path, const FilmSettings &s) override
    {
        m_fps = s.fps;
        const QByteArray file = QFile::encodeName(path);
        if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", file.constData()) < 0 || !m_format)
            return QStringLiteral("no write");
        if (avio_open(&m_format->pb, file.constData(), AVIO_FLAG_WRITE) < 0)
            return QStringLiteral("no write");
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        m_stream = codec ? avformat_new_stream(m_format, nullptr) : nullptr;
        m_codec = m_stream ? avcodec_alloc_context3(codec) : nullptr;
        // One check for three steps: a missing encoder or stream carries its null down to m_codec.
        if (!m_codec)
            return QStringLiteral("no input");
        m_codec->width = s.width;
        m_codec->height = s.height;
        m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // A tick is one frame, so a pts is simply the picture's index: index 90 at 60 fps stands
        // at 1.5 seconds.
        m_codec->time_base = AVRational{1, s.fps};
        m_codec->framerate = AVRational{s.fps, 1};
        m_codec->bit_rate = s.bitRate;
        m_codec->gop_size = s.keyFrameInterval();
        // Frames go in and come out in order: every frame stands at its own time and the
        // file needs no edit list.
        m_codec->max_b_frames = 0;
        // These only label the stream; the scaler settings further down produce the matching
        // values.
        if (s.bt709) {
            m_codec->color_primaries = AVCOL_PRI_BT709;
            m_codec->color_trc = AVCOL_TRC_BT709;
            m_codec->colorspace = AVCOL_SPC_BT709;
            m_codec->color_range = AVCOL_RANGE_MPEG;
        }
        // For such containers the encoder's parameter sets go into the file header instead of the
        // packets. The flag has to be set before avcodec_open2.
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(m_codec->priv_data, "profile", "high", 0);
        // A film is written slower than real time anyway; the fast presets keep a frame
        // well inside its budget.
        av_opt_set(m_codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(m_codec->priv_data, "x264-params", "log=-1", 0);
        // The parameters are copied after opening, when the encoder has filled in its header data.
        if (avcodec_open2(m_codec, codec, nullptr) < 0 || avcodec_parameters_from_context(m_stream->codecpar, m_codec) < 0)
            return QStringLiteral("no input");
        m_stream->time_base = m_codec->time_base;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        m_scale = sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.width, s.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
        if (!m_frame || !m_packet || !m_scale)
            return QStringLiteral("no input");
        if (s.bt709) {
            // The YUV the tags promise: BT.709 coefficients, video range.
            const int *coefficients = sws_getCoefficients(SWS_CS_ITU709);
            // Full-range input (1) to video-range output (0), with brightness 0 and contrast and
            // saturation at 1.0, which is 1 << 16 in 16.16 fixed point.
            sws_setColorspaceDetails(m_scale, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
        }
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = s.width;
        m_frame->height = s.height;
        if (av_frame_get_buffer(m_frame, 0) < 0)
            return QStringLiteral("no input");
        AVDictionary *options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int started = avformat_write_header(m_format, &options);
        // The muxer leaves entries it did not use in the dictionary, so it is freed on success and
        // failure alike.
        av_dict_free(&options);
        if (started < 0)
            return QStringLiteral("could not start: ") + avText(started);
        m_headerWritten = true;
        return std::nullopt;
    }

    bool append(const QImage &picture, qint64 index) override
    {
        if (m_failed || !m_headerWritten)
            return false;
        // On a little-endian machine both ARGB32 layouts lie in memory as B, G, R, A, which the
        // scaler was set up for; other formats are converted first.
        const QImage bgra = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied
                                ? picture
                                : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (bgra.width() != m_codec->width || bgra.height() != m_codec->height)
            return fail(QStringLiteral("a %1 by %2 picture for a %3 by %4 film")
                            .arg(bgra.width())
                            .arg(bgra.height())
                            .arg(m_codec->width)
                            .arg(m_codec->height));
        // The encoder may still hold the last picture's buffer; if so, this gives the frame a new
        // one rather than drawing over it.
        if (const int made = av_frame_make_writable(m_frame); made < 0)
            return fail(avText(made));
        const uint8_t *planes[1] = {bgra.constBits()};
        const int strides[1] = {int(bgra.bytesPerLine())};
        sws_scale(m_scale, planes, strides, 0, bgra.height(), m_frame->data, m_frame->linesize);
        m_frame->pts = index;
        if (const int sent = avcodec_send_frame(m_codec, m_frame); sent < 0)
            return fail(avText(sent));
        return drain();
    }

    bool finish() override
    {
        if (!m_headerWritten)
            return false;
        bool ok = !m_failed;
        if (ok) {
            // A null frame tells the encoder that no more pictures come, and drain then runs until
            // AVERROR_EOF.
            if (const int sent = avcodec_send_frame(m_codec, nullptr); sent < 0)
                ok = fail(avText(sent));
            else
                ok = drain();
        }
        // The trailer goes in even after a failure, so what was written stays readable.
        if (const int ended = av_write_trailer(m_format); ended < 0)
            ok = fail(avText(ended));
        m_headerWritten = false;
        close();
        return ok;
    }

    QString failure() const override { return m_failure; }

private:
    // The first failure's words stay; later ones follow from it.
    bool fail(const QString &why)
    {
        if (!m_failed)
            m_failure = why;
        m_failed = true;
        return false;
    }

    bool drain()
    {
        for (;;) {
            const int got = avcodec_receive_packet(m_codec, m_packet);
            // EAGAIN means the encoder wants more pictures, EOF that it is fully flushed; neither
            // is a failure.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return fail(avText(got));
            // Each frame lasts one frame; without it the file's edit list ends before the last.
            if (m_packet->duration <= 0)
                m_packet->duration = 1;
            // The muxer may have changed the stream's time base when the header was written: from
            // 1/60 to 1/15360, pts 2 becomes 512 and a duration of 1 becomes 256.
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // Takes over the packet's data and leaves m_packet blank for the next round.
            if (const int put = av_interleaved_write_frame(m_format, m_packet); put < 0)
                return fail(avText(put));
        }
    }

    // May run twice, from finish and from the destructor: the pointers it frees are null after the
    // first pass, and the free calls accept null.
    void close()
    {
        if (m_headerWritten && m_format)
            av_write_trailer(m_format);
        m_headerWritten = false;
        sws_freeContext(m_scale);
        m_scale = nullptr;
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_codec);
        if (m_format) {
            // The file handle is closed before the context that holds it; m_stream belongs to that
            // context and goes with it.
            if (m_format->pb)
                avio_closep(&m_format->pb);
            avformat_free_context(m_format);
            m_format = nullptr;
        }
    }

    AVFormatContext *m_format = nullptr;
    AVStream *m_stream = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scale = nullptr;
    int m_fps = 60;
    bool m_headerWritten = false;
    bool m_failed = false;
    QString m_failure;
};

} // namespace

std::unique_ptr<FilmEncoder> makeH264FilmEncoder() { return std::make_unique<H264FilmEncoder>(); }

} // namespace vellory
