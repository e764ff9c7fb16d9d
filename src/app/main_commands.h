#pragma once
#include "app/menu_bar_state.h"
#include "model/app_model.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace vellory {

// The Quit command: every window closes as its close button would, saving what it keeps,
// and the app ends.
void quitApp();
// From now on the session's end (a log-out, the user's service manager stopping the app, its
// terminal closing, Ctrl+C there) quits as the Quit command does; a second one meanwhile
// ends the process at once.
void quitWhenTheSessionEnds();

// The app's commands as actions with shortcuts on the main window, enabled from the
// menu-bar facts. Each command is one row of a table (main_commands.cpp): its text,
// key, when it is on, whether it checks the block again when it runs, and what it does.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    MainCommands(AppModel *model, MenuBarState *bar, QWidget *host);

    // Rows another part adds after the page rows (the developer block), made once for each
    // command set on its host window, in menu order. Set before the main window opens.
    using MoreRows = std::function<QList<QAction *>(AppModel &model, QWidget *host)>;
    static void setMoreRows(MoreRows rows);

    // In menu order; separators are actions too.
    const QList<QAction *> &actions() const { return m_actions; }
    // The action with this exact text, or none.
    QAction *action(const QString &text) const;
    // The menu-bar menu of a command ("Vellory", "File", "Edit", "Song", "Go", "Help"); empty
    // for actions this table does not hold.
    QString menuName(const QAction *action) const;
    // Every action's enabled state from the facts as they are now.
    void refresh();

    AppModel *model() const { return m_model; }

signals:
    // "Settings…" and "Vellory Guide": the window that holds the commands opens them.
    void settingsAsked();
    void guideAsked();

private:

    QPointer<AppModel> m_model;
    MenuBarState *m_bar;
    QWidget *m_host;
    QList<QAction *> m_actions;
    // The row of each action (none for separators), in the same order.
    QList<int> m_rows;
};

} // namespace vellory
