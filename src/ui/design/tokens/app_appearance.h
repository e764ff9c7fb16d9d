#pragma once
#include <QObject>
#include <QPalette>
#include <optional>

class QWidget;

namespace vellory {

// The application's own appearance, light or dark, which every window and every
// dynamic colour follows. Nothing is applied until the app shell first applies it.
class AppAppearance : public QObject
{
    Q_OBJECT
public:
    static AppAppearance &shared();

    // Nothing until applied once.
    std::optional<bool> applied() const { return m_dark; }
    bool isDark() const { return m_dark.value_or(false); }

    // Sets the application palette and repaints every widget; tells observers when
    // the appearance differs from before.
    void apply(bool dark);
    // Rebuilds the palette after a colour it carries changed (the accent).
    void refreshPalette();

signals:
    void changed(bool dark);

private:
    AppAppearance() = default;
    std::optional<bool> m_dark;
};

// The standard widgets' palette for an appearance, built from the theme colours.
QPalette appearancePalette(bool dark);

// The scroll bars' palette: a handle that stands out from its groove in either appearance.
QPalette scrollBarPalette(bool dark);

// Makes `widget` and its subtree draw in one appearance whatever the application
// draws (nothing lets it follow the application again).
void setAppearanceOverride(QWidget *widget, std::optional<bool> dark);

} // namespace vellory
