/*
 * A button that also takes dropped files. Its look comes from two values: m_hover, which fades
 * between 0 and 1, and m_dragOver, which switches at once; paintEvent hands both to dropBoxLookAt.
 * Clicks leave through the ordinary button signal, while drops go as local paths to the `dropped`
 * callback when one is set.
 */
#include "ui/import/drop_zone.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/import/import_pickers.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace vellory {

namespace {
double dropZoneScale() { return interfaceScale(); }
constexpr int kDropZoneHoverMs = 80;
} // namespace

DropZone::DropZone(const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent), m_subtitle(subtitle), m_fade(new QVariantAnimation(this))
{
    setText(title);
    setAccessibleName(title + QStringLiteral(". ") + subtitle);
    setToolTip(QStringLiteral("Drop recordings here to copy them in"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(int(std::lround(80 * dropZoneScale())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(true);
    filmMark(this, "import:dropbox");
    // The same corner radius as the face drawn in paintEvent.
    focusRingModifier(this, 14);
    m_fade->setDuration(kDropZoneHoverMs);
    m_fade->setEasingCurve(easeOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hover = value.toDouble();
        update();
    });
    PointerHover::attach(this, false, [this](bool lit) { hover(lit); });
}

void DropZone::hover(bool over)
{
    const double target = over ? 1.0 : 0.0;
    m_fade->stop();
    // A hidden zone takes the end value directly, so it does not appear halfway through a fade.
    if (reduceMotion() || !isVisible()) {
        m_hover = target;
        update();
        return;
    }
    // Starts from the present value: a pointer leaving at 0.6 fades from 0.6 to 0.
    m_fade->setStartValue(m_hover);
    m_fade->setEndValue(target);
    m_fade->start();
}

void DropZone::paintEvent(QPaintEvent *)
{
    const double s = dropZoneScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Judged by the paper colour itself: lightness runs from 0 to 255, and the lower half counts
    // as dark.
    const bool dark = Theme::paper.in(this).lightness() < 128;
    const DropBoxLook look = dropBoxLookAt(m_hover, m_dragOver, dark);
    // Half the 2 × s border falls outside its path, so this inset keeps it within the widget.
    const QRectF face = QRectF(rect()).adjusted(1 * s, 1 * s, -1 * s, -1 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawPath(continuousRoundedRect(face, 14 * s));
    QPen dashes(look.border, 2 * s);
    // Qt measures dashes in pen widths: at scale 1 these are 3 and 2.5 units of a pen 2 wide,
    // giving 6 and 5.
    dashes.setDashPattern({6 / (2 * s), 5 / (2 * s)}); // the dashes stay in points
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(face, 14 * s));
    painter.setPen(Theme::ink.in(this));
    const QFont title = appFont(Face::instrumentSansBold, 15 * s);
    const QFont sub = appFont(Face::instrumentSansMedium, 13 * s);
    const double h1 = QFontMetricsF(title).height();
    const double h2 = QFontMetricsF(sub).height();
    // Centres both lines and the gap of 4 as one block: with heights of 18 and 16 in a zone 80
    // high at scale 1, the title starts at 21.
    const double top = (height() - h1 - h2 - 4 * s) / 2;
    painter.setFont(title);
    painter.drawText(QRectF(0, top, width(), h1), Qt::AlignHCenter, text());
    QColor quiet = Theme::ink.in(this);
    quiet.setAlphaF(0.7f);
    painter.setPen(quiet);
    painter.setFont(sub);
    painter.drawText(QRectF(0, top + h1 + 4 * s, width(), h2), Qt::AlignHCenter, m_subtitle);
}

void DropZone::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click at once; other keys, Space among them, go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DropZone::dragEnterEvent(QDragEnterEvent *event)
{
    // Links from a browser also count as URLs and pass here; dropEvent sorts them out.
    if (!event->mimeData()->hasUrls())
        return event->ignore();
    m_dragOver = true; // a drag lights it at once
    update();
    event->acceptProposedAction();
}

void DropZone::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dragOver = false;
    update();
}

void DropZone::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here too.
    m_dragOver = false;
    update();
    QStringList paths;
    // Keeps local files only: two recordings and a web link give two paths. With none left, the
    // callback is not called.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    event->acceptProposedAction();
    if (!paths.isEmpty() && dropped)
        dropped(paths);
}

} // namespace vellory
