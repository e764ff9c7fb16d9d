#pragma once
// Which stretch L loops when nothing usable is selected, and how a stretch played as a loop
// is kept inside its memo.
#include "analysis/listening/heard_word.h"
#include "analysis/stems/chapter.h"
#include "playback/time_range.h"

#include <QList>
#include <optional>

namespace vellory {

// The loop around the playhead `now` of a memo `duration` long (none: unknown): the chapter
// under it (give no chapters when they are switched off), else the sung line it reaches
// with a 0.15 s lead, else up to 8 s from the playhead. Never shorter than 0.3 s, and
// ending 0.05 s before the memo's end unless that would make it shorter.
TimeRange loopAround(double now, std::optional<double> duration, const QList<Chapter> &chapters,
                     const QList<HeardLine> &lines);

// The stretch `from` … `to` as a loop: at least 0.3 s, ending no later than 0.05 s before the
// memo's end (`duration`, or `to` when unknown) unless that would make it shorter.
TimeRange stretchLoop(double from, double to, std::optional<double> duration);

} // namespace vellory
