#pragma once
#include "analysis/features/memo_chords.h"
#include "analysis/features/pitch_note.h"
#include "analysis/listening/heard_word.h"
#include "analysis/stems/stem_file.h"
#include "library/memo.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio;
class SideDecodes;
class StemSplitter;

// The audio work of the heavy pass: the real engines unless a test puts fakes in. Each runs
// off the main thread, any number at once, polls `stop` as it works and gives nothing (or
// a cancelled failure for the split) once it is set.
struct HeavyEngines
{
    // Splits a memo's recording into its voice and music stems; `progress` (0 to 1) is called
    // from background threads. `recording`, when given, is the listen's one decode of it.
    std::function<Result<StemRecord>(const Memo &memo, const std::shared_ptr<RecordingAudio> &recording,
                                     const std::function<void(double)> &progress, const std::atomic<bool> &stop)>
        split;
    // The melody of a voice stem; nothing when it cannot be read.
    std::function<std::optional<std::vector<PitchNote>>(const QString &voicePath, const std::atomic<bool> &stop)> melody;
    // The chords of a music stem at the memo's tempo; nothing when it cannot be read.
    std::function<std::optional<MemoChords>(const QString &musicPath, std::optional<int> bpm,
                                            const std::atomic<bool> &stop)>
        chords;
    // The sung words of a voice stem; a failure when they cannot be heard, unsupported when
    // there is no model to hear with (SpeechTranscription::transcribe).
    std::function<Result<QList<HeardLine>>(const QString &voicePath, const QString &locale, const std::atomic<bool> &stop)>
        words;
    // The speech locale for sung words, or nothing without an installed model. Off the main thread.
    std::function<std::optional<QString>()> speechLocale;
    // Where a memo's stems are kept.
    std::function<QString(const QString &memoID)> voicePath;
    std::function<QString(const QString &memoID)> musicPath;
    // The stem model as the main thread sees it now (a load may still be under way), and, off
    // the main thread, after waiting for a load under way. Nothing when it cannot be used here.
    std::function<std::shared_ptr<StemSplitter>()> stemModelNow;
    std::function<std::shared_ptr<StemSplitter>()> stemModelAwait;
    // The slots the good bits and the nothing check take while they read; the shared ones when null.
    SideDecodes *sideDecodes = nullptr;

    static HeavyEngines real();
};

} // namespace vellory
