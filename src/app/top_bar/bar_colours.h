#pragma once
#include "ui/design/tokens/dynamic_colour.h"

namespace vellory {

// The field colour of the bar's controls: cream in the light appearance, a raised navy in the dark.
const DynamicColour &barFieldColour();

} // namespace vellory
