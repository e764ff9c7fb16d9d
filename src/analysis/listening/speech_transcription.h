#pragma once
#include "analysis/listening/heard_word.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Hearing the words sung in a memo with on-device speech recognition, in English only.
// Audio never leaves the machine.
namespace vellory::SpeechTranscription {

// Speech locales in order of preference; no other locale is ever used.
const QStringList &localeCandidates();

// The first candidate among `installed` locales.
std::optional<QString> chooseLocale(const QStringList &installed);

// The first candidate whose speech model is installed on this computer ("en_US" with the
// English speech model found); nothing without one. Any thread.
std::optional<QString> findLocale();

// Logs the heavy pass's line for a pass without a speech locale.
void reportLyricsSkipped();

// The lines of timed words heard in an audio file (the memo's voice stem), one recognition
// result per utterance made into lines by HeardLine::lines; an empty list means nothing usable
// was heard. Fails as unsupported when there is no model to hear with (none found, or one that
// did not load: a fault of the model, not of the memo), as cancelled on a stop (not logged: a
// stop answers as a skip), otherwise with the memo's own reason. Every failure but a stop or a
// missing model is logged. `stop` is checked between chunks of work. Any thread; concurrent
// calls share nothing.
Result<QList<HeardLine>> transcribe(const QString &path, const QString &locale, const std::atomic<bool> *stop = nullptr);

} // namespace vellory::SpeechTranscription
