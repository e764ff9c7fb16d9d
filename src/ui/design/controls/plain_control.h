#pragma once
#include <QString>
#include <functional>

class QAbstractButton;

namespace vellory {

// What the app's plain controls set up alike: help text, keyboard focus with its ring and
// Space key, the pointing hand, lighting under the pointer and the click's action.
struct PlainControl
{
    QString help;                        // the tooltip; left alone when empty
    Qt::FocusPolicy focus = Qt::TabFocus;
    double ringRadius = 0;               // the focus ring's corner radius at scale 1
    std::function<void(bool lit)> hovered; // hears the hover; no hover tracking when empty
    bool hoverOnPage = false;              // the hover also counts outside the main window
    std::function<void()> action;        // run on every click; none when empty
};

void setUpPlainControl(QAbstractButton *control, PlainControl setup);

} // namespace vellory
