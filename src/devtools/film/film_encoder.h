#pragma once
// The film's video writer: H.264 in an MPEG-4 file with its index at the front, one
// picture at a time at exact presentation times.
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace vellory {

struct FilmSettings;

class FilmEncoder
{
public:
    virtual ~FilmEncoder() = default;
    // Opens the file for the film's size, rate and bit rate. On failure the recorder's text:
    // "no write" (no file or container), "no input" (no encoder), "could not start: " and why.
    virtual std::optional<QString> open(const QString &path, const FilmSettings &settings) = 0;
    // Encodes one picture of the film's size at time index ÷ fps. False once the encoder or
    // the file has failed; nothing more goes in after that.
    virtual bool append(const QImage &frame, qint64 index) = 0;
    // Drains the encoder and writes the index; false when that failed.
    virtual bool finish() = 0;
    // Why append or finish failed, in the encoding library's words; empty when it said nothing.
    virtual QString failure() const = 0;
};

// libx264 (High profile) through libavformat's mp4 muxer with +faststart; BGRA pictures
// are turned to YUV 4:2:0 by libswscale into one reused frame.
std::unique_ptr<FilmEncoder> makeH264FilmEncoder();

} // namespace vellory
