#pragma once
// A demo as sound: each block's stretch read from its recording at 48 kHz in two channels,
// the stretches joined end to end with short equal-power crossfades. Also the measures that
// place blocks without rendering, and the text shown when a demo cannot be made.
// render() and read() run on any thread and share nothing; the rest is pure.
#include "study/marks_file.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QThreadPool;

namespace vellory::DemoAudio {

inline constexpr int kRate = 48000;
inline constexpr int kChannels = 2;
// A join is at most this long (30 ms), and never longer than a third of either neighbour.
inline constexpr int kLongestJoin = 1440;
// The longest render kept in memory (2 × 4 bytes × 48,000 per second, about 276 MB): pieces
// that would take the mix past it count as missing.
inline constexpr double kLongestSeconds = 12 * 60;

struct Piece
{
    QString url; // the recording's absolute path
    double start = 0;
    double end = 0;
    bool operator==(const Piece &) const = default;
};

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

struct Rendered
{
    std::vector<float> left;
    std::vector<float> right;
    // Per piece, in piece order: where it begins in the mix (where its join begins), seconds.
    // A piece that could not be read keeps its entry.
    std::vector<double> starts;
    int missing = 0;

    double seconds() const { return double(left.size()) / kRate; }
    bool operator==(const Rendered &) const = default;
};

// One stretch at 48 kHz stereo (a mono recording at its own level on both sides). Nothing
// when the file does not open or decode, the stretch holds no frame, or its times are not
// finite numbers. `longest`: at most this many seconds are read.
std::optional<Stereo> read(const Piece &piece, double longest = kLongestSeconds);

// Reads the pieces (several at once on `pool`, or on the demo readers' own pool when none)
// and joins them in order; pieces past `longest` seconds of mix count as missing. Nothing
// when no piece gave any sound.
std::optional<Rendered> render(const std::vector<Piece> &pieces, QThreadPool *pool = nullptr,
                               double longest = kLongestSeconds);
// render() on a worker thread; `done` is called on the thread of `context`, and not at all
// when `context` is gone by then.
void renderInBackground(std::vector<Piece> pieces, QObject *context,
                        std::function<void(std::optional<Rendered>)> done);

// The join between a mix whose last piece was `previous` samples long and a piece of `next`.
int joinLength(qint64 previous, qint64 next);

// The block starts, seconds, that a render of blocks of exactly these lengths would give.
std::vector<double> blockStarts(const std::vector<double> &lengths);

struct Expected
{
    int joins = 0;
    double seconds = 0;
    bool operator==(const Expected &) const = default;
};
// Joins, and the length the render will about have (each join taken as the longest).
Expected expectedLength(const Demo &demo);

// "That demo couldn’t be made: …" for `missing` recordings that would not open.
QString couldNotMakeText(int missing);

} // namespace vellory::DemoAudio
