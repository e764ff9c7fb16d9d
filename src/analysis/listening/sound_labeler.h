#pragma once
#include "analysis/listening/style_sound.h"
#include "analysis/listening/sound_window.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/chapter_scores.h"
#include "platform/classifier/sound_classifier.h"
#include "platform/result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace vellory {

class WindowCollector;
struct SoundClassifierWindow;

// Listens to one memo with the sound classifier and turns what it hears into what the
// quick pass keeps: its sound labels, its style profile and, for a long memo, its
// chapters with the window scores they were made from. Everything here blocks the
// calling thread for the whole analysis: call it from a listening job, never the main
// thread. Any number of memos may be heard at once.
namespace SoundLabeler {

// The memo's windows and the style profile made from them.
struct Classification
{
    QList<Window> windows;
    StyleSound style;
};

// What listening to one memo gives.
struct Outcome
{
    QStringList labels;                         // one to three, or exactly ["Not sure"]
    std::optional<QList<Chapter>> chapters;     // only for memos of 300 seconds or more
    bool usedFallback = false;                  // the reading path gave the windows
    std::optional<StyleSound> style;            // always present here
    std::optional<ChapterScores::Memo> windows; // present exactly when `chapters` is
};

// Memos this long or longer get chapters.
inline constexpr double kChapterSeconds = 300;

// Classifier identifier to app label (the sound-class map).
const QMap<QString, QString> &labelTable();

// Turns one classifier window into the app's form and files it in the collector.
void keepWindow(const SoundClassifierWindow &result, WindowCollector &collector);

// The classifier reading the file itself. A set `stop` ends it between windows and
// makes it fail.
Result<Classification> classifyFile(const QString &path, const std::atomic<bool> *stop = nullptr,
                                    SoundSource source = SoundSource::Recording);

// The same from the file decoded here (mono, 44100 Hz) and handed to the classifier
// piece by piece: the way round a file the classifier cannot read itself.
Result<Classification> classifyByReading(const QString &path, const std::atomic<bool> *stop = nullptr,
                                         SoundSource source = SoundSource::Recording);

// One flag per block of 551 samples at 11025 Hz (about 0.05 s): true when the block is
// below -45 dB. None when the file cannot be read.
std::optional<QList<bool>> quietBlocks(const QString &path, const std::atomic<bool> *stop = nullptr);

// Hears one memo: its labels, its style profile and, when `duration` is 300 seconds or
// more, its chapters. None when neither way of classifying works (logged), or when
// stopped (not logged).
std::optional<Outcome> listen(const QString &path, std::optional<double> duration,
                              const std::atomic<bool> *stop = nullptr);

} // namespace SoundLabeler

} // namespace vellory
