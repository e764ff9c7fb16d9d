/*
 * Grabs the menu panel as a picture and compares one pixel near the left end of a row with a
 * background pixel at the card's edge. Row positions are rebuilt here by adding up row heights, so
 * these sums have to match the layout the panel draws.
 */
#include "selfcheck/session26/lit_rows.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace vellory {

double colourDistance(const QColor &a, const QColor &b)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    return std::max({std::abs(x.redF() - y.redF()), std::abs(x.greenF() - y.greenF()), std::abs(x.blueF() - y.blueF())});
}

std::optional<QColor> pixelColour(const QImage &image, double x, double y, double scale)
{
    const int px = int(x * scale), py = int(y * scale);
    if (image.isNull() || px < 0 || py < 0 || px >= image.width() || py >= image.height())
        return std::nullopt;
    return image.pixelColor(px, py);
}

std::optional<LitRows> rowsDrawnLit(const BrandMenuController &menu, bool inSub)
{
    BrandMenuPanel *panel = inSub ? menu.subPanel() : menu.rootPanel();
    const std::optional<QRectF> card = menu.cardRect(inSub);
    if (!panel || !card || panel->width() <= 0)
        return std::nullopt;
    const QImage picture = panel->grab().toImage();
    if (picture.isNull())
        return std::nullopt;
    // Taken from the picture itself: 600 pixels for a panel 300 wide gives 2.
    const double pixelsPerPoint = double(picture.width()) / double(panel->width());
    const std::optional<QColor> background = pixelColour(picture, 4, card->height() / 2, pixelsPerPoint);
    if (!background)
        return std::nullopt;
    // Insets scale with the interface; the 4-point sample offsets and margins do not.
    const double s = interfaceScale();
    LitRows out;
    // The side panel's rows start below its find field and move up as it scrolls: at scale 1, a 30
    // point field scrolled by 50 gives -14.
    double top = 6 * s + (inSub ? menu.findFieldHeight(true) - menu.subScroll() : 0);
    for (int i = 0;; ++i) {
        const BrandMenuItems items = inSub ? menu.subItems() : menu.rootItems();
        if (i >= items.size())
            break;
        const BrandMenuItem &item = items[i];
        const double height = item.rowHeight(s);
        const double middle = top + height / 2;
        // Moved on before the skip below, so that dividers and hidden rows still push later ones
        // down.
        top += height;
        if (item.isDivider() || middle <= 4 || middle >= card->height() - 4)
            continue;
        const std::optional<QColor> sample = pixelColour(picture, 6 * s + 4, middle, pixelsPerPoint);
        if (!sample)
            continue;
        const double distance = colourDistance(*sample, *background);
        out.distances.insert(i, QString::asprintf("%.2f", distance));
        // Exactly 0.35 is still faint, and exactly 0.1 is neither.
        if (distance > 0.35)
            out.lit << i;
        else if (distance > 0.1)
            out.faint << i;
    }
    return out;
}

} // namespace vellory
