#include "playback/player_source.h"

#include <cmath>

namespace vellory {

std::shared_ptr<PlayerSource> PlayerSource::open(const QString &path)
{
    auto audio = SourceAudio::open(path);
    if (!audio || (*audio)->frames() <= 0 || (*audio)->rate() <= 0)
        return nullptr;
    auto source = std::make_shared<PlayerSource>();
    source->m_audio = std::move(audio).value();
    return source;
}

qint64 PlayerSource::frameAt(double seconds) const
{
    const qint64 f = qint64(std::round(seconds * rate()));
    return std::clamp<qint64>(f, 0, std::max<qint64>(frames() - 1, 0));
}

double PlayerSource::timeOfPlayed(qint64 played) const
{
    qint64 p = std::max<qint64>(played, 0);
    qint64 frame = 0;
    if (!pieces.empty()) {
        bool inside = false;
        for (const Piece &piece : pieces) {
            if (p < piece.count) {
                frame = piece.from + p;
                inside = true;
                break;
            }
            p -= piece.count;
        }
        if (!inside)
            frame = pieces.back().from + pieces.back().count;
    } else if (loop && p >= firstPass) {
        const qint64 pass = std::max<qint64>(loop->end - loop->start - loopJoin, 1);
        frame = loop->start + loopJoin + (p - firstPass) % pass;
    } else {
        frame = origin + p;
    }
    frame = std::min(frame, frames());
    return double(frame) / rate();
}

std::vector<float> PlayerSource::readPlanar(qint64 from, qint64 count) const
{
    std::vector<float> planar(size_t(count) * size_t(channels()), 0.0f);
    const qint64 got = m_audio->read(from, count, planar.data(), channels() > 1 ? planar.data() + count : nullptr);
    if (got < count)
        return {};
    return planar;
}

std::shared_ptr<const std::vector<float>> PlayerSource::ramp(qint64 from, qint64 count, bool fadeIn) const
{
    if (count <= 0)
        return nullptr;
    std::vector<float> planar = readPlanar(from, count);
    if (planar.empty())
        return nullptr;
    const double denominator = count > 1 ? double(count - 1) : 1.0;
    for (int c = 0; c < channels(); ++c) {
        for (qint64 i = 0; i < count; ++i) {
            const double x = double(i) / denominator;
            planar[size_t(c * count + i)] *= float(fadeIn ? x : 1.0 - x);
        }
    }
    return std::make_shared<const std::vector<float>>(std::move(planar));
}

std::shared_ptr<const std::vector<float>> PlayerSource::loopBlend(qint64 tail, qint64 head, qint64 count) const
{
    if (count <= 1)
        return nullptr;
    std::vector<float> a = readPlanar(tail, count);
    std::vector<float> b = readPlanar(head, count);
    if (a.empty() || b.empty())
        return nullptr;
    const float pi = float(M_PI);
    for (int c = 0; c < channels(); ++c) {
        for (qint64 j = 0; j < count; ++j) {
            const float angle = float(j) / float(count - 1) * pi / 2;
            const size_t k = size_t(c * count + j);
            a[k] = b[k] * std::sin(angle) + a[k] * std::cos(angle);
        }
    }
    return std::make_shared<const std::vector<float>>(std::move(a));
}

} // namespace vellory
