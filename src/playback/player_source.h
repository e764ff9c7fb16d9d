#pragma once
// One opened file the player hears (the recording or a stem): its decoded audio, its node in
// the graph, its fade gate, and the schedule state that maps played frames back to file time.
#include "playback/audio_graph.h"
#include "playback/fade_gate.h"
#include "playback/source_audio.h"

#include <functional>
#include <optional>
#include <vector>

namespace vellory {

class PlayerSource
{
public:
    struct Piece
    {
        qint64 from = 0;
        qint64 count = 0;
        int index = 0;
    };
    struct LoopFrames
    {
        qint64 start = 0;
        qint64 end = 0; // exclusive
    };

    // Nothing when the file cannot be opened or holds no audio. The one opened ahead for `path`
    // when there is one (waited for if still opening) and the file has not changed since.
    static std::shared_ptr<PlayerSource> open(const QString &path);
    // Opens `path` ahead on a thread of its own, its header read and its first run decoded, the
    // rest decoded once open() takes it: a row just selected is often opened next. One at a
    // time: a newer call replaces it, and an open() of another file lets it go.
    // `then` runs on the main thread once it is open or failed (at once when `path` is the one
    // already opened ahead), told the recording's rate (0 when it failed or is still opening).
    static void openAhead(const QString &path, std::function<void(double rate)> then = {});

    double rate() const { return m_audio->rate(); }
    qint64 frames() const { return m_audio->frames(); }
    int channels() const { return m_audio->channels(); }
    const std::shared_ptr<SourceAudio> &audio() const { return m_audio; }

    // round(seconds × rate), held within 0 … max(frames − 1, 0).
    qint64 frameAt(double seconds) const;
    // The file time heard after `played` frames of the current schedule.
    double timeOfPlayed(qint64 played) const;
    // Ramp length: 5 ms of frames.
    qint64 rampFrames() const { return qint64(std::round(rate() * 0.005)); }

    // `count` frames from `from`, faded in or out (i / (n − 1)); planar.
    std::shared_ptr<const std::vector<float>> ramp(qint64 from, qint64 count, bool fadeIn) const;
    // The equal-power blend of the loop's last B frames (at `tail`) into the B frames at `head`.
    std::shared_ptr<const std::vector<float>> loopBlend(qint64 tail, qint64 head, qint64 count) const;

    int generation = 0;
    qint64 origin = 0;
    std::optional<LoopFrames> loop;
    qint64 firstPass = 0;
    qint64 loopBlendFrames = 0;
    qint64 loopJoin = 0;
    std::vector<Piece> pieces;
    std::optional<FadeGate> gate;
    std::unique_ptr<PlayerNode> node;

private:
    static std::shared_ptr<PlayerSource> openNow(const QString &path, bool restLater);
    std::vector<float> readPlanar(qint64 from, qint64 count) const;
    std::shared_ptr<SourceAudio> m_audio;
};

} // namespace vellory
