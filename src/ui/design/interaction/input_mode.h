#pragma once
#include <QObject>

namespace vellory {

// The app-wide keyboard mode: on when the user presses a key, off when they click.
// Focus rings show only while it is on, so a mouse user never sees them.
class InputMode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)
public:
    static InputMode &shared();

    bool keyboard() const { return m_keyboard; }

    // Installs the application-wide watch of key and mouse-button presses, once.
    void installMonitor();
    bool monitorInstalled() const { return m_monitor != nullptr; }

    // What the watch does with one press: true for a key, false for a click.
    void notePress(bool key);

signals:
    void keyboardChanged(bool keyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputMode() = default;
    bool m_keyboard = false;
    QObject *m_monitor = nullptr;
};

// Whether the desktop lets the keyboard move between all controls. Linux desktops
// always do (Tab reaches every control that takes focus).
bool keyboardNavigationOn();

} // namespace vellory
