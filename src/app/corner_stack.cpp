#include "app/corner_stack.h"

#include "app/placeholder.h"
#include "app/shell_model.h"
#include "ui/design/tokens/interface_scale.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
double g_lastInset = 0;
}

double cornerBottomInset(bool barShowing, bool selectionShowing, double s)
{
    return (barShowing ? 84 * s : 20 * s) + (selectionShowing ? 64 * s : 0);
}

QMargins cornerStackPadding(bool playerBar, bool selectionShowing, bool sidePanelRoom, double s)
{
    const double inset = cornerBottomInset(playerBar, selectionShowing, s);
    g_lastInset = inset;
    const double bottom = inset - (playerBar ? 84 * s : 0);
    const double trailing = 20 * s + (sidePanelRoom ? 340 * s : 0);
    return QMargins(0, 0, int(std::lround(trailing)), int(std::lround(bottom)));
}

double cornerStackLastInset() { return g_lastInset; }

CornerStack::CornerStack(ShellModel *model, QWidget *page) : QWidget(page), m_model(model)
{
    setObjectName(QStringLiteral("corner:stack"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    for (const char *card : {"SongRenameCard", "BigChangeCardView", "CornerCardHost"}) {
        auto *placeholder = new Placeholder(QString::fromUtf8(card), QSize(300, 80), this);
        // A card with nothing to say shows nothing.
        placeholder->hide();
        column->addWidget(placeholder, 0, Qt::AlignRight);
    }
    page->installEventFilter(this);
    if (model)
        connect(model, &ShellModel::changed, this, &CornerStack::place);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &CornerStack::place);
    place();
}

void CornerStack::setPlayerBar(bool on)
{
    m_playerBar = on;
    place();
}

QMargins CornerStack::padding() const
{
    const bool mainPages = m_model && m_model->screen() == ShellModel::Screen::songs;
    const bool selection = mainPages && m_model->selectionShowing();
    const bool panelRoom = mainPages && m_model->sidePanelOpen() && !m_model->narrowWindow();
    return cornerStackPadding(m_playerBar, selection, panelRoom, interfaceScale());
}

void CornerStack::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    adjustSize();
    const QMargins pad = padding();
    move(page->width() - width() - pad.right(), page->height() - height() - pad.bottom());
    raise();
}

bool CornerStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

} // namespace vellory
