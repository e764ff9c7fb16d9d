/*
 * Looks an opacity up in a cache and builds its light and dark pair on the first request.
 */
#include "ui/design/tokens/ink_colour.h"

#include "ui/design/tokens/readable_colour.h"

#include <algorithm>
#include <map>

namespace vellory {

const DynamicColour &inkColour(double opacity)
{
    // Map entries do not move, so references handed out stay valid as more opacities are added.
    static std::map<double, DynamicColour> cache;
    auto found = cache.find(opacity);
    if (found != cache.end())
        return found->second;
    QColor light = srgb(0x0E1430);
    light.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    QColor dark = srgb(0xF5EEDD);
    // 0.3 becomes 0.56 here, while 0.8 stays 0.8.
    dark.setAlphaF(float(std::clamp(std::max(opacity, 0.56), 0.0, 1.0)));
    return cache.emplace(opacity, DynamicColour(light, dark)).first->second;
}

} // namespace vellory
