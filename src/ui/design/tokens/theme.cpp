#include "ui/design/tokens/theme.h"

#include "ui/design/controls/decoration_overlay.h"

#include <QPainter>
#include <algorithm>

namespace vellory {

const DynamicColour Theme::ink = dynamicColour(0x0E1430, 0xF5EEDD);
const DynamicColour Theme::paper = dynamicColour(0xF5EEDD, 0x0E1430);
const DynamicColour Theme::card = dynamicColour(0xFBF7EC, 0x151F49);
const DynamicColour Theme::buttonFill = dynamicColour(0xF5EEDD, 0x151F49);
const DynamicColour Theme::panel = dynamicColour(0xF5EEDD, 0x1B265B);
const DynamicColour Theme::raisedCard = dynamicColour(0xFBF7EC, 0x1B265B);
const DynamicColour Theme::shadowInk = dynamicColour(0x0E1430, 0x05081A);
const DynamicColour Theme::danger = dynamicColour(0xC0282E, 0xEF6469);

QPainterPath continuousRoundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // The corner runs 1.5287 radii along each edge; on a small shape the radius
    // shrinks so two corners never overlap.
    constexpr double kReach = 1.52866483;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / kReach);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    struct Corner
    {
        QPointF at, back, along;
    };
    const Corner corners[] = {
        {rect.topRight(), {-1, 0}, {0, 1}},
        {rect.bottomRight(), {0, -1}, {-1, 0}},
        {rect.bottomLeft(), {1, 0}, {0, -1}},
        {rect.topLeft(), {0, 1}, {1, 0}},
    };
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
        paintOutlineCard(painter, this, areaInOverlay(), m_lineWidth, m_radius);
    }

private:
    double m_lineWidth;
    double m_radius;
};
} // namespace

void outlineCard(QWidget *card, double lineWidth, double cornerRadius)
{
    if (auto *existing = card->findChild<OutlineCardOverlay *>(QStringLiteral("outlineCard"), Qt::FindDirectChildrenOnly)) {
        existing->set(lineWidth, cornerRadius);
        return;
    }
    new OutlineCardOverlay(card, lineWidth, cornerRadius);
}

} // namespace vellory
