/*
 * Builds the bar's field colour once and returns the same object.
 */
#include "app/top_bar/bar_colours.h"

namespace vellory {

const DynamicColour &barFieldColour()
{
    static const DynamicColour colour = dynamicColour(0xF5EEDD, 0x151F49);
    return colour;
}

} // namespace vellory
