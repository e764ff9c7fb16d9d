/*
 * Binds each heavy stage to its real engine through closures that hold no state of their own, so a
 * HeavyEngines can be copied and used after `real()` returns. The melody, chord and word engines
 * are handed the caller's stop flag directly. The split listens to a CancelToken instead, so a
 * StopWatch carries the flag over to it for as long as the split runs. `sideDecodes` stays null
 * here, which leaves the listen on the shared slots.
 */
#include "analysis/listening/heavy_engines.h"

#include "analysis/features/audio_analysis.h"
#include "analysis/features/chords.h"
#include "analysis/features/melody.h"
#include "analysis/listening/locked_ids.h"
#include "analysis/listening/recording_audio.h"
#include "analysis/listening/speech_transcription.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_places.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellory {

namespace {

constexpr double kChordStemSeconds = 600;

// Cancels `token` once `stop` is set, for work that only listens to a token. Polls on a
// thread of its own until it is destroyed.
class StopWatch
{
public:
    // Holds references to both arguments, so the flag and the token must outlive this object. The
    // flag is looked at about every 20 ms, and the thread ends after its one cancel.
    StopWatch(const std::atomic<bool> &stop, CancelToken &token)
        : m_thread([this, &stop, &token] {
              std::unique_lock lock(m_lock);
              while (!m_done) {
                  if (stop.load()) {
                      token.cancel();
                      return;
                  }
                  m_wake.wait_for(lock, std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~StopWatch()
    {
        {
            // Set under the lock, so the change cannot fall between the thread's test of `m_done`
            // and its wait, where the wake-up would be missed. The lock is released before the
            // join because the thread needs it to leave its wait.
            std::lock_guard lock(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    // Declared last so the lock, condition and flag are already built when the thread starts using
    // them.
    std::thread m_thread;
};

} // namespace

HeavyEngines HeavyEngines::real()
{
    HeavyEngines engines;
    engines.split = [](const Memo &memo, const std::shared_ptr<RecordingAudio> &recording,
                       const std::function<void(double)> &progress, const std::atomic<bool> &stop) {
        CancelToken token;
        // Cancelled here as well, so a split asked for after the stop starts with a cancelled
        // token instead of running until the watch thread first looks.
        if (stop.load())
            token.cancel();
        // Comes after `token`, so it is destroyed first and its thread has joined before the token
        // goes away.
        StopWatch watch(stop, token);
        // A memo a demo build waits for splits on the urgent queue and never gives way.
        SplitEnvironment environment;
        environment.isUrgent = [](const QString &id) { return LockedIDs::shared().copy().contains(id); };
        if (recording && recording->decodes(StemEngine::kRate))
            environment.recording = [recording, &stop]() -> Result<std::shared_ptr<const std::vector<float>>> {
                const std::shared_ptr<const RecordingAudio::Decoded> decoded = recording->read(stop);
                // Audio that was not held is answered with a null pointer as a success, which
                // keeps it distinct from a failed read and from a stopped one.
                if (!decoded->held)
                    return std::shared_ptr<const std::vector<float>>();
                if (decoded->failure)
                    return *decoded->failure;
                if (decoded->stopped)
                    return Failure::cancellation();
                return decoded->at(StemEngine::kRate);
            };
        return StemEngine::split(memo.url, memo.id, progress, &token, environment);
    };
    engines.melody = [](const QString &path, const std::atomic<bool> &stop) { return readMelody(path, &stop); };
    engines.chords = [](const QString &path, std::optional<int> bpm,
                        const std::atomic<bool> &stop) -> std::optional<MemoChords> {
        const Result<std::vector<float>> samples = AudioAnalysis::readMono(path, 0, kChordStemSeconds, &stop);
        // The last look at the flag: `estimateChords` is not given it, so once begun it runs to
        // its end.
        if (!samples || stop.load())
            return std::nullopt;
        return estimateChords(*samples, bpm);
    };
    engines.words = [](const QString &path, const QString &locale, const std::atomic<bool> &stop) {
        return SpeechTranscription::transcribe(path, locale, &stop);
    };
    engines.speechLocale = [] { return SpeechTranscription::findLocale(); };
    engines.voicePath = [](const QString &id) { return stemVoiceURL(id); };
    engines.musicPath = [](const QString &id) { return stemMusicURL(id); };
    engines.stemModelNow = [] { return stemModel(); };
    engines.stemModelAwait = [] { return stemModel(); };
    return engines;
}

} // namespace vellory
