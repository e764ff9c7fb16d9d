#pragma once
#include "analysis/features/analysis_result.h"
#include "analysis/features/pitch_note.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/stem_file.h"
#include "library/memo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class RecordingAudio;
class StartAudio;

// One memo's heavy work: which stages to run and what the quick pass already knows.
// Made before the heavy pass starts, so later changes to kept results do not alter it.
struct ListenerJob
{
    Memo memo;
    bool split = false;
    bool splitDone = false;
    bool heard = false;
    bool features = false;
    bool melody = false;
    bool chords = false;
    bool lyrics = false;
    bool takes = false;
    bool bits = false;
    bool junk = false;

    double start = 0; // where the music starts, seconds
    QList<Chapter> chapters;
    QStringList labels;
    std::optional<AnalysisResult> analysis; // the kept key and tempo, when there is an entry
    std::optional<QString> key; // a MusicalKey name
    std::optional<int> bpm;
    std::optional<std::vector<PitchNote>> notes;
    std::optional<QString> locale; // speech locale for sung words; none when words cannot be heard
    std::optional<StemRecord> stems; // the memo's split record; a split in this listen replaces it
    // The recording's start as the stages of one listen share it; none: each reads its own.
    std::shared_ptr<StartAudio> startAudio;
    // The whole recording as the split and the side stages of one listen share it; none: each
    // stage decodes its own.
    std::shared_ptr<RecordingAudio> recording;
};

} // namespace vellory
