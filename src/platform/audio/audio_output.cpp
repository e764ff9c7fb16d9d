/*
 * Feeds the render function's sound to a PortAudio stream, a timer thread or a caller's buffer.
 * Whichever drives it, the frames go through AudioOutput::render(), which also counts them, and
 * played-back positions are that count less the latency. A start through BestOutput tries the
 * device first and settles on the timer thread if that fails. Control calls and rendering run on
 * different threads, so they share only atomics or state under a mutex.
 */
#include "platform/audio/audio_output.h"

#include <portaudio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vellory::audio {

namespace {

// PortAudio is set up once per process and left up: its teardown races device threads at exit.
bool portAudioReady()
{
    static const bool ready = [] { return Pa_Initialize() == paNoError; }();
    return ready;
}

class DeviceOutput : public AudioOutput
{
public:
    ~DeviceOutput() override
    {
        // Set before the abort, because ending the stream makes PortAudio call finished(), which
        // would otherwise report a loss.
        m_stopping.store(true);
        if (m_stream) {
            Pa_AbortStream(m_stream);
            Pa_CloseStream(m_stream);
        }
    }

    bool start() override
    {
        if (!portAudioReady())
            return false;
        if (!m_stream && !openStream())
            return false;
        if (Pa_IsStreamActive(m_stream) == 1)
            return true;
        // A stream that ended by itself is inactive but not yet stopped, and PortAudio refuses to
        // start it again until it has been stopped or aborted.
        if (Pa_IsStreamStopped(m_stream) == 0)
            Pa_AbortStream(m_stream);
        // Cleared before the start, so that an end at any moment from here on counts as a loss.
        m_stopping.store(false);
        return Pa_StartStream(m_stream) == paNoError;
    }

    void pause() override
    {
        m_stopping.store(true);
        if (m_stream && Pa_IsStreamActive(m_stream) == 1)
            Pa_StopStream(m_stream);
    }

    bool isRunning() const override { return m_stream && Pa_IsStreamActive(m_stream) == 1; }

    double outputLatency() const override
    {
        // Zero until a callback has brought usable times; until then the latency PortAudio reports
        // for the stream stands in, or 0 with no stream.
        const double measured = m_dacDelay.load(std::memory_order_acquire);
        if (measured > 0)
            return measured;
        const PaStreamInfo *info = m_stream ? Pa_GetStreamInfo(m_stream) : nullptr;
        return info ? info->outputLatency : 0;
    }

    qint64 playedBackFrames() const override
    {
        // At a latency of 0.02 s, 960 frames are still on their way: 4800 rendered gives 3840
        // heard, while 256 rendered would give -704 and is held at 0.
        return std::max<qint64>(renderedFrames() - qint64(outputLatency() * kOutputRate), 0);
    }
    std::optional<qint64> underflows() const override { return m_underflows.load(std::memory_order_relaxed); }

private:
    bool openStream()
    {
        const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
        if (device == paNoDevice)
            return false;
        const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
        if (!info)
            return false;
        PaStreamParameters out{};
        out.device = device;
        out.channelCount = kOutputChannels;
        out.sampleFormat = paFloat32;
        out.suggestedLatency = info->defaultLowOutputLatency;
        if (Pa_OpenStream(&m_stream, nullptr, &out, kOutputRate, 256, paNoFlag, &DeviceOutput::callback, this)
            != paNoError) {
            // Left null so that the next start() tries to open the device again.
            m_stream = nullptr;
            return false;
        }
        Pa_SetStreamFinishedCallback(m_stream, &DeviceOutput::finished);
        return true;
    }

    static int callback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *time,
                        PaStreamCallbackFlags flags, void *context)
    {
        auto *self = static_cast<DeviceOutput *>(context);
        // Counts callbacks that report an underflow, not the frames lost in it.
        if (flags & paOutputUnderflow)
            self->m_underflows.fetch_add(1, std::memory_order_relaxed);
        // Times that give no positive delay are passed over, so the last good measurement stays in
        // use.
        if (time && time->outputBufferDacTime > time->currentTime)
            self->m_dacDelay.store(time->outputBufferDacTime - time->currentTime, std::memory_order_release);
        auto *out = static_cast<float *>(output);
        unsigned long done = 0;
        // The render function is never asked for more than kMostFramesPerRender at once: a request
        // for 10000 frames becomes 4096, 4096 and 1808.
        while (done < frames) {
            const int n = int(std::min<unsigned long>(frames - done, kMostFramesPerRender));
            self->render(out + done * kOutputChannels, n);
            done += unsigned(n);
        }
        return paContinue;
    }

    // The stream ended without being asked to (a device unplugged, an error): lost.
    static void finished(void *context)
    {
        auto *self = static_cast<DeviceOutput *>(context);
        if (self->m_stopping.load())
            return;
        if (self->onLost)
            self->onLost();
    }

    PaStream *m_stream = nullptr;
    std::atomic<double> m_dacDelay{0};
    std::atomic<qint64> m_underflows{0};
    std::atomic<bool> m_stopping{false};
};

} // namespace

std::unique_ptr<AudioOutput> makeDeviceOutput() { return std::make_unique<DeviceOutput>(); }

// The mutex guards running and quitting. The block belongs to the thread alone once that runs, so
// it is rendered into without the lock.
struct NullOutput::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;
    bool quitting = false;
    std::thread thread;
    std::vector<float> block = std::vector<float>(size_t(512) * kOutputChannels);
};

NullOutput::NullOutput() : m_state(std::make_unique<State>()) {}

// The lock is released before the join, since the thread must take the mutex to see quitting and
// leave its loop.
NullOutput::~NullOutput()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quitting = true;
    }
    m_state->wake.notify_all();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool NullOutput::start()
{
    std::lock_guard lock(m_state->mutex);
    m_state->running = true;
    // The thread is made once, at the first start; a pause parks it and a later start only wakes
    // it.
    if (!m_state->thread.joinable()) {
        m_state->thread = std::thread([this] {
            using namespace std::chrono;
            State &s = *m_state;
            const int frames = int(s.block.size()) / kOutputChannels;
            // 512 frames at 48000 a second make a period of about 10.67 ms.
            const auto period = duration_cast<steady_clock::duration>(duration<double>(double(frames) / kOutputRate));
            auto due = steady_clock::now();
            std::unique_lock lock(s.mutex);
            while (!s.quitting) {
                if (!s.running) {
                    s.wake.wait(lock, [&] { return s.running || s.quitting; });
                    // Time spent paused is dropped. With the old due time the waits would return
                    // at once and blocks would be rendered in a rush to catch up.
                    due = steady_clock::now();
                    continue;
                }
                // Rendering without the lock keeps pause() and isRunning() from waiting on it; a
                // block already begun may therefore finish after pause() has returned.
                lock.unlock();
                render(s.block.data(), frames);
                // Steps from the previous due time, not from now, so the time rendering takes does
                // not add up to drift.
                due += period;
                lock.lock();
                s.wake.wait_until(lock, due, [&] { return s.quitting; });
            }
        });
    }
    m_state->wake.notify_all();
    return true;
}

void NullOutput::pause()
{
    std::lock_guard lock(m_state->mutex);
    m_state->running = false;
}

bool NullOutput::isRunning() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

bool OfflineOutput::start()
{
    if (m_failStarts)
        return false;
    m_running = true;
    return true;
}

std::vector<float> OfflineOutput::pull(int frames)
{
    // Starts as silence, so a pull while not running still returns the full length, and the
    // rendered count stays put.
    std::vector<float> out(size_t(frames) * kOutputChannels, 0.0f);
    if (!m_running)
        return out;
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, kMostFramesPerRender);
        render(out.data() + size_t(done) * kOutputChannels, n);
        done += n;
    }
    return out;
}

namespace {
// Tries the device at the first start; falls back to keeping time without one.
class BestOutput : public AudioOutput
{
public:
    BestOutput() : m_device(makeDeviceOutput()) {}
    bool start() override
    {
        // The choice is made once and kept: later starts go to the same output.
        if (!m_chosen) {
            m_device->setRender(&BestOutput::forward, this);
            // Looks up this object's onLost when the loss happens, so the inner output needs no
            // copy of the owner's handler.
            m_device->onLost = [this] {
                if (onLost)
                    onLost();
            };
            if (m_device->start()) {
                m_chosen = m_device.get();
                return true;
            }
            m_null = std::make_unique<NullOutput>();
            m_null->setRender(&BestOutput::forward, this);
            m_chosen = m_null.get();
        }
        return m_chosen->start();
    }
    void pause() override
    {
        if (m_chosen)
            m_chosen->pause();
    }
    bool isRunning() const override { return m_chosen && m_chosen->isRunning(); }
    double outputLatency() const override { return m_chosen ? m_chosen->outputLatency() : 0; }
    std::optional<qint64> underflows() const override
    {
        return m_chosen ? m_chosen->underflows() : std::optional<qint64>();
    }
    qint64 playedBackFrames() const override
    {
        // Uses this object's own count, which forward() keeps in step, with the latency of the
        // chosen output.
        return std::max<qint64>(renderedFrames() - qint64(outputLatency() * kOutputRate), 0);
    }

private:
    // The inner output calls this as its render function; passing through render() here reaches
    // the owner's function and advances this object's count too.
    static void forward(void *context, float *interleaved, int frames)
    {
        static_cast<BestOutput *>(context)->render(interleaved, frames);
    }
    std::unique_ptr<AudioOutput> m_device;
    std::unique_ptr<NullOutput> m_null;
    AudioOutput *m_chosen = nullptr;
};
} // namespace

std::unique_ptr<AudioOutput> makeBestOutput() { return std::make_unique<BestOutput>(); }

} // namespace vellory::audio
