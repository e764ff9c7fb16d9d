#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace vellory {

// The one scale factor of the whole interface: every view multiplies its design sizes
// by value(). It follows the "interfaceSize" setting and, on Auto, the main window's width.
class InterfaceScale : public QObject
{
    Q_OBJECT
public:
    enum class Choice { auto_, small, standard, large };
    static const QList<Choice> &allChoices();
    // "auto", "small", "default", "large".
    static QString storedText(Choice choice);
    // "Auto", "Small", "Default", "Large".
    static QString title(Choice choice);
    // Any text that names no size reads as Auto.
    static Choice choiceFromStoredText(const QString &text);

    struct Change
    {
        QDateTime at;
        double to;
    };

    static InterfaceScale &shared();

    double value() const { return m_value; }

    // Watches the main window and the setting, then settles once. Safe to call again.
    void start();
    // Computes the target now and applies it; observers are told only of a change.
    void settle();
    // One settle 0.15 s from now, replacing any pending one.
    void settleSoon();
    double targetScale() const;
    // Whether the value is what the window and the setting ask for now, with no settle on its way.
    bool settled() const { return m_soon == 0 && targetScale() == m_value; }

    static Choice currentChoice();
    // The developer override (devInterfaceScale in a self-check build), if any.
    static std::optional<double> forcedScale();
    // The smallest content size of the main window at the current scale.
    QSize minimumWindowSize() const;
    // The rule of it: 980 by 608 times the scale, kept inside the usable area (32 points
    // short of its height for the title bar); no area: the scaled size alone.
    static QSize minimumWindowSize(double scale, const std::optional<QRect> &usable);
    // Steps 4 and 5 of the target: the Auto scale for a main window this wide.
    static double autoScale(double width);
    static bool autoRuleHolds();

    // The last 200 changes, oldest first (self-checks read it).
    const QList<Change> &changes() const { return m_changes; }

    // Self-checks and tests stand in for the main window's width and live-resize state.
    void setWidthForTest(std::optional<double> width) { m_widthForTest = width; }
    void setDraggingForTest(std::optional<bool> dragging) { m_draggingForTest = dragging; }

    // A main-window event the scale reacts to.
    enum class WindowEvent { resized, endedLiveResize, changedScreen, becameMain };
    void windowChanged(QWidget *window, WindowEvent event);
    // A setting changed: settles at once when the size choice differs from the last.
    void settingsChanged();

signals:
    void valueChanged(double value);

private:
    InterfaceScale();
    bool mainWindowDragging() const;

    double m_value = 1.0;
    bool m_started = false;
    quint64 m_soon = 0;
    Choice m_lastChoice;
    QList<Change> m_changes;
    std::optional<double> m_widthForTest;
    std::optional<bool> m_draggingForTest;
    std::optional<double> m_forced;
};

// Shorthand for InterfaceScale::shared().value().
double interfaceScale();

} // namespace vellory
