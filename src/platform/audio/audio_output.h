#pragma once
// Where the player's sound goes: 48 kHz stereo float, pulled block by block by a render
// callback on a thread of the output's own. Three kinds: the sound card (PortAudio), a null
// output that keeps real time when no device opens (CI), and an offline output that renders
// only when asked (tests, self-check taps).
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vellory::audio {

inline constexpr int kOutputRate = 48000;
inline constexpr int kOutputChannels = 2;
inline constexpr int kMostFramesPerRender = 4096;

// Fills `frames` interleaved stereo frames. Runs on the render thread: no lock, no allocation.
using RenderFunction = void (*)(void *context, float *interleaved, int frames);

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Called before start(); the context must outlive the output's running.
    void setRender(RenderFunction render, void *context)
    {
        m_render = render;
        m_context = context;
    }

    // Opens the device if needed and starts pulling. May block (a device opening): call it off
    // the main thread. False when the output cannot run.
    virtual bool start() = 0;
    // Stops pulling; the device stays open. A later start() resumes.
    virtual void pause() = 0;
    virtual bool isRunning() const = 0;
    // Seconds from a frame being rendered to it being heard.
    virtual double outputLatency() const = 0;
    // Frames rendered so far, and frames heard so far (rendered less those still on their way).
    qint64 renderedFrames() const { return m_rendered.load(std::memory_order_acquire); }
    virtual qint64 playedBackFrames() const { return renderedFrames(); }
    // How often the device ran out of sound to play (an underflow) since it opened; none for
    // an output with no device behind it, which cannot run short.
    virtual std::optional<qint64> underflows() const = 0;
    // Set by the owner; called from any thread when the device stops on its own (lost).
    std::function<void()> onLost;

protected:
    void render(float *interleaved, int frames)
    {
        if (m_render)
            m_render(m_context, interleaved, frames);
        m_rendered.fetch_add(frames, std::memory_order_release);
    }

private:
    RenderFunction m_render = nullptr;
    void *m_context = nullptr;
    std::atomic<qint64> m_rendered{0};
};

// The system's default output device. Fails to start when there is none.
std::unique_ptr<AudioOutput> makeDeviceOutput();

// Keeps real time with a thread of its own, rendering blocks into nothing.
class NullOutput : public AudioOutput
{
public:
    NullOutput();
    ~NullOutput() override;
    bool start() override;
    void pause() override;
    bool isRunning() const override;
    double outputLatency() const override { return 0; }
    std::optional<qint64> underflows() const override { return std::nullopt; }

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Renders only when pulled; "running" once started until paused. Tests can make start() fail.
class OfflineOutput : public AudioOutput
{
public:
    bool start() override;
    void pause() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    double outputLatency() const override { return 0; }
    std::optional<qint64> underflows() const override { return std::nullopt; }

    // `frames` interleaved stereo frames rendered now (nothing rendered while not running:
    // silence then, as a stopped device would give).
    std::vector<float> pull(int frames);
    void failStarts(bool fail) { m_failStarts = fail; }
    void setRunning(bool running) { m_running = running; }

private:
    std::atomic<bool> m_running{false};
    bool m_failStarts = false;
};

// The device output when one starts, else a NullOutput: whatever happens, something keeps time.
std::unique_ptr<AudioOutput> makeBestOutput();

} // namespace vellory::audio
