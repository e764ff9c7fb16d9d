#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

class QMenu;
class QWidget;

namespace vellory {

// One entry of a right-click menu: a button, a submenu or a divider.
struct MenuEntry
{
    struct Button
    {
        QString title;
        bool enabled = true;
        // A letter: shown as Ctrl+<letter>.
        QString shortcut;
        std::function<void()> action;
    };
    struct Submenu
    {
        QString title;
        std::vector<MenuEntry> entries;
    };
    struct Divider
    {
    };
    std::variant<Button, Submenu, Divider> value;
};

// Builds a menu whose items are enabled exactly as their entries say; a submenu with no
// entries is a disabled item. Every menu and submenu reports to the watcher.
QMenu *makeMenu(const std::vector<MenuEntry> &entries, QWidget *parent = nullptr);

// Counts the menus (and submenus) that open and close, and keeps the open ones.
class MenuWatcher : public QObject
{
    Q_OBJECT
public:
    static MenuWatcher &shared();
    void watch(QMenu *menu);
    qint64 openedCount() const { return m_opened; }
    qint64 closedCount() const { return m_closed; }
    QList<QMenu *> menus() const;

private:
    qint64 m_opened = 0;
    qint64 m_closed = 0;
    QList<QPointer<QMenu>> m_menus;
};

// Shows a menu at the pointer on a right-click over `region`, built afresh from
// `entries` at every click; an empty list shows nothing. Left clicks (Ctrl held or not:
// Ctrl-click toggles selection) pass on to the region as before.
class RightClickCatcher : public QObject
{
    Q_OBJECT
public:
    using Entries = std::function<std::vector<MenuEntry>()>;
    static RightClickCatcher *attach(QWidget *region, Entries entries);
    static qint64 poppedUpCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RightClickCatcher(QWidget *region, Entries entries);
    Entries m_entries;
};

} // namespace vellory
