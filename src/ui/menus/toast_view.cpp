/*
 * Shows a short message on an ink capsule sized to its text, with buttons beside it. One
 * constructor does all the building: a model gives it ToastActions, no model a plain Undo button,
 * so exactly one of m_actions and m_undo is set. show() fills in the text and then shows or hides
 * the widget, and text() and undoShown() read their answers back from the widgets.
 */
#include "ui/menus/toast_view.h"

#include "ui/menus/toast_actions.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vellory {

ToastView::ToastView(QWidget *parent) : ToastView(nullptr, parent) {}

ToastView::ToastView(AppModel *model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToastView"));
    filmMark(this, "toast");
    auto *row = new QHBoxLayout(this);
    m_label = new QLabel(this);
    // The toast keeps its ideal size: a long text is never wrapped or cut.
    m_label->setWordWrap(false);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_label, 0);
    if (model) {
        m_actions = new ToastActions(*model, this);
        row->addWidget(m_actions, 0, Qt::AlignVCenter);
    } else {
        m_undo = new BrandButton(QStringLiteral("Undo"), BrandButton::Style::secondary, true, this);
        m_undo->setObjectName(QStringLiteral("ToastUndo"));
        row->addWidget(m_undo, 0, Qt::AlignVCenter);
        connect(m_undo, &QAbstractButton::clicked, this, &ToastView::undoClicked);
    }
    setAccessibleName(QStringLiteral("Toast"));
    // Screen readers read it again as it changes, as an element that updates often.
    markAsFrequentlyUpdating(this);
    followScale();
    // The toast lives as long as the window: a new interface size sizes it again.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &ToastView::followScale);
    // An explicit hide, so that showing the parent window does not bring up an empty toast with
    // it.
    QWidget::hide();
}

void ToastView::followScale()
{
    const double s = interfaceScale();
    // Cut to whole pixels: at a scale of 1.25 the side margin of 22.5 becomes 22 and the gap of
    // 17.5 becomes 17.
    layout()->setContentsMargins(int(18 * s), int(10 * s), int(18 * s), int(10 * s));
    layout()->setSpacing(int(14 * s));
    m_label->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    if (m_actions)
        m_actions->followScale();
    // A hidden toast is left alone here, as show() sizes it anyway.
    if (!isHidden())
        adjustSize();
}

void ToastView::show(const std::optional<QString> &text, bool canUndo)
{
    QPalette pal = m_label->palette();
    // Paper-coloured text on the ink capsule.
    pal.setColor(QPalette::WindowText, Theme::paper.in(this));
    m_label->setPalette(pal);
    m_label->setText(text.value_or(QString()));
    if (m_actions)
        m_actions->setText(text);
    else
        m_undo->setVisible(text && canUndo);
    // No text and an empty text both hide the toast.
    setVisible(text.has_value() && !text->isEmpty());
    adjustSize();
}

QString ToastView::text() const { return isHidden() ? QString() : m_label->text(); }

QAbstractButton *ToastView::undoButton() const { return m_actions ? m_actions->undoButton() : m_undo; }

// isHidden() reads each widget's own flag, so the answer holds even while the parent window is not
// on screen; isVisible() would then be false.
bool ToastView::undoShown() const { return !isHidden() && !undoButton()->isHidden(); }

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    painter.fillPath(continuousRoundedRect(capsule, 10 * interfaceScale()), Theme::ink.in(this));
}

} // namespace vellory
