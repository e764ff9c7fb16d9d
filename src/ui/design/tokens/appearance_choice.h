#pragma once
#include <QList>
#include <QString>

namespace vellory {

// Light, Dark or Auto (light by day, dark at night, or the desktop's own setting).
enum class AppearanceChoice { light, dark, auto_ };

const QList<AppearanceChoice> &allAppearanceChoices();
QString storedText(AppearanceChoice choice);
// "Light", "Dark", "Auto".
QString title(AppearanceChoice choice);
// Empty text reads as Light, "light" and "dark" as themselves, any other text as Auto.
AppearanceChoice appearanceChoiceFromStoredText(const QString &text);
// The choice stored under "appearance".
AppearanceChoice storedAppearanceChoice();

} // namespace vellory
