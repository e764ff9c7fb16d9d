#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace vellory {

// The six accent colours the user picks from, in the order they are shown.
enum class AccentChoice { blue, red, orange, green, pink, purple };

const QList<AccentChoice> &allAccentChoices();
QString storedText(AccentChoice choice);
std::optional<AccentChoice> accentChoiceFromStoredText(const QString &text);
// "Blue", "Red", …
QString title(AccentChoice choice);

// The starting points of the accent, before it is made readable.
QColor accentLightBase(AccentChoice choice);
QColor accentDarkBase(AccentChoice choice);

// The surfaces an accent must read on: the cream page, and the lightest dark surface.
QColor accentLightReference();
QColor accentDarkReference();

// The accent for text and thin lines: the base made readable at 4.5:1 on its reference.
QColor accentColour(bool dark, AccentChoice choice);
// The accent's pale step, for chips, hover highlights and tinted grounds.
QColor accentWash(bool dark, AccentChoice choice);

// The pale and deep steps on their built-in examples: blue's pale steps are the ones it
// always had, and every other accent's pale step and deep step (its base 24% toward
// black) differ from blue's.
bool accentStepsExamplesHold();

// The choice stored under "accent"; blue when missing or not one of the six.
AccentChoice storedAccentChoice();

} // namespace vellory
