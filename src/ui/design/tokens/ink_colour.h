#pragma once
#include "ui/design/tokens/dynamic_colour.h"

namespace vellory {

// The text colour at an opacity: navy at that opacity on light pages, cream at no
// less than 0.56 on dark ones, so faint text stays legible. One colour per opacity,
// kept for the life of the process.
const DynamicColour &inkColour(double opacity);

} // namespace vellory
