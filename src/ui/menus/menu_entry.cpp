/*
 * Opens menus from ordinary widgets: below a control, below a button made for it, or at a right
 * click. The button asks its closure for rows at each click and goes through openBrandMenuBelow(),
 * which finds the control's rectangle in its window, to openBrandMenu(), which turns that into a
 * screen point. The catcher filters its region's events and opens at the click itself. Both paths
 * end in BrandMenuController::open().
 */
#include "ui/menus/menu_entry.h"

#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/interface_scale.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vellory {

QPointer<BrandMenuController> openBrandMenu(BrandMenuItems items, QRectF frame, QWidget *window)
{
    if (window) {
        const QPointF local(frame.left(), frame.bottom() + 6 * interfaceScale());
        // Only the window's origin goes through the whole-pixel mapping; adding `local` afterwards
        // keeps its fractions.
        const QPointF screen = QPointF(window->mapToGlobal(QPoint(0, 0))) + local;
        return BrandMenuController::open(std::move(items), window, std::nullopt, screen);
    }
    return BrandMenuController::open(std::move(items), nullptr, std::nullopt, BrandMenuController::pointerSource());
}

// `control` must not be null.
QPointer<BrandMenuController> openBrandMenuBelow(BrandMenuItems items, QWidget *control)
{
    QWidget *window = control->window();
    const QRectF frame(control->mapTo(window, QPoint(0, 0)), control->size());
    return openBrandMenu(std::move(items), frame, window);
}

BrandMenuButton::BrandMenuButton(const QString &title, const QString &help, Items items,
                                 std::optional<QString> accessibility, std::optional<QString> mark, QWidget *parent)
    : BrandButton(title, Style::secondary, true, parent), m_items(std::move(items)),
      m_mark((mark ? *mark : QStringLiteral("menubutton:") + title).toUtf8())
{
    setTrailingChevron(true);
    setToolTip(help);
    setAccessibleName(accessibility ? *accessibility : title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The mark's bytes live in a member, so the pointer passed here outlasts the constructor.
    filmMark(this, m_mark.constData());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_items)
            openBrandMenuBelow(m_items(), this);
    });
}

BrandMenuCatcher *BrandMenuCatcher::attach(QWidget *region, Items items)
{
    return new BrandMenuCatcher(region, std::move(items));
}

// The region is the parent, so it deletes the catcher along with itself.
BrandMenuCatcher::BrandMenuCatcher(QWidget *region, Items items) : QObject(region), m_items(std::move(items))
{
    setObjectName(QStringLiteral("BrandMenuCatcher"));
    region->installEventFilter(this);
}

std::optional<BrandMenuItems> BrandMenuCatcher::itemsAt(QPointF screenPoint) const
{
    if (!m_items)
        return std::nullopt;
    return m_items(screenPoint);
}

bool BrandMenuCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    // Without a closure the right press is still used up and never reaches the region.
    if (!m_items)
        return true;
    auto *region = static_cast<QWidget *>(watched);
    const QPointF point = mouse->globalPosition();
    BrandMenuController::open(m_items(point), region->window(), std::nullopt, point);
    return true;
}

} // namespace vellory
