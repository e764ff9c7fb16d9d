/*
 * Turns a named resource picture into its accent-coloured form and draws it centred in a widget of
 * fixed size. Painting asks tinted() for the picture, which recolours each bitmap on the first
 * request for a name and accent and afterwards serves the kept copy. Layout reads only the
 * uncoloured picture, because recolouring changes neither size nor density. The functions at the
 * end measure that recolouring, comparing the drawn box of each accent's bitmaps with the blue
 * ones.
 */
#include "ui/design/art/logo_image.h"
#include "ui/design/interaction/accessibility.h"

#include "ui/design/environment/follow_design.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/tint.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Holds finished copies for the life of the process, shared by all widgets. Blue never gets an
// entry, since tinted() returns the source picture for it.
QHash<QString, std::shared_ptr<const Picture>> &tintedCache()
{
    static QHash<QString, std::shared_ptr<const Picture>> cache;
    return cache;
}

} // namespace

QColor LogoImage::artBlue() { return srgb(0x2340FF); }

bool LogoImage::inRecolouringWindow(double hue, double saturation, double brightness)
{
    // Hue is a fraction of the colour circle, so the window runs from 198 to 270 degrees. The art
    // blue (hue about 0.645, saturation 0.86, brightness 1) passes, and so does its half-bright
    // step. Cream at hue 0.12 and saturation 0.1 fails and keeps its colour.
    return hue > 0.55 && hue < 0.75 && saturation > 0.35 && brightness > 0.25;
}

QImage LogoImage::recoloured(const QImage &source, const QColor &target)
{
    // One known 32-bit layout lets the loop below read and write each row as QRgb values. A null
    // source stays null here and gives a null result.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    float artH, artS, artV, toH, toS, toV;
    artBlue().getHsvF(&artH, &artS, &artV);
    target.toRgb().getHsvF(&toH, &toS, &toV);
    // Ratios, not fixed values, keep the shading: a pixel at half the art blue's brightness ends
    // at half the target's. The floor of 0.01 keeps the division away from zero.
    const double saturationRatio = toS / std::max<double>(artS, 0.01);
    const double brightnessRatio = toV / std::max<double>(artV, 0.01);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double a = qAlpha(pixel) / 255.0;
            // Skips alpha bytes 0 to 5 (5 / 255 is 0.0196), where dividing by alpha would leave
            // too few colour steps to judge the hue.
            if (a <= 0.02)
                continue;
            // Undo the premultiplication to read the pixel's own colour.
            const double r = std::min(1.0, qRed(pixel) / 255.0 / a);
            const double g = std::min(1.0, qGreen(pixel) / 255.0 / a);
            const double b = std::min(1.0, qBlue(pixel) / 255.0 / a);
            float h, s, v;
            QColor::fromRgbF(float(r), float(g), float(b)).getHsvF(&h, &s, &v);
            // Qt reports a hue of -1 for greys, which have none, so they are left as they are.
            if (h < 0 || !inRecolouringWindow(h, s, v))
                continue;
            // Saturation and brightness are capped at 1 because a ratio above 1 could push them
            // past what fromHsvF accepts.
            const QColor fresh = QColor::fromHsvF(toH, float(std::min(1.0, s * saturationRatio)),
                                                  float(std::min(1.0, v * brightnessRatio)));
            // Multiplies by alpha again, as the format requires. A component is at most 1, so no
            // colour byte can exceed the pixel's alpha byte.
            auto byte = [a](double component) { return int(std::lround(component * a * 255)); };
            line[x] = qRgba(byte(fresh.redF()), byte(fresh.greenF()), byte(fresh.blueF()), qAlpha(pixel));
        }
    }
    return image;
}

std::shared_ptr<const Picture> LogoImage::tinted(const QString &name, std::optional<AccentChoice> accent)
{
    const AccentChoice choice = accent.value_or(Tint::shared().choice());
    std::shared_ptr<const Picture> source = resourcePicture(name);
    if (!source)
        return nullptr;
    if (choice == AccentChoice::blue)
        return source; // the art is blue already
    // The target colour below is worked out from the choice alone, so name and choice are enough
    // to identify a copy.
    const QString key = name + QLatin1Char(':') + storedText(choice);
    if (auto found = tintedCache().constFind(key); found != tintedCache().constEnd())
        return *found;
    const QColor target = accentLightBase(choice);
    auto copy = std::make_shared<Picture>();
    copy->size = source->size;
    for (const QImage &representation : source->representations) {
        if (representation.width() <= 0)
            continue;
        QImage fresh = recoloured(representation, target);
        if (fresh.isNull())
            continue;
        // Picture::bestFor chooses by this ratio, so each copy must carry the ratio of the bitmap
        // it came from.
        fresh.setDevicePixelRatio(representation.devicePixelRatio());
        copy->representations.append(fresh);
    }
    if (copy->representations.isEmpty())
        return source; // tried again next time
    tintedCache().insert(key, copy);
    return copy;
}

LogoImage::LogoImage(const QString &name, QWidget *parent) : QWidget(parent), m_name(name)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A picture: what holds it carries its name.
    hideFromAccessibility(this);
    followDesign(this);
}

QSize LogoImage::sizeHint() const
{
    const auto picture = resourcePicture(m_name);
    if (!picture)
        return QSize(0, 0);
    const double s = interfaceScale();
    // A picture of 40 by 20 points at scale 1.25 asks for 50 by 25.
    return QSize(int(std::round(picture->size.width() * s)), int(std::round(picture->size.height() * s)));
}

void LogoImage::paintEvent(QPaintEvent *)
{
    const auto picture = tinted(m_name);
    if (!picture)
        return;
    const double s = interfaceScale();
    const QSizeF drawn = picture->size * s;
    // The drawn size is not rounded while the widget's is, so centring splits the small difference
    // between both sides.
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    // Density counts bitmap pixels per picture point: a screen ratio of 2 at scale 1.25 needs 2.5,
    // which picks a 3x bitmap over a 2x one. The pointer leads into the picture, so the shared
    // pointer above must live until the drawing is done.
    const QImage *bitmap = picture->bestFor(devicePixelRatioF() * s);
    if (!bitmap)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s != 1.0);
    painter.drawImage(target, *bitmap);
}

QRect drawnBox(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // The edges start inside out, so the first drawn pixel sets all four. If right is still -1 at
    // the end, nothing was drawn, which also covers a null image.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // Both corners are inclusive: a single drawn pixel gives a box one pixel wide and high.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::optional<LogoBoxSpread> logoBoxSpread(const QString &name)
{
    const std::shared_ptr<const Picture> blue = LogoImage::tinted(name, AccentChoice::blue);
    if (!blue)
        return std::nullopt;
    QList<QRect> blueBoxes;
    for (const QImage &copy : blue->representations)
        blueBoxes.append(drawnBox(copy));
    LogoBoxSpread spread{int(blue->representations.size()), 0};
    for (AccentChoice accent : allAccentChoices()) {
        const std::shared_ptr<const Picture> tinted = LogoImage::tinted(name, accent);
        // Boxes are compared by index, so the lists must match one to one. tinted() leaves out a
        // bitmap it could not recolour, and that shows here as a different count.
        if (!tinted || tinted->representations.size() != blue->representations.size())
            return std::nullopt;
        for (qsizetype i = 0; i < tinted->representations.size(); ++i) {
            const QImage &copy = tinted->representations[i];
            if (copy.size() != blue->representations[i].size())
                return std::nullopt;
            const QRect box = drawnBox(copy);
            const QRect &was = blueBoxes[i];
            // Each edge is compared on its own, so a box that shifts without growing still counts:
            // moved right by 2 pixels, it gives 2.
            for (int difference : {box.left() - was.left(), box.top() - was.top(), box.right() - was.right(),
                                   box.bottom() - was.bottom()})
                spread.largest = std::max(spread.largest, double(std::abs(difference)));
        }
    }
    return spread;
}

} // namespace vellory
