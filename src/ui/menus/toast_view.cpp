#include "ui/menus/toast_view.h"

#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vellory {

ToastView::ToastView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToastView"));
    filmMark(this, "toast");
    const double s = interfaceScale();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(16 * s), int(10 * s), int(12 * s + 3 * s), int(10 * s + 3 * s));
    row->setSpacing(int(12 * s));
    m_label = new QLabel(this);
    m_label->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    m_label->setWordWrap(true);
    m_label->setMaximumWidth(int(300 * s));
    m_undo = new BrandButton(QStringLiteral("Undo"), BrandButton::Style::secondary, true, this);
    m_undo->setObjectName(QStringLiteral("ToastUndo"));
    row->addWidget(m_label, 1);
    row->addWidget(m_undo, 0, Qt::AlignVCenter);
    connect(m_undo, &QAbstractButton::clicked, this, &ToastView::undoClicked);
    setAccessibleName(QStringLiteral("Toast"));
    QWidget::hide();
}

void ToastView::show(const std::optional<QString> &text, bool canUndo)
{
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Theme::ink.in(this));
    m_label->setPalette(pal);
    m_label->setText(text.value_or(QString()));
    m_undo->setVisible(text && canUndo);
    setVisible(text.has_value() && !text->isEmpty());
    adjustSize();
}

QString ToastView::text() const { return isHidden() ? QString() : m_label->text(); }

bool ToastView::undoShown() const { return !isHidden() && !m_undo->isHidden(); }

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = interfaceScale();
    const QRectF card = QRectF(rect()).adjusted(0, 0, -3 * s, -3 * s);
    paintHardShadow(painter, this, card, 3 * s, 14 * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::panel.in(this));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
