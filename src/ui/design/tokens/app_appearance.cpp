/*
 * Holds which appearance is applied and pushes it into Qt as palettes, one for the application and
 * one for scroll bars. AppAppearance::apply stores the value, sets both palettes, asks for
 * repaints and then tells observers; refreshPalette repeats only the palette step. The palette
 * builders resolve theme colours for a given appearance and keep no state, so
 * setAppearanceOverride can use them for a single widget.
 */
#include "ui/design/tokens/app_appearance.h"

#include "ui/design/environment/environment.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QApplication>
#include <QWidget>

namespace vellory {

AppAppearance &AppAppearance::shared()
{
    // Created on first use and not deleted, so it can still be asked while the application shuts
    // down.
    static AppAppearance *instance = new AppAppearance;
    return *instance;
}

void AppAppearance::apply(bool dark)
{
    // An empty value differs from both true and false, so the first apply emits `changed` even for
    // light.
    const bool differs = m_dark != dark;
    // Stored ahead of the palettes and the signal, so whoever reacts to either already reads the
    // new appearance.
    m_dark = dark;
    if (!qApp)
        return;
    QApplication::setPalette(appearancePalette(dark));
    QApplication::setPalette(scrollBarPalette(dark), "QScrollBar");
    // Widgets that paint with theme colours of their own may not depend on the palette, so each is
    // asked to repaint.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
    if (differs)
        emit changed(dark);
}

void AppAppearance::refreshPalette()
{
    // Before the first apply there is no appearance to rebuild for, so nothing happens. `changed`
    // is not emitted here, as light or dark stays the same.
    if (m_dark && qApp) {
        QApplication::setPalette(appearancePalette(*m_dark));
        QApplication::setPalette(scrollBarPalette(*m_dark), "QScrollBar");
    }
}

QPalette appearancePalette(bool dark)
{
    QPalette p;
    const QColor ink = Theme::ink.resolve(dark);
    p.setColor(QPalette::Window, Theme::paper.resolve(dark));
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Base, Theme::card.resolve(dark));
    p.setColor(QPalette::AlternateBase, Theme::panel.resolve(dark));
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::Button, Theme::buttonFill.resolve(dark));
    p.setColor(QPalette::ButtonText, ink);
    p.setColor(QPalette::ToolTipBase, Theme::raisedCard.resolve(dark));
    p.setColor(QPalette::ToolTipText, ink);
    p.setColor(QPalette::PlaceholderText, inkColour(0.65).resolve(dark));
    p.setColor(QPalette::Highlight, Tint::shared().accentColour().resolve(dark));
    p.setColor(QPalette::HighlightedText, Theme::paper.resolve(dark));
    p.setColor(QPalette::Link, Tint::shared().accentColour().resolve(dark));
    p.setColor(QPalette::BrightText, Theme::paper.resolve(dark));
    // Setting a role without a group fills all groups, so the disabled shades must come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, inkColour(0.4).resolve(dark));
    p.setColor(QPalette::Disabled, QPalette::Text, inkColour(0.4).resolve(dark));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, inkColour(0.4).resolve(dark));
    return p;
}

QPalette scrollBarPalette(bool dark)
{
    // The handle is the darker part in light and the lighter part in dark: ink mixed well
    // into the page, on a groove of the page colour.
    QPalette p = appearancePalette(dark);
    const QColor page = Theme::paper.resolve(dark);
    const QColor ink = Theme::ink.resolve(dark);
    const double f = 0.55;
    // Moves each channel 55% of the way from page to ink: a page at 1.0 with ink at 0.2 gives 1.0
    // − 0.8 × 0.55 = 0.56.
    const QColor handle = QColor::fromRgbF(page.redF() + (ink.redF() - page.redF()) * f,
                                           page.greenF() + (ink.greenF() - page.greenF()) * f,
                                           page.blueF() + (ink.blueF() - page.blueF()) * f);
    p.setColor(QPalette::Button, handle);
    p.setColor(QPalette::Light, handle);
    p.setColor(QPalette::Midlight, handle);
    p.setColor(QPalette::Window, page);
    p.setColor(QPalette::Base, page);
    return p;
}

// The environment value and the palette must change together: the first serves colours resolved
// for a widget, the second the standard widgets. With no value, an empty palette lets the widget
// inherit its colours again.
void setAppearanceOverride(QWidget *widget, std::optional<bool> dark)
{
    if (dark) {
        setEnvironmentValue(widget, env::darkAppearance, *dark);
        widget->setPalette(appearancePalette(*dark));
    } else {
        setEnvironmentValue(widget, env::darkAppearance, QVariant());
        widget->setPalette(QPalette());
    }
}

} // namespace vellory
