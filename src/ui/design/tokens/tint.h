#pragma once
#include "ui/design/tokens/accent_choice.h"
#include "ui/design/tokens/dynamic_colour.h"

#include <QObject>
#include <map>
#include <optional>

class QWidget;

namespace vellory {

// The accent colour model: the user's current accent and the colours views draw it with.
class Tint : public QObject
{
    Q_OBJECT
public:
    // Made on first use from the stored choice; lives for the process.
    static Tint &shared();

    AccentChoice choice() const { return m_choice; }

    // The accent and its wash for the current choice, one colour object per choice,
    // resolving per appearance when drawn.
    const DynamicColour &accentColour();
    const DynamicColour &washColour();

    // Crossfades the windows over `fade` seconds, stores the choice under "accent"
    // (always), sets it (observers told only when it differs) and posts tintChanged
    // (always).
    void change(AccentChoice choice, double fade);

signals:
    void choiceChanged(vellory::AccentChoice choice);
    // After every change of accent, even to the current one: painted layers recolour.
    void tintChanged();

private:
    Tint();

    AccentChoice m_choice;
    std::map<AccentChoice, DynamicColour> m_colours;
};

// The colour primary buttons inside `widget` fill with instead of the accent (the
// env::accentOverride value), if any.
std::optional<QColor> accentOverride(const QWidget *widget);
void setAccentOverride(QWidget *widget, std::optional<QColor> colour);

} // namespace vellory
