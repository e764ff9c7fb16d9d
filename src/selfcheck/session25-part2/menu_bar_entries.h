#pragma once
// The menu bar as the checks read it: the main window's command table, each command at the
// address of its menu ("Song", "Go", …). Main thread.
#include <QList>
#include <QPointer>
#include <QString>

class QAction;

namespace vellory {

class MainCommands;

struct MenuBarEntry
{
    QString path; // the menu's name
    QPointer<QAction> item;
};

// The main window's commands; none without a main window.
MainCommands *mainCommandsForTests();
// Every command with a menu, in menu order, enabled states refreshed first.
QList<MenuBarEntry> menuBarEntries();
QList<MenuBarEntry> menuBarEntries(MainCommands *commands);
// path + " > " + title, then " " + the shortcut when there is one, then " on" or " off":
// "Song > New song Ctrl+N on".
QString describeMenuEntry(const MenuBarEntry &entry);
// Whether any of the entries, in whichever menu, is titled `title`.
bool anyMenuHolds(const QList<MenuBarEntry> &entries, const QString &title);
// The command of the first entry with this path and title, listed afresh; none when missing.
QAction *menuBarItem(const QString &path, const QString &title);
// Fires the command as a click on its menu would, after a refresh; false when it is missing
// or off.
bool fireMenuItem(QAction *item);

} // namespace vellory
