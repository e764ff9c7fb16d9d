/*
 * Converts the appearance setting between its enum, its stored text and its display title, and
 * reads the current choice from the defaults store. Reading back what storedText() writes gives
 * the same choice for all three values.
 */
#include "ui/design/tokens/appearance_choice.h"

#include "platform/defaults.h"

namespace vellory {

const QList<AppearanceChoice> &allAppearanceChoices()
{
    static const QList<AppearanceChoice> all{AppearanceChoice::light, AppearanceChoice::dark, AppearanceChoice::auto_};
    return all;
}

QString storedText(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::light: return QStringLiteral("light");
    case AppearanceChoice::dark: return QStringLiteral("dark");
    case AppearanceChoice::auto_: return QStringLiteral("auto");
    }
    return {};
}

QString title(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::light: return QStringLiteral("Light");
    case AppearanceChoice::dark: return QStringLiteral("Dark");
    case AppearanceChoice::auto_: return QStringLiteral("Auto");
    }
    return {};
}

AppearanceChoice appearanceChoiceFromStoredText(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("light"))
        return AppearanceChoice::light;
    if (text == QLatin1String("dark"))
        return AppearanceChoice::dark;
    // "auto" has no test of its own and lands here with every unknown text. The tests above are
    // case-sensitive, so "Dark" reads as Auto, not as Dark.
    return AppearanceChoice::auto_;
}

AppearanceChoice storedAppearanceChoice()
{
    return appearanceChoiceFromStoredText(Defaults::shared().stringValue(QStringLiteral("appearance")));
}

} // namespace vellory
