#pragma once
// Every sound label's one colour pair (light, dark), the same in the mix bar, the chips and
// everywhere else a label is drawn.
#include "ui/design/tokens/dynamic_colour.h"

#include <QString>

namespace vellory {

struct SoundColourPair
{
    unsigned light = 0;
    unsigned dark = 0;
    bool operator==(const SoundColourPair &) const = default;
};

// Six labels have colours of their own; four have fixed palette slots; any other label takes
// the slot of its FNV-1a hash (labels compared whole and case-sensitive).
SoundColourPair soundColour(const QString &label);
DynamicColour soundDynamicColour(const QString &label);
// The colour rules hold, chip text included (4.5:1 on the 18 % fill in both appearances).
bool soundColourExamplesHold();

} // namespace vellory
