/*
 * Describes an audio file from its headers and reads it as mono samples, giving a Failure with a
 * kind when that cannot be done. probe() fills its result from the opened container and its
 * streams, while readMono() leaves decoding to a MonoDecoder opened for the request.
 */
#include "platform/audio/audio_file.h"

#include "platform/audio/media_input.h"
#include "platform/audio/mono_decoder.h"

#include <cstring>

namespace vellory::audio {
namespace {

std::optional<QDateTime> parseCreationTime(const char *text)
{
    const QString value = QString::fromUtf8(text).trimmed();
    QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(value, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // Containers store UTC; a stamp without a zone is read as UTC, not local time.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    // A stamp with an offset is converted: 10:00+02:00 becomes 08:00 UTC.
    return time.toUTC();
}

} // namespace

Failure readFailure(const char *text)
{
    struct Row
    {
        const char *text;
        ErrorKind kind;
    };
    static constexpr Row rows[] = {{kNoAudio, ErrorKind::noAudio},
                                   {kReadFailed, ErrorKind::readFailed},
                                   {kTooLong, ErrorKind::tooLong},
                                   {kNotLocal, ErrorKind::notLocal}};
    // Texts without a row, such as kBadSampleRate, keep this general kind. Matching is by content,
    // so the caller's pointer need not be the constant itself.
    ErrorKind kind = ErrorKind::failed;
    for (const Row &row : rows)
        if (std::strcmp(row.text, text) == 0)
            kind = row.kind;
    return Failure::of(kind, QString::fromLatin1(text));
}

Result<AudioInfo> probe(const QString &path)
{
    auto opened = detail::openMedia(path);
    if (!opened)
        return opened.failure();
    const detail::MediaInput &input = *opened;
    const AVFormatContext *format = input.format.get();

    AudioInfo info;
    info.audioTracks = int(input.audioStreams.size());
    // front() needs a non-empty list, so a file without audio has to have failed in openMedia.
    const AVStream *first = format->streams[input.audioStreams.front()];
    info.sampleRate = first->codecpar->sample_rate;
    info.channels = first->codecpar->ch_layout.nb_channels;
    info.codec = QString::fromLatin1(avcodec_get_name(first->codecpar->codec_id));

    // The longest track sets the duration; tracks whose end is unknown are passed over.
    for (int index : input.audioStreams) {
        if (auto end = detail::streamEnd(input, index))
            info.duration = std::max(info.duration, *end);
    }
    // Used only when no track gave a length. The container counts in microseconds, so 2500000
    // becomes 2.5 seconds.
    if (info.duration <= 0 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.duration = double(format->duration) / AV_TIME_BASE;

    // The container's tag wins; the first audio track's is asked only when that is absent.
    const AVDictionaryEntry *tag = av_dict_get(format->metadata, "creation_time", nullptr, 0);
    if (!tag)
        tag = av_dict_get(first->metadata, "creation_time", nullptr, 0);
    if (tag && tag->value)
        info.creationTime = parseCreationTime(tag->value);
    return info;
}

Result<std::vector<float>> readMono(const QString &path, const DecodeRequest &request)
{
    auto decoder = MonoDecoder::open(path, request);
    if (!decoder)
        return decoder.failure();
    return (*decoder)->readAll();
}

} // namespace vellory::audio
