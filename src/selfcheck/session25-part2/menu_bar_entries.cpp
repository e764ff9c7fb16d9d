/*
 * Lists the main window's commands as path and action pairs, finds one by path and exact title,
 * and fires it. Listing and firing both update the shared menu bar state and then refresh the
 * commands, so enabled states are current when they are read. Entries hold their actions through
 * QPointer, so a deleted action reads as null.
 */
#include "selfcheck/session25-part2/menu_bar_entries.h"

#include <algorithm>

#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/menu_bar_state.h"
#include "app/window_registry.h"

#include <QAction>

namespace vellory {

MainCommands *mainCommandsForTests()
{
    auto *window = qobject_cast<MainWindow *>(mainWindowForTests());
    return window ? window->commands() : nullptr;
}

QList<MenuBarEntry> menuBarEntries(MainCommands *commands)
{
    QList<MenuBarEntry> entries;
    if (!commands)
        return entries;
    // The facts catch up at the end of a turn; the listing reads them as they are now.
    MenuBarState::shared().update();
    commands->refresh();
    for (QAction *action : commands->actions()) {
        const QString menu = commands->menuName(action);
        if (!action->isSeparator() && !menu.isEmpty())
            entries.append({menu, action});
    }
    return entries;
}

QList<MenuBarEntry> menuBarEntries() { return menuBarEntries(mainCommandsForTests()); }

QString describeMenuEntry(const MenuBarEntry &entry)
{
    if (!entry.item)
        return entry.path;
    QString text = entry.path + QStringLiteral(" > ") + entry.item->text();
    // PortableText spells a shortcut the same on every platform, so Command+N on macOS still reads
    // Ctrl+N.
    if (!entry.item->shortcut().isEmpty())
        text += QLatin1Char(' ') + entry.item->shortcut().toString(QKeySequence::PortableText);
    return text + (entry.item->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
}

bool anyMenuHolds(const QList<MenuBarEntry> &entries, const QString &title)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&title](const MenuBarEntry &entry) { return entry.item && entry.item->text() == title; });
}

QAction *menuBarItem(const QString &path, const QString &title)
{
    for (const MenuBarEntry &entry : menuBarEntries())
        if (entry.item && entry.path == path && entry.item->text() == title)
            return entry.item;
    return nullptr;
}

// True means the action was triggered, not that its handler achieved anything. The enabled test
// follows the refresh because the refresh can change it; without a main window the action's
// present state decides.
bool fireMenuItem(QAction *item)
{
    if (!item)
        return false;
    if (MainCommands *commands = mainCommandsForTests()) {
        MenuBarState::shared().update();
        commands->refresh();
    }
    if (!item->isEnabled())
        return false;
    item->trigger();
    return true;
}

} // namespace vellory
