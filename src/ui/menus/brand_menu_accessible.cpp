// Screen readers see an open level as a pop-up menu whose pressable items are its rows
// (dividers left out), labelled by their titles.
#include "ui/menus/brand_menu_panel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>

namespace vellory {

namespace {

// One menu row for a screen reader. It stores no row data, just the panel and an index, and looks
// the row up again on every call, so title and enabled state are current. The index counts
// dividers, as the controller's own indices do.
class MenuRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuRowAccessible(BrandMenuPanel *panel, int index) : m_panel(panel), m_index(index) {}

    // Turns false once the panel or its controller is gone, or the index no longer names a
    // pressable row.
    bool isValid() const override { return m_panel && item(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_panel ? m_panel->windowHandle() : nullptr; }
    // A row has no QObject of its own, so this is its link to the panel's accessible tree.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_panel.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const std::optional<BrandMenuItem> row = item();
        return t == QAccessible::Name && row ? row->title : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        BrandMenuController *c = m_panel ? m_panel->controller() : nullptr;
        if (!c)
            return {};
        const std::optional<QRectF> frame = c->rowFrame(m_index, m_panel->level() == BrandMenuController::Level::sub);
        // Grows a fractional frame to the smallest whole-pixel rectangle that contains it.
        return frame ? frame->toAlignedRect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        const std::optional<BrandMenuItem> row = item();
        // A row that no longer exists reports itself as disabled.
        st.disabled = !row || !row->enabled;
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return;
        const std::optional<BrandMenuItem> row = item();
        BrandMenuController *c = m_panel ? m_panel->controller() : nullptr;
        if (!c || !row || !row->enabled)
            return; // a disabled row does nothing
        // Takes the ordinary pick path, so a submenu opens, an input row starts typing, and an
        // action closes the menu before it runs. Nothing of this object is touched afterwards.
        c->pick(m_index, m_panel->level() == BrandMenuController::Level::sub);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::optional<BrandMenuItem> item() const
    {
        BrandMenuController *c = m_panel ? m_panel->controller() : nullptr;
        if (!c)
            return std::nullopt;
        // The side level comes filtered by the find text, so the same index can name another row
        // after the user types.
        const BrandMenuItems rows =
            m_panel->level() == BrandMenuController::Level::sub ? c->subItems() : c->rootItems();
        if (m_index < 0 || m_index >= rows.size() || rows[m_index].isDivider())
            return std::nullopt;
        return rows[m_index];
    }

    QPointer<BrandMenuPanel> m_panel;
    int m_index;
};

// The accessible side of one panel. The row objects are cached in m_rows, made on demand by
// child() and released by dropRows().
class MenuPanelAccessible : public QAccessibleWidget
{
public:
    explicit MenuPanelAccessible(BrandMenuPanel *panel) : QAccessibleWidget(panel, QAccessible::PopupMenu) {}
    ~MenuPanelAccessible() override { dropRows(); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return panel()->level() == BrandMenuController::Level::root ? QStringLiteral("Vellory menu")
                                                                    : QStringLiteral("Submenu");
    }
    int childCount() const override { return int(rows().size()); }
    QAccessibleInterface *child(int i) const override
    {
        // Maps child numbers to row indices: for the rows A, divider, B the children 0 and 1 are
        // rows 0 and 2.
        const std::vector<int> indices = rows();
        if (i < 0 || i >= int(indices.size()))
            return nullptr;
        // Made afresh for the rows as they are now; earlier ones go.
        auto *self = const_cast<MenuPanelAccessible *>(this);
        // A row count alone would miss a find text that changes which rows match but not how many,
        // so the revision is compared too. Rebuilding deletes the earlier row objects, so pointers
        // from before it must not be kept.
        if (self->m_rows.size() != indices.size() || self->m_revision != revision()) {
            self->dropRows();
            for (int index : indices) {
                auto *row = new MenuRowAccessible(panel(), index);
                // Registering hands the row to QAccessible's cache, which then owns it; it must be
                // freed through dropRows(), not with delete.
                QAccessible::registerAccessibleInterface(row);
                self->m_rows.push_back(row);
            }
            self->m_revision = revision();
        }
        return m_rows[i];
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches just the rows child() has already made, so before the first child() call the
        // answer is -1.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == child)
                return int(i);
        return -1;
    }

private:
    BrandMenuPanel *panel() const { return static_cast<BrandMenuPanel *>(widget()); }
    std::vector<int> rows() const
    {
        std::vector<int> out;
        BrandMenuController *c = panel()->controller();
        if (!c)
            return out;
        const BrandMenuItems items = panel()->level() == BrandMenuController::Level::sub ? c->subItems() : c->rootItems();
        for (int i = 0; i < items.size(); ++i)
            if (!items[i].isDivider())
                out.push_back(i);
        return out;
    }
    // Joins the find text and the side menu's parent row: "ab" with parent 3 gives "ab3", and no
    // find text with no side menu gives "-1".
    QString revision() const
    {
        BrandMenuController *c = panel()->controller();
        return c ? c->search() + QString::number(c->subParent().value_or(-1)) : QString();
    }
    void dropRows()
    {
        // Deleting by id removes the cache entry and the object together.
        for (MenuRowAccessible *row : m_rows)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(row));
        m_rows.clear();
    }

    std::vector<MenuRowAccessible *> m_rows;
    QString m_revision;
};

QAccessibleInterface *menuPanelFactory(const QString &className, QObject *object)
{
    // Qt offers the factory other class names as well; null lets it go on looking. The exact name
    // match is what makes the downcast valid.
    if (className == QLatin1String("vellory::BrandMenuPanel") && object && object->isWidgetType())
        return new MenuPanelAccessible(static_cast<BrandMenuPanel *>(object));
    return nullptr;
}

} // namespace

void BrandMenuPanel::installAccessibility()
{
    // A function-local static runs its initialiser once, so repeated calls install a single
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(menuPanelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace vellory
