#pragma once

namespace vellory {

// The launch examples of the palette: in dark, the surfaces on the page are 6 lighter than it
// and the floating ones 10 (CIE lightness), text, faint text and every accent read at 4.5:1
// or better on the page and on each surface; the light values are the ones they always were.
bool darkThemeExamplesHold();

} // namespace vellory
