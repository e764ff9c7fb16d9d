#pragma once
// The one demo player: plays a rendered demo through a graph of its own (one buffer behind a
// fade gate) into its own output, apart from the memo player. The two never sound together:
// a demo that starts unloads the memo player (once its render came back), and the memo player
// stops this one when it starts a memo. Every asynchronous step acts only while the
// `generation` it began under is current. Main thread only, apart from the render callback.
#include "study/demo_audio.h"
#include "study/marks_file.h"

#include <QObject>
#include <QUuid>
#include <QtCore/QFuture>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class Clock;
class FadeGate;
namespace audio {
class AudioOutput;
}

// The fixed id under which all of a memo's snippets play one after another.
inline const QUuid playAllDemoID = QUuid(QStringLiteral("5E1F0000-0000-4000-8000-000000000025"));

class DemoPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    using RenderDone = std::function<void(std::optional<DemoAudio::Rendered>)>;
    // Renders a demo off the main thread and calls back on the main thread.
    using Renderer = std::function<void(const Demo &, RenderDone)>;

    DemoPlayer(std::unique_ptr<audio::AudioOutput> output, Clock &clock, QObject *parent = nullptr);
    ~DemoPlayer() override;

    // Neighbours, set by the owner.
    Renderer renderer;
    std::function<void()> unloadMemoPlayer;
    std::function<void(int)> onBlock;
    bool silentForTest = false;
    bool fadesCuts = true;

    // Observed.
    std::optional<QUuid> current() const { return m_current; }
    bool isPlaying() const { return m_isPlaying; }
    const std::vector<double> &starts() const { return m_starts; }
    double duration() const { return m_duration; }

    double offset() const { return m_offset; }
    int generation() const { return m_generation; }
    const std::shared_ptr<const DemoAudio::Rendered> &lastRendered() const { return m_lastRendered; }
    int renders() const { return m_renders; }
    bool isFadingDown() const { return m_fadingDown; }

    // Plays from `from` seconds (held to 0 … 0.05 s before the end).
    void play(const Demo &demo, double from);
    // Pauses the current, playing demo; otherwise plays it (from the paused place when it is
    // the current, unchanged demo, else from 0).
    void togglePlay(const Demo &demo);
    void pause();
    void stop();
    // Seconds into the render that are being heard now.
    double time() const;
    std::optional<int> currentBlockIndex() const;
    std::optional<Demo> currentDemo() const;

    // Self-checks only: hears what the gate lets through (before the output volume, so also
    // while silentForTest), 1024 frames at a time, on the render thread. Installing asks for
    // the gate first and replaces any tap; removing does nothing before the gate was asked.
    using Tap = std::function<void(const float *left, const float *right, int frames)>;
    static constexpr int kTapFrames = 1024;
    void installTap(Tap tap);
    void removeTap();
    bool hasTap() const;

    // Tests: the output's start done; the gate's unit, if any.
    void settleStart();
    bool hasGate() const;
    // The watcher's step (every 50 ms while playing): end of the demo, the block under the
    // playhead, and freeing what the render thread let go of.
    void watch();

Q_SIGNALS:
    void currentChanged();
    void isPlayingChanged();
    void startsChanged();
    void durationChanged();

private:
    struct Scheduled;
    struct Shared;
    void carryOn(const Demo &demo, double from, int generation, std::shared_ptr<const DemoAudio::Rendered> rendered);
    void begin(const Demo &demo, double from, int generation);
    // Silences the node (with a 5 ms gate fade when it applies), then `then`.
    void halt(std::optional<int> expecting, std::function<void()> then);
    void fadeDownStep(int looks, std::function<void()> then);
    void stopNode();
    void publish(Scheduled *scheduled);
    void collect();
    void scheduleWatch();
    void setCurrent(std::optional<QUuid> id);
    void setPlaying(bool playing);
    FadeGate *gate();

    Clock &m_clock;
    std::unique_ptr<Shared> m_shared;
    std::unique_ptr<audio::AudioOutput> m_output;
    std::optional<QUuid> m_current;
    bool m_isPlaying = false;
    std::vector<double> m_starts;
    double m_duration = 0;
    double m_offset = 0;
    int m_generation = 0;
    int m_renders = 0;
    struct Cached
    {
        Demo demo;
        std::shared_ptr<const DemoAudio::Rendered> rendered;
    };
    std::optional<Cached> m_cache;
    std::shared_ptr<const DemoAudio::Rendered> m_lastRendered;
    std::unique_ptr<FadeGate> m_gate;
    bool m_gateAsked = false;
    bool m_fadingDown = false;
    std::vector<std::function<void()>> m_afterFade;
    std::optional<int> m_lastBlock;
    quint64 m_watchTimer = 0;
    qint64 m_publishedAt = 0; // output frames heard when the buffer was published
    qint64 m_scheduledFrames = 0;
    QFuture<bool> m_starting;
    std::list<std::pair<quint64, std::unique_ptr<Scheduled>>> m_retired;
    std::unique_ptr<Scheduled> m_live;
};

} // namespace vellory
