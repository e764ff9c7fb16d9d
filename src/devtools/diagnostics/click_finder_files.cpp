// The click finder's file readers: channel 0 of a recording, through our FFmpeg reader.
// Every failure gives the neutral value; nothing is logged.
#include "devtools/diagnostics/click_finder.h"

#include "platform/audio/multichannel_reader.h"

#include <cmath>
#include <limits>

namespace vellory::ClickFinder {
namespace {

// Channel 0 of the frames from `start` for at most `maxFrames` (none: to the end), at the
// file's own rate unless `rate` is given.
std::optional<std::pair<std::vector<float>, int>> readChannel0(const QString &path, int rate, qint64 startFrame,
                                                               std::optional<qint64> frames, qint64 maxFrames)
{
    audio::MultichannelRequest request;
    request.sampleRate = rate;
    auto probeReader = audio::MultichannelReader::open(path, request);
    if (!probeReader)
        return std::nullopt;
    const int ownRate = (*probeReader)->sampleRate();
    if (startFrame > 0 || frames) {
        request.start = double(startFrame) / ownRate;
        if (frames)
            request.end = double(startFrame + *frames) / ownRate;
        probeReader = audio::MultichannelReader::open(path, request);
        if (!probeReader)
            return std::nullopt;
    }
    audio::MultichannelReader &reader = **probeReader;
    const int channels = std::max(reader.channels(), 1);
    std::vector<float> out;
    for (;;) {
        auto run = reader.read();
        if (!run)
            return std::nullopt;
        if (run->empty())
            break;
        for (size_t i = 0; i < run->size() && qint64(out.size()) < maxFrames; i += size_t(channels))
            out.push_back((*run)[i]);
        if (qint64(out.size()) >= maxFrames)
            break;
    }
    return std::make_pair(std::move(out), ownRate);
}

constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();

} // namespace

double worstOneSided(const QString &path)
{
    const auto read = readChannel0(path, 0, 0, std::nullopt, 5'760'000);
    if (!read || read->first.size() <= 4800)
        return 0;
    return find({{0.0, read->first}}, {}, {}, double(read->second), 0.004f).worstOneSided;
}

std::vector<float> samples48k(const QString &path)
{
    // Judged from the length before anything is allocated: past 2^32 - 4096 frames at 48 kHz
    // the whole file is not taken.
    const Result<audio::AudioInfo> info = audio::probe(path);
    if (!info || !(info->duration > 0) || info->duration * 48000.0 + 4096.0 >= 4294967296.0 - 4096.0)
        return {};
    const auto read = readChannel0(path, 48000, 0, std::nullopt, kNoLimit);
    if (!read)
        return {};
    return read->first;
}

std::optional<float> splitReadDifference(const QString &path, qint64 start, quint32 count)
{
    const qint64 n = qint64(count);
    const auto whole = readChannel0(path, 0, start, 2 * n, kNoLimit);
    const auto first = readChannel0(path, 0, start, n, kNoLimit);
    const auto second = readChannel0(path, 0, start + n, n, kNoLimit);
    if (!whole || !first || !second)
        return std::nullopt;
    const std::vector<float> &a = whole->first, &b = first->first, &c = second->first;
    if (qint64(a.size()) != 2 * n || qint64(b.size()) != n || qint64(c.size()) != n)
        return std::nullopt;
    float largest = 0;
    for (qint64 i = 0; i < n; ++i) {
        largest = std::max(largest, std::fabs(a[size_t(i)] - b[size_t(i)]));
        largest = std::max(largest, std::fabs(a[size_t(n + i)] - c[size_t(i)]));
    }
    return largest;
}

} // namespace vellory::ClickFinder
