#pragma once
#include <QObject>

class QEvent;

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

    // What the app-wide watch does with each event it sees: a key press turns the mode on,
    // a left or right click turns it off; anything else leaves it as it is.
    void noteEvent(const QEvent *event);
    // One press: true for a key, false for a click.
    void notePress(bool key);

signals:
    void keyboardChanged(bool keyboard);

private:
    InputMode() = default;
    bool m_keyboard = false;
};

// Whether the desktop lets the keyboard move between all controls. Linux desktops
// always do (Tab reaches every control that takes focus).
bool keyboardNavigationOn();

} // namespace vellory
