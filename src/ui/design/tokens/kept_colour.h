#pragma once
#include "ui/design/tokens/dynamic_colour.h"

#include <QPalette>
#include <functional>

class QWidget;

namespace vellory {

// Keeps one colour role of `widget`'s palette in a design colour for the appearance and
// accent the widget is drawn in: set now, and again whenever the appearance or the accent
// changes or the widget moves under another parent. A palette colour read once when a view
// is made would stay in the appearance of that moment.
using ColourOf = std::function<QColor(const QWidget *)>;
void keepColour(QWidget *widget, QPalette::ColorRole role, ColourOf colour);
// `colour` at `opacity` (its alpha multiplied).
void keepColour(QWidget *widget, QPalette::ColorRole role, const DynamicColour &colour, double opacity = 1);
// The current accent at `opacity`.
void keepAccentColour(QWidget *widget, QPalette::ColorRole role, double opacity = 1);

// The current accent for the appearance a widget is drawn in, asked for at each drawing.
ColourOf accentInk();

} // namespace vellory
