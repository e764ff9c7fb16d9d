#pragma once
#include "analysis/features/memo_chords.h"
#include "analysis/features/pitch_note.h"
#include "analysis/listening/heard_word.h"
#include "analysis/listening/listening_stage.h"
#include "analysis/stems/stem_file.h"
#include "library/memo.h"

#include <QList>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio;
struct HeavyEngines;
struct ListenerJob;

// Where a heavy listen hands each stage's result. Called off the main thread, each at most
// once per listen and in stage order; the receiver moves the result to the main thread.
struct HeavyKeeps
{
    std::function<void(std::optional<StemRecord> record, bool diskTrouble)> split;
    std::function<void(const std::vector<PitchNote> &notes)> melody;
    std::function<void(const MemoChords &chords)> chords;
    std::function<void(const QList<HeardLine> &lines)> words;
    std::function<void(ListeningStage::KeepStep keep)> supplied; // a supplied stage's keep step
    std::function<void(double fraction)> splitFraction;
};

// Labels that let the melody, chords and words stages hear anything.
const QStringList &melodySounds();
const QStringList &musicSounds();
const QStringList &wordSounds();

// What the words stage hears: the voice stem of a trained stem model, but the recording itself
// while the stems come from the built-in signal-processing splitter (or were never recorded),
// whose voice stem keeps too little of sung words for the speech model to hear them.
QString wordsSourcePath(const Memo &memo, const std::optional<StemRecord> &stems, const QString &voicePath);

// The one decode of a memo's recording its listen shares among the split and the side stages;
// none when no stage of the listen reads the recording more than once.
std::shared_ptr<RecordingAudio> recordingFor(const ListenerJob &job);

// One memo's heavy work, stage by stage: split, good bits, nothing check, then without stems
// the features, with stems the stems heard, melody, chords, words and take. Each stage runs
// only when its flag is set and ends the listen when `stop` is set; a stopped stage keeps nothing.
void heavyListen(const ListenerJob &job, const HeavyEngines &engines, const ListeningStages &stages,
                 const HeavyKeeps &keeps, const std::atomic<bool> &stop);

} // namespace vellory
