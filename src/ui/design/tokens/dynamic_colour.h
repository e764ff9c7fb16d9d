#pragma once
#include <QColor>

class QWidget;

namespace vellory {

// A colour with one value for the light and one for the dark appearance, resolved
// when drawn, so nothing that paints with it has to test the appearance itself.
class DynamicColour
{
public:
    DynamicColour() = default;
    DynamicColour(const QColor &light, const QColor &dark) : m_light(light), m_dark(dark) {}

    const QColor &light() const { return m_light; }
    const QColor &dark() const { return m_dark; }
    const QColor &resolve(bool dark) const { return dark ? m_dark : m_light; }
    // The value for the appearance `widget` is drawn in.
    const QColor &in(const QWidget *widget) const;

    friend bool operator==(const DynamicColour &, const DynamicColour &) = default;

private:
    QColor m_light;
    QColor m_dark;
};

// The one maker of light/dark colours: two opaque 0xRRGGBB sRGB values.
DynamicColour dynamicColour(unsigned light, unsigned dark);

// The one test of a dark appearance: a widget draws dark when it or an ancestor says
// so (env::darkAppearance), else when the application's appearance is dark.
bool isDarkAppearance(const QWidget *widget);

} // namespace vellory
