/*
 * Paints a raised push button and, on a click, asks the import model to show its sheet.
 * QAbstractButton tracks the press and emits clicked; the handler only sets a flag on the model
 * and opens no window itself. The label flag and the pressed state steer the painting, so a change
 * of the flag has to ask for a repaint. Lengths are multiplied by the interface scale, read afresh
 * at each paint.
 */
#include "ui/import/import_button.h"

#include "model/app_model.h"
#include "model/import/import_model.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vellory {

ImportButton::ImportButton(AppModel *model, QWidget *parent) : QAbstractButton(parent), m_model(model)
{
    setText(QStringLiteral("Import"));
    setAccessibleName(QStringLiteral("Import"));
    setToolTip(QStringLiteral("Bring in memos from anywhere"));
    setCursor(Qt::PointingHandCursor);
    // A press here never moves the window.
    setAttribute(Qt::WA_NoMousePropagation);
    filmMark(this, "import");
    // The QPointer turns null when the model is destroyed, so a click after that does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->importModel().setShowingImport(true);
    });
}

void ImportButton::setShowsLabel(bool shows)
{
    if (shows == m_showsLabel)
        return;
    m_showsLabel = shows;
    update();
}

void ImportButton::enterEvent(QEnterEvent *) { update(); }
void ImportButton::leaveEvent(QEvent *) { update(); }

void ImportButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double depth = 3 * s;
    // A press slides the face by the shadow's depth. At scale 1 a 100 by 32 button has a 97 by 29
    // face at (0, 0) and an equal shadow at (3, 3); pressed, the face covers the shadow exactly.
    const QRectF face = QRectF(rect()).adjusted(0, 0, -depth, -depth).translated(isDown() ? depth : 0, isDown() ? depth : 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::shadowInk.in(this));
    painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(depth, depth, 0, 0), 8 * s));
    painter.setBrush(Theme::buttonFill.in(this));
    painter.drawPath(continuousRoundedRect(face, 8 * s));
    strokeInside(painter, face, 8 * s, 1.5 * s, Theme::ink.in(this));

    // The arrow into a tray.
    const QColor ink = Theme::ink.in(this);
    const QFont font = appFont(Face::instrumentSansSemiBold, 13 * s);
    const double icon = 13 * s;
    // Counts the gap of 5 before the label, so arrow and label centre as one group: a label 40
    // wide gives 13 + 45 = 58, starting 29 left of the centre.
    const double labelWidth = m_showsLabel ? QFontMetricsF(font).horizontalAdvance(text()) + 5 * s : 0;
    const double left = face.center().x() - (icon + labelWidth) / 2;
    const QRectF box(left, face.center().y() - icon / 2, icon, icon);
    QPainterPath path;
    path.moveTo(box.center().x(), box.top());
    path.lineTo(box.center().x(), box.top() + 0.62 * icon);
    path.moveTo(box.center().x() - 0.28 * icon, box.top() + 0.36 * icon);
    path.lineTo(box.center().x(), box.top() + 0.64 * icon);
    path.lineTo(box.center().x() + 0.28 * icon, box.top() + 0.36 * icon);
    path.moveTo(box.left(), box.top() + 0.6 * icon);
    path.lineTo(box.left(), box.bottom());
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.right(), box.top() + 0.6 * icon);
    painter.setPen(QPen(ink, 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (m_showsLabel) {
        painter.setFont(font);
        painter.drawText(QRectF(box.right() + 5 * s, face.top(), labelWidth, face.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
}

} // namespace vellory
