/*
 * Draws the marks for unseen memos, a pill with a word, a soft glow behind a row and a dot, and
 * makes the menu item that marks memos as seen. The marks paint themselves in the accent colour
 * and take their sizes from the interface scale. The glow is a sibling of its row, not a child, so
 * keepBehind() has to be called again whenever the row moves, is hidden or changes parent.
 */
#include "ui/newmemos/new_memo_marks.h"

#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QFontMetricsF>
#include <QGraphicsBlurEffect>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
const QString kNew = QStringLiteral("New");

// Ink turned round: cream on the accent in light, navy in dark.
const DynamicColour &reverseInk()
{
    static const DynamicColour colour = dynamicColour(0xF5EEDD, 0x0E1430);
    return colour;
}

// Made anew at each call, so that sizeHint() measures and paintEvent() draws with the same font at
// the present scale.
QFont pillFont() { return appFont(Face::instrumentSansBold, 10.5 * interfaceScale()); }
} // namespace

NewMemoPill::NewMemoPill(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(kNew);
    setToolTip(toolTipText());
}

QString NewMemoPill::toolTipText()
{
    return QStringLiteral("New since you last looked. Play it, open it, or choose Mark as seen.");
}

QSize NewMemoPill::sizeHint() const
{
    const double s = interfaceScale();
    const QFontMetricsF metrics(pillFont());
    // toSize() rounds to the nearest pixel and can lose up to half of one: a width of 44.4 becomes
    // 44. The extra pixel keeps the word from being cut.
    return QSizeF(metrics.horizontalAdvance(kNew) + 14 * s, metrics.height() + 4 * s).toSize() + QSize(1, 0);
}

void NewMemoPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(continuousRoundedRect(r, r.height() / 2), Tint::shared().accentColour().in(this));
    p.setFont(pillFont());
    p.setPen(reverseInk().in(this));
    p.drawText(r, Qt::AlignCenter, kNew);
}

NewMemoGlow::NewMemoGlow(bool shown, double cornerRadius, QWidget *parent)
    : QWidget(parent), m_shown(shown), m_radius(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    auto *blur = new QGraphicsBlurEffect(this);
    blur->setBlurRadius(7 * interfaceScale());
    setGraphicsEffect(blur);
    setVisible(shown);
}

void NewMemoGlow::setShown(bool shown)
{
    m_shown = shown;
    setVisible(shown);
    update();
}

QRect NewMemoGlow::placeAround(const QRect &row)
{
    // At scale 1, a row at (10, 20) sized 100 x 40 gets a glow at (7, 17) sized 106 x 46.
    const int out = int(std::lround(3 * interfaceScale()));
    return row.adjusted(-out, -out, out, out);
}

// The host owns the glow, and the caller's QPointer turns null by itself when the host goes.
// `cornerRadius` counts when a glow is made; a reused one keeps its own.
void NewMemoGlow::keepBehind(QPointer<NewMemoGlow> &glow, QWidget *row, bool shown, double cornerRadius)
{
    QWidget *host = row->parentWidget();
    if (!shown || !host || row->isHidden()) {
        if (glow)
            glow->setShown(false);
        return;
    }
    // A row moved to another parent needs a new glow there: the geometry is in the parent's
    // coordinates, and stackUnder() works between siblings.
    if (!glow || glow->parentWidget() != host) {
        delete glow;
        glow = new NewMemoGlow(true, cornerRadius, host);
    }
    glow->setShown(true);
    glow->setGeometry(placeAround(row->geometry()));
    glow->show();
    glow->stackUnder(row);
}

void NewMemoGlow::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor glow = Tint::shared().accentColour().in(this);
    glow.setAlphaF(0.35f);
    p.fillPath(continuousRoundedRect(QRectF(rect()), m_radius), glow);
}

NewDot::NewDot(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Has new memos"));
    setToolTip(QStringLiteral("New memos in this song"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize NewDot::sizeHint() const
{
    // Rounded up so the dot fits: at a scale of 1.25 the side is 13 for a circle of 12.5, which
    // paintEvent() centres.
    const int side = int(std::ceil(10 * interfaceScale()));
    return {side, side};
}

void NewDot::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = 10 * s;
    const QRectF circle(QPointF((width() - d) / 2, (height() - d) / 2), QSizeF(d, d));
    p.setPen(Qt::NoPen);
    p.setBrush(Tint::shared().accentColour().in(this));
    p.drawEllipse(circle);
    const double line = 1.5 * s;
    QPen ring(Theme::ink.in(this), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    ring.setMiterLimit(10);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
}

BrandMenuItem markAsSeenItem(const QSet<QString> &memoIDs, std::function<void(const QSet<QString> &)> markSeen)
{
    // The ids are copied into the action, so the item marks the memos it was made for, even if the
    // caller's set changes while the menu is open.
    return BrandMenuItem::action(QStringLiteral("Mark as seen"), BrandIcon::symbol(QStringLiteral("eye"), IconMove::pop),
                                 [memoIDs, markSeen = std::move(markSeen)] {
                                     // An empty function makes the item do nothing; calling it
                                     // would throw.
                                     if (markSeen)
                                         markSeen(memoIDs);
                                 });
}

} // namespace vellory
