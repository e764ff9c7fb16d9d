/*
 * Holds the current accent, caches a light and dark colour pair for each choice asked for, and
 * carries a change through to the settings, palette, listeners and widgets. In change(), m_choice
 * is set before any signal goes out, so a listener that asks for accentColour() already gets the
 * new one. The accent override is separate and lives in a widget's environment values.
 */
#include "ui/design/tokens/tint.h"

#include "platform/defaults.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"

#include <QApplication>
#include <QWidget>

namespace vellory {

Tint::Tint() : m_choice(storedAccentChoice()) {}

Tint &Tint::shared()
{
    static Tint *instance = new Tint;
    return *instance;
}

const DynamicColour &Tint::accentColour()
{
    // Map entries do not move as others are added, so a returned reference stays valid. After a
    // change it still means the earlier accent, so callers must ask again.
    auto found = m_colours.find(m_choice);
    if (found == m_colours.end())
        found = m_colours.emplace(m_choice, DynamicColour(vellory::accentColour(false, m_choice), vellory::accentColour(true, m_choice))).first;
    return found->second;
}

const DynamicColour &Tint::washColour()
{
    // Washes are the same for every Tint, so one cache serves the process.
    static std::map<AccentChoice, DynamicColour> washes;
    auto found = washes.find(m_choice);
    if (found == washes.end())
        found = washes.emplace(m_choice, DynamicColour(accentWash(false, m_choice), accentWash(true, m_choice))).first;
    return found->second;
}

void Tint::change(AccentChoice choice, double fade)
{
    // Comes first, while the windows still show the earlier colours.
    crossfadeWindows(fade);
    Defaults::shared().setValue(QStringLiteral("accent"), storedText(choice));
    if (m_choice != choice) {
        m_choice = choice;
        AppAppearance::shared().refreshPalette();
        emit choiceChanged(choice);
    }
    emit tintChanged();
    // Widgets that read the accent only while painting need no connection of their own, because
    // this schedules their repaint.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

std::optional<QColor> accentOverride(const QWidget *widget)
{
    const QVariant v = environmentValue(widget, env::accentOverride);
    if (!v.isValid())
        return std::nullopt;
    // A stored value that does not give a valid colour counts as no override.
    const QColor colour = v.value<QColor>();
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

void setAccentOverride(QWidget *widget, std::optional<QColor> colour)
{
    setEnvironmentValue(widget, env::accentOverride, colour ? QVariant(*colour) : QVariant());
}

} // namespace vellory
