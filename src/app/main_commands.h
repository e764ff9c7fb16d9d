#pragma once
#include "app/menu_bar_state.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace vellory {

// The app's commands as actions with shortcuts on the main window, enabled from the
// menu-bar facts. Each blocked action checks the model again when it runs, since
// the facts may lag one turn behind.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void()> showSettings;
        std::function<void()> openGuide;
    };

    MainCommands(ShellModel *model, MenuBarState *bar, Hooks hooks, QWidget *host);

    // In menu order; separators are actions too.
    const QList<QAction *> &actions() const { return m_actions; }
    // The action with this exact text, or none.
    QAction *action(const QString &text) const;

private:
    QAction *add(const QString &text, const QKeySequence &key, std::function<void()> run);
    void separator();
    void refresh();
    // Runs `run` only while input is not blocked, read afresh.
    std::function<void()> unblocked(std::function<void()> run);

    QPointer<ShellModel> m_model;
    MenuBarState *m_bar;
    Hooks m_hooks;
    QWidget *m_host;
    QList<QAction *> m_actions;
};

} // namespace vellory
