#pragma once
#include "platform/result.h"
#include "platform/speech/recognised_word.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

// On-device English speech recognition by an encoder-decoder speech model run by our own
// inference (platform/ml). Nothing is ever sent anywhere.
namespace vellory {
class SharedAllowance;
}

namespace vellory::speech {

// Failure texts for logs; callers branch on the kind (an audio reading failure passes the
// audio reader's own failure through; a model that does not load is no fault of the audio's,
// so it fails as unsupported with the loader's failure under it).
inline constexpr char kNoModel[] = "no speech model for this locale"; // unsupported
inline constexpr char kModelNotLoaded[] = "the speech model did not load"; // unsupported, the loader's reason under it
inline constexpr char kStopped[] = "stopped";                         // cancelled

// The model hears audio at this rate only.
inline constexpr int kSampleRate = 16000;

// The folder of the speech model chosen in Settings (or the default one) where the model
// locator finds it, or empty when it is not on this computer.
QString defaultModelFolder();

// The locales ("en_US") a model folder can hear: English when its files are all present.
QStringList installedLocales(const QString &folder = defaultModelFolder());

// Model loads tried since the process started, those that failed among them (each reads the
// whole weight file). A load that failed is tried again only once one of the model's files changed.
int modelLoads();

// The windows every memo being heard holds at once, shared by all calls of transcribeFile.
SharedAllowance &windowsHeardAtOnce();

// Processor seconds transcribeFile has spent since the process started, on the threads that
// call it and on the threads that hear their windows.
double processorSeconds();

// Recognises a whole audio file: decoded to kSampleRate mono, its voiced stretches
// (VoiceActivity) laid end to end with at most half a second of quiet between them and cut into
// windows of at most 30 s at their quietest, the windows heard side by side; one word list per
// window with times from the file's start.
// A window the model judges to hold no speech, or whose text repeats itself, gives none.
// `stop` is polled while decoding and between windows; once set, the call fails with kStopped.
// A file without samples gives no words; one that stops decoding part-way, the words said
// before. Fails with kNoModel (unsupported) when the folder lacks the model or the locale is
// not en_US (the one installedLocales reports), with kModelNotLoaded (unsupported) wrapping the
// loader's reason when a model file is malformed, and with the audio reader's reason when
// nothing of the file can be read. The model is loaded once per folder and shared by all calls.
Result<std::vector<Utterance>> transcribeFile(const QString &path, const QString &locale,
                                              const std::atomic<bool> *stop = nullptr,
                                              const QString &folder = defaultModelFolder());

} // namespace vellory::speech
