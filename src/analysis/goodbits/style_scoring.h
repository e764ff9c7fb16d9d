#pragma once
// How much a memo sounds like each music style, from its sound profile, tempo, mode,
// chords and length. Each style is the smallest of a few 0…1 factors. Pure.
#include "analysis/features/memo_chords.h"
#include "analysis/goodbits/style_query.h"
#include "analysis/listening/style_sound.h"

#include <QHash>
#include <optional>

namespace vellory {

struct StyleFacts
{
    StyleSound sound;
    std::optional<int> bpm;
    std::optional<bool> minor;
    std::optional<MemoChords> chords;
    double seconds = 0; // 0 when the length is missing
};

// All fourteen styles, each 0…1 in hundredths.
QHash<MemoStyle, double> styleMatches(const StyleFacts &facts);
// Three distinct chord roots that are a first, fourth and fifth.
bool isOneFourFive(const std::optional<MemoChords> &chords);
bool styleMatchExamplesHold();

} // namespace vellory
