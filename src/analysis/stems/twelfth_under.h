#pragma once

namespace vellory {

// Whether, in one frame's power (`bins` bins `binHz` apart), the partials of a low pitch at
// `lowHz` belong mostly to another source sounding at three times it: those at three and six
// times the low pitch far outweigh those at two and four, and its fundamental lies far under its
// third. A keys' held note a twelfth under a singer is read with the voice's harmonics on every
// third of its own; a voice at the low pitch has its own second and fourth harmonics and its
// fundamental, and its third does not stand alone.
bool partialsBelongAtThreeTimes(const float *power, int bins, double binHz, double lowHz);

} // namespace vellory
