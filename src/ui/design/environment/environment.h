#pragma once
#include <QEvent>
#include <QVariant>

class QWidget;

namespace vellory {

// Values a widget hands down to everything inside it, the way a view tree passes
// settings to its subtree: a widget reads the value set on itself or on its nearest
// ancestor. Setting one tells the widget and all its descendants with an
// EnvironmentChange event and repaints them.
namespace env {
// QColor: primary buttons inside fill with it instead of the accent.
inline constexpr char accentOverride[] = "vellory.env.accentOverride";
// bool: hard shadows inside are hidden (their place is kept).
inline constexpr char withoutHardShadow[] = "vellory.env.withoutHardShadow";
// bool: the subtree sits behind a dimming sheet or popup; it takes no hover or hand pointer.
inline constexpr char behindDim[] = "vellory.env.behindDim";
// bool: the subtree draws in the dark (true) or light (false) appearance, whatever
// the application's appearance is.
inline constexpr char darkAppearance[] = "vellory.env.darkAppearance";
// DynamicColour: what the subtree stands on (a page washed in a colour of its own); what
// fades into the page inside it fades into this. Unset: the paper.
inline constexpr char ground[] = "vellory.env.ground";
} // namespace env

QVariant environmentValue(const QWidget *widget, const char *key);
bool environmentFlag(const QWidget *widget, const char *key);
// An invalid value clears the key on this widget.
void setEnvironmentValue(QWidget *widget, const char *key, const QVariant &value);

// The event type sent to a widget whose environment changed.
QEvent::Type environmentChangeEvent();

} // namespace vellory
