#pragma once
#include <QColor>

namespace vellory {

// An opaque sRGB colour from 0xRRGGBB.
QColor srgb(unsigned rgb);

// WCAG 2.0 relative luminance, 0 to 1; 0 for a colour that is not valid.
double relativeLuminance(const QColor &colour);
// (the larger + 0.05) / (the smaller + 0.05).
double contrastRatio(double luminanceA, double luminanceB);
double contrastRatio(const QColor &a, const QColor &b);

// Each component (alpha too) moved `fraction` of the way from `from` to `to`.
QColor mixColours(const QColor &from, const QColor &to, double fraction);

// `colour` itself when it reads at `ratio` or better against `reference`; otherwise
// `colour` mixed toward black (on a light reference) or white (on a dark one) in
// steps of 0.04 until it does, ending fully black or white after 25 steps.
QColor readableColour(const QColor &colour, double ratio, const QColor &reference);

} // namespace vellory
