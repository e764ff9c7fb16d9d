#pragma once
// The application's style with scroll bars drawn in the page's colours: the groove in the
// scroll bar palette's page colour, the handle a rounded bar in its handle colour, the arrows
// small triangles in it. The plain style draws both groove and handle from one button colour,
// so a dark page got a light grey bar. Everything else is left to the plain style.
#include <QProxyStyle>

namespace vellory {

class PageScrollBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    PageScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

// Makes it the application's style once (its palettes set again after the change).
void usePageScrollBars();

} // namespace vellory
