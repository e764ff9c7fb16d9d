#pragma once
#include <QString>
#include <vector>

namespace vellory::speech {

// One word as the speech model heard it: its text as the model wrote it (punctuation kept),
// start and end in seconds from the start of the file, and the mean probability of its
// tokens (0–1).
struct RecognisedWord
{
    QString text;
    double start = 0;
    double end = 0;
    double confidence = 0;

    bool operator==(const RecognisedWord &) const = default;
};

// The words of one utterance, in time order; possibly empty.
using Utterance = std::vector<RecognisedWord>;

} // namespace vellory::speech
