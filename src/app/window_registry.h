#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace vellory {

// The app's three windows ("main", "settings", "guide"), each made on first open
// from its declared maker and kept; opening one that exists shows it and brings it
// forward. Closing the last window quits the app (Qt's own rule, left on).
class WindowRegistry
{
public:
    using Maker = std::function<QWidget *()>;

    static WindowRegistry &shared();

    void declare(const QString &id, Maker make);
    // The window of this id if it has been made (shown or not).
    QWidget *window(const QString &id) const;
    // Makes the window if needed, shows it and brings it forward. None for an undeclared id.
    QWidget *open(const QString &id);
    // Forgets every declaration and window (tests).
    void reset();

    // The app's window that `window` is or stands over (a sheet counts as its window's) is the
    // one the user has in front now.
    void noteInFront(QWidget *window);
    // A later start's "show": every shown window of the app comes forward in the order the user
    // last had them in front, the main window first shown and no longer minimised (full screen
    // kept). Each brings its sheets with it; the top sheet of the window last in front, or a
    // dialog holding the whole app, takes the keys. Answers the window given the keys.
    QWidget *bringAllForward();

private:
    QHash<QString, Maker> m_makers;
    QHash<QString, QPointer<QWidget>> m_windows;
    // The app's windows by when they were last in front, the latest last.
    QList<QPointer<QWidget>> m_inFront;
};

// The open-window action: does nothing until the launch hooks set it (when the main
// window's root view first shows), then opens the window of an id.
std::function<void(const QString &id)> windowOpener();

void setWindowOpener(std::function<void(const QString &id)> opener);

// For the self checks and diagnostics: the first visible top-level window whose
// identifier holds "main", else the registry's main window; none when neither exists.
QWidget *mainWindowForTests();
// The first shown top-level window whose identifier holds "settings" in any letter case;
// none when no Settings window shows.
QWidget *settingsWindowForTests();

} // namespace vellory
