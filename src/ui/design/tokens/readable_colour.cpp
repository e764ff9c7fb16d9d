/*
 * Measures the contrast between colours and shifts a colour until it reads against a reference.
 * The ratio comes from relative luminance, which ignores alpha, so a translucent colour has to be
 * flattened before it is measured.
 */
#include "ui/design/tokens/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QColor srgb(unsigned rgb)
{
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

double relativeLuminance(const QColor &colour)
{
    if (!colour.isValid())
        return 0;
    const QColor c = colour.toRgb();
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double contrastRatio(const QColor &a, const QColor &b) { return contrastRatio(relativeLuminance(a), relativeLuminance(b)); }

QColor mixColours(const QColor &from, const QColor &to, double fraction)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // The clamp keeps a fraction outside 0 to 1 from producing components that fromRgbF rejects.
    auto mix = [fraction](double x, double y) { return std::clamp(x + (y - x) * fraction, 0.0, 1.0); };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

QColor readableColour(const QColor &colour, double ratio, const QColor &reference)
{
    const double referenceLuminance = relativeLuminance(reference);
    const QColor toward = referenceLuminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    constexpr int kSteps = 25; // 0.04 apart, so the 25th step is fully black or white
    QColor candidate = colour;
    for (int step = 0;; ++step) {
        if (contrastRatio(relativeLuminance(candidate), referenceLuminance) >= ratio || step == kSteps)
            return candidate;
        // Each candidate is mixed from the original colour, not from the last candidate, so the
        // steps stay even: step 0 prepares 0.04 and step 24 prepares 1.0.
        candidate = mixColours(colour, toward, std::min(1.0, (step + 1) * 0.04));
    }
}

} // namespace vellory
