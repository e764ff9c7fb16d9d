#pragma once

namespace vellory::speech::letters {

// What a window's words must score against the sound to be kept (letters::keptBySound).
struct Holds
{
    double word = 0;   // each word that would be kept
    double window = 0; // the median of those words: below it the window's words are made up as a whole
};

} // namespace vellory::speech::letters
