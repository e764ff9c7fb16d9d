/*
 * Turns lists of menu entries into Qt menus and opens them on right-clicks. A catcher filters its
 * region's events, asks for the entries at each context-menu event, has makeMenu build the tree
 * and runs it until it closes. makeMenu registers each menu with the shared watcher, which follows
 * the show and hide signals.
 */
#include "app/right_click_menu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

namespace vellory {
namespace {
// Counts menus opened by catchers: submenus and empty lists add nothing here, while the watcher's
// count includes submenus.
qint64 g_poppedUp = 0;

// Joins one lambda per entry kind into a single visitor, so an entry kind without a lambda fails
// to compile.
template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;
} // namespace

QMenu *makeMenu(const std::vector<MenuEntry> &entries, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    MenuWatcher::shared().watch(menu);
    for (const MenuEntry &entry : entries) {
        std::visit(Overloaded{[&](const MenuEntry::Button &b) {
                                  QAction *item = menu->addAction(b.title);
                                  // A shortcut of "c" becomes Ctrl+C; an empty one leaves the item
                                  // without a key.
                                  if (!b.shortcut.isEmpty())
                                      item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + b.shortcut.toUpper()));
                                  item->setEnabled(b.enabled);
                                  // The lambda keeps its own copy of the action, so the entries
                                  // need not outlive this call.
                                  QObject::connect(item, &QAction::triggered, item, [action = b.action] {
                                      if (action)
                                          action();
                                  });
                              },
                              [&](const MenuEntry::Submenu &s) {
                                  // The recursion makes this menu the submenu's parent, so
                                  // deleting the top menu deletes the whole tree.
                                  QMenu *sub = makeMenu(s.entries, menu);
                                  sub->setTitle(s.title);
                                  QAction *item = menu->addMenu(sub);
                                  item->setEnabled(!s.entries.empty());
                              },
                              [&](const MenuEntry::Divider &) { menu->addSeparator(); }},
                   entry.value);
    }
    return menu;
}

MenuWatcher &MenuWatcher::shared()
{
    // Made on first use and never deleted, so it stays valid for menus that close late in
    // shutdown.
    static auto *watcher = new MenuWatcher;
    return *watcher;
}

void MenuWatcher::watch(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        ++m_opened;
        m_menus.append(menu);
    });
    // Dropping a closing menu also clears out entries whose menu was destroyed without hiding.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        ++m_closed;
        m_menus.removeIf([menu](const QPointer<QMenu> &m) { return m == menu || !m; });
    });
}

QList<QMenu *> MenuWatcher::menus() const
{
    QList<QMenu *> out;
    for (const QPointer<QMenu> &m : m_menus)
        if (m)
            out << m;
    return out;
}

RightClickCatcher::RightClickCatcher(QWidget *region, Entries entries) : QObject(region), m_entries(std::move(entries))
{
    // As the region's child, the catcher is deleted with it and needs no other owner.
    region->installEventFilter(this);
}

RightClickCatcher *RightClickCatcher::attach(QWidget *region, Entries entries)
{
    return new RightClickCatcher(region, std::move(entries));
}

qint64 RightClickCatcher::poppedUpCount() { return g_poppedUp; }

bool RightClickCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    // The catcher takes the right-click even when it has nothing to show.
    if (!m_entries)
        return true;
    const std::vector<MenuEntry> entries = m_entries();
    if (entries.empty())
        return true;
    QMenu *menu = makeMenu(entries, static_cast<QWidget *>(watched));
    ++g_poppedUp;
    // Blocks in a nested event loop until the menu closes. The region is the menu's parent, so
    // without the deleteLater() below each click would leave another menu behind.
    menu->exec(menuEvent->globalPos());
    menu->deleteLater();
    return true;
}

} // namespace vellory
