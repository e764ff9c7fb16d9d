#pragma once
#include "platform/result.h"
#include "platform/speech/recognised_word.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct ps_decoder_s;

// On-device English speech recognition (pocketsphinx with the packaged US English model).
// Nothing is ever sent anywhere.
namespace vellory::speech {

// Failure texts for logs; callers branch on the kind (an audio reading failure passes the
// audio reader's own failure through).
inline constexpr char kNoModel[] = "no speech model for this locale";       // unsupported
inline constexpr char kDecoderFailed[] = "the speech recogniser could not start"; // failed
inline constexpr char kStopped[] = "stopped";                               // cancelled

// The recogniser hears audio at this rate only.
inline constexpr int kSampleRate = 16000;

// Where Debian's pocketsphinx model packages put their models.
QString defaultModelRoot();

// The locales ("en_US") whose model files are all present under `root`.
QStringList installedLocales(const QString &root = defaultModelRoot());

// The decoder's search settings (the defaults: the ones words were first heard with). The app's
// own are fixed in code: nothing read from files, settings,
// the environment or the command line reaches them (the word-settings tool of tests/judge/
// measures others by passing them in).
struct DecoderSettings
{
    int frameStep = 1;            // scores the sound models every n-th frame only
    double beam = 1e-48;          // models kept against the frame's best
    double wordBeam = 7e-29;      // word ends kept against the frame's best
    int maxModelsPerFrame = 3000; // models kept in a frame at most
    int maxWordsPerFrame = 5;     // distinct words ending in a frame at most
    int topN = 4;                 // Gaussians scored per mixture
    int lookahead = 5;            // frames of phone-loop lookahead (0: none)
    // Every utterance heard from the decoder as it was made, nothing carried over from the one
    // before (the noise level and cepstral mean), as recognisers hearing a file's utterances side
    // by side would hear them.
    bool freshUtterances = false;
    bool operator==(const DecoderSettings &) const = default;

    // The settings the app hears words with.
    static DecoderSettings chosen();
};

// One decoder over one locale's model. Not thread-safe: every concurrent recognition has a
// recogniser of its own (they share nothing).
class SpeechRecognizer
{
public:
    // Fails with kNoModel when the locale's model files are missing, kDecoderFailed when
    // the recogniser does not accept them.
    static Result<std::unique_ptr<SpeechRecognizer>> make(const QString &locale,
                                                          const QString &root = defaultModelRoot(),
                                                          const DecoderSettings &settings = DecoderSettings::chosen());
    ~SpeechRecognizer();
    SpeechRecognizer(const SpeechRecognizer &) = delete;
    SpeechRecognizer &operator=(const SpeechRecognizer &) = delete;

    // The words of one whole utterance of kSampleRate mono samples (nominally within ±1),
    // timed from `offsetSeconds`. Silence, fillers and noise marks are left out, and
    // alternative pronunciations are reported by their plain word ("read(2)" as "read").
    Utterance recognise(const float *samples, size_t count, double offsetSeconds = 0);

    // Puts the decoder back as it was just after it was made, so the next file is heard as
    // by a fresh recogniser.
    void reset();

    // False once the decoder refused an utterance; such a recogniser is not used again.
    bool healthy() const { return m_healthy; }

private:
    explicit SpeechRecognizer(ps_decoder_s *decoder);
    ps_decoder_s *m_decoder;
    std::vector<int16_t> m_pcm;
    // The cepstral-mean state as made, restored by reset().
    std::vector<float> m_meanAtStart;
    std::vector<float> m_sumAtStart;
    int m_framesAtStart = 0;
    int m_meanKindAtStart = 0;
    bool m_healthy = true;
};

// Decoders made since the process started (each one loads the whole model).
int decoderSetUps();

// Recognises a whole audio file: decoded to kSampleRate mono, split into utterances at its
// pauses (VoiceActivity), one word list per utterance with times from the file's start.
// `stop` is polled while decoding and between utterances; once set, the call fails with
// kStopped. Fails with the audio reader's reason when the file cannot be read.
// Recognisers are kept between calls, one for each call under way at once, and reset before
// each file; one that failed is dropped and the next call makes a new one.
Result<std::vector<Utterance>> transcribeFile(const QString &path, const QString &locale,
                                              const std::atomic<bool> *stop = nullptr,
                                              const QString &root = defaultModelRoot(),
                                              const DecoderSettings &settings = DecoderSettings::chosen());

} // namespace vellory::speech
