/*
 * Defines the palette's light and dark pairs, checks them against lightness and contrast limits,
 * and draws smooth-cornered borders. A border passes through three steps: paintOutlineCard picks
 * the ink for a widget, strokeInside insets the shape for the pen, and continuousRoundedRect
 * builds the path. outlineCard leaves an overlay on the card that repeats those steps at each
 * paint.
 */
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/theme_examples.h"

#include "ui/design/controls/decoration_overlay.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/accent_choice.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/readable_colour.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {

const DynamicColour Theme::ink = dynamicColour(0x0E1430, 0xF5EEDD);
const DynamicColour Theme::paper = dynamicColour(0xF5EEDD, 0x0E1430);
const DynamicColour Theme::card = dynamicColour(0xFBF7EC, 0x151F49);
const DynamicColour Theme::buttonFill = dynamicColour(0xF5EEDD, 0x151F49);
const DynamicColour Theme::panel = dynamicColour(0xF5EEDD, 0x1B265B);
const DynamicColour Theme::raisedCard = dynamicColour(0xFBF7EC, 0x1B265B);
const DynamicColour Theme::shadowInk = dynamicColour(0x0E1430, 0x05081A);
const DynamicColour Theme::danger = dynamicColour(0xC0282E, 0xEF6469);

QColor groundColour(const QWidget *widget)
{
    const QVariant ground = environmentValue(widget, env::ground);
    // An unset ground and a value of another type both fail canConvert, so either one falls back
    // to the paper.
    return ground.canConvert<DynamicColour>() ? ground.value<DynamicColour>().in(widget) : Theme::paper.in(widget);
}

namespace {
// CIE L* of an opaque colour, 0 for black to 100 for white.
double themeLightness(const QColor &colour)
{
    const double y = relativeLuminance(colour);
    // L* follows a cube root above 216/24389 (about 0.0089) and a straight line below it. Black
    // gives f = 16/116 and so exactly 0.
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}

// `colour` drawn at its alpha over the opaque `under`.
QColor themeOver(const QColor &colour, const QColor &under)
{
    // The alpha becomes the mixing fraction and is left out of the colour itself, so over an
    // opaque surface the result is opaque and its luminance is what the eye sees.
    return mixColours(under, QColor(colour.red(), colour.green(), colour.blue()), colour.alphaF());
}
} // namespace

bool darkThemeExamplesHold()
{
    const QColor page = Theme::paper.dark();
    const double pageLightness = themeLightness(page);
    auto lighterBy = [&](const DynamicColour &surface, double steps) {
        // The difference keeps its sign, so a surface darker than the page fails. For 6 steps, a
        // gap between 5.5 and 6.5 passes.
        return std::abs(themeLightness(surface.dark()) - pageLightness - steps) < 0.5;
    };
    if (!lighterBy(Theme::card, 6) || !lighterBy(Theme::buttonFill, 6) || !lighterBy(Theme::panel, 10)
        || !lighterBy(Theme::raisedCard, 10))
        return false;

    // The faintest text: any opacity below the dark floor draws at the floor.
    QList<QColor> inks = {Theme::ink.dark(), inkColour(0.3).dark()};
    for (const AccentChoice accent : allAccentChoices())
        inks.append(accentColour(true, accent));
    for (const QColor &under : {page, Theme::card.dark(), Theme::panel.dark(), Theme::raisedCard.dark()})
        for (const QColor &ink : inks)
            if (contrastRatio(themeOver(ink, under), under) < 4.5)
                return false;

    // These literals repeat the definitions above on purpose: editing a light value in one place
    // only makes the check fail.
    const struct
    {
        const DynamicColour &colour;
        unsigned light;
    } lightValues[] = {{Theme::ink, 0x0E1430},  {Theme::paper, 0xF5EEDD},      {Theme::card, 0xFBF7EC},
                       {Theme::buttonFill, 0xF5EEDD}, {Theme::panel, 0xF5EEDD}, {Theme::raisedCard, 0xFBF7EC},
                       {Theme::shadowInk, 0x0E1430}};
    for (const auto &value : lightValues)
        if (value.colour.light() != srgb(value.light))
            return false;
    return true;
}

QPainterPath continuousRoundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // The corner runs 1.5287 radii along each edge; on a small shape the radius
    // shrinks so two corners never overlap.
    constexpr double kReach = 1.52866483;
    // Each of two corners may use half of the shorter side. A 40 by 20 rectangle limits r to 20 /
    // 2 / 1.5287, about 6.54, however large the radius asked for.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / kReach);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // `at` is the corner point, `back` leads from it along the edge the path arrives on, and
    // `along` follows the edge it leaves by. Distances are in radii, so one set of numbers draws
    // all four corners.
    struct Corner
    {
        QPointF at, back, along;
    };
    // Clockwise from the top right, matching the start on the top edge; in another order the
    // joining lines would cut across the shape.
    const Corner corners[] = {
        {rect.topRight(), {-1, 0}, {0, 1}},
        {rect.bottomRight(), {0, -1}, {-1, 0}},
        {rect.bottomLeft(), {1, 0}, {0, -1}},
        {rect.topLeft(), {0, 1}, {1, 0}},
    };
    // This is also where the top left corner, drawn last, ends, so closing the path adds no
    // visible line.
    path.moveTo(rect.topLeft() + QPointF(kReach * r, 0));
    for (const Corner &c : corners) {
        auto p = [&](double x, double y) { return c.at + c.back * (x * r) + c.along * (y * r); };
        path.lineTo(p(1.52866471, 0));
        path.cubicTo(p(1.08849323, 0), p(0.86840689, 0.02229018), p(0.66993427, 0.06549600));
        path.lineTo(p(0.63149399, 0.07491100));
        path.cubicTo(p(0.37282392, 0.16905899), p(0.16906013, 0.37282401), p(0.07491176, 0.63149399));
        path.cubicTo(p(0.02228980, 0.86840701), p(0, 1.08849323), p(0, 1.52866483));
    }
    path.closeSubpath();
    return path;
}

void strokeInside(QPainter &painter, const QRectF &rect, double radius, double lineWidth, const QColor &colour)
{
    if (lineWidth <= 0)
        return;
    const double half = lineWidth / 2;
    QPen pen(colour, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen covers half its width on each side of the path. A line of 2 is inset by 1 and so fills
    // 0 to 2 from the edge, and the radius drops by the same 1 to keep the outer corner near the
    // size asked for. A rectangle no wider or no taller than the line becomes empty and draws
    // nothing.
    painter.drawPath(continuousRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    painter.restore();
}

void paintOutlineCard(QPainter &painter, const QWidget *context, const QRectF &rect, double lineWidth, double cornerRadius)
{
    strokeInside(painter, rect, cornerRadius, lineWidth, Theme::ink.in(context));
}

namespace {
class OutlineCardOverlay : public DecorationOverlay
{
public:
    OutlineCardOverlay(QWidget *card, double lineWidth, double radius)
        : DecorationOverlay(card, true), m_lineWidth(lineWidth), m_radius(radius)
    {
        setObjectName(QStringLiteral("outlineCard"));
    }

    void set(double lineWidth, double radius)
    {
        m_lineWidth = lineWidth;
        m_radius = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ink is resolved here at each paint rather than stored, so a repaint after an
        // appearance change uses the new colour.
        paintOutlineCard(painter, this, areaInOverlay(), m_lineWidth, m_radius);
    }

private:
    double m_lineWidth;
    double m_radius;
};
} // namespace

void outlineCard(QWidget *card, double lineWidth, double cornerRadius)
{
    // A repeated call updates the existing overlay instead of stacking a second border. The class
    // has no Q_OBJECT of its own, so findChild matches on the base's meta-object and the object
    // name does the telling apart; it must equal the one set in the constructor. Looking only at
    // direct children avoids taking the overlay of a card nested inside this one.
    if (auto *existing = card->findChild<OutlineCardOverlay *>(QStringLiteral("outlineCard"), Qt::FindDirectChildrenOnly)) {
        existing->set(lineWidth, cornerRadius);
        return;
    }
    new OutlineCardOverlay(card, lineWidth, cornerRadius);
}

} // namespace vellory
