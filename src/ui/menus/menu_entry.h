#pragma once
#include "ui/design/controls/brand_button.h"
#include "ui/menus/brand_menu_controller.h"

#include <QByteArray>
#include <QObject>
#include <functional>

namespace vellory {

// Opens a menu hanging 6 × s below a control: `frame` is the control's rectangle in
// `window`'s coordinates. Without a window it opens at the pointer.
QPointer<BrandMenuController> openBrandMenu(BrandMenuItems items, QRectF frame, QWidget *window);
// The same for a control widget.
QPointer<BrandMenuController> openBrandMenuBelow(BrandMenuItems items, QWidget *control);

// A compact secondary button with a down chevron that opens its menu below itself,
// built afresh from `items` at every press. Published as a frame mark: `mark`, else
// "menubutton:" and the title.
class BrandMenuButton : public BrandButton
{
    Q_OBJECT
public:
    using Items = std::function<BrandMenuItems()>;
    BrandMenuButton(const QString &title, const QString &help, Items items, std::optional<QString> accessibility = {},
                    std::optional<QString> mark = {}, QWidget *parent = nullptr);

    QString markName() const { return QString::fromUtf8(m_mark); }

private:
    Items m_items;
    QByteArray m_mark;
};

// Opens a menu where the user right-clicks `region`, built afresh from `items` (given
// the click's screen point) at every click. Plain and Ctrl-clicks, moves and scrolls pass
// through untouched (Ctrl-click toggles selection here).
class BrandMenuCatcher : public QObject
{
    Q_OBJECT
public:
    using Items = std::function<BrandMenuItems(QPointF screenPoint)>;
    static BrandMenuCatcher *attach(QWidget *region, Items items);
    // Every update of the owner replaces the closure.
    void setItems(Items items) { m_items = std::move(items); }
    // The rows a right click at `screenPoint` would open, read without opening them; none
    // while the owner has given no rows.
    std::optional<BrandMenuItems> itemsAt(QPointF screenPoint) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BrandMenuCatcher(QWidget *region, Items items);
    Items m_items;
};

} // namespace vellory
