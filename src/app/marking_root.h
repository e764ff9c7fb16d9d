#pragma once
// The marking mode's screen belongs to the developer tools, linked only into the self-check
// build; they give the maker of it before the main window opens. In the marking mode the
// main window shows that screen in place of its root view, whose launch hooks then never run.
#include <functional>

class QWidget;

namespace vellory {

class AppModel;

using MarkingRootMaker = std::function<QWidget *(AppModel *model, QWidget *parent)>;

void setMarkingRootMaker(MarkingRootMaker maker);
// The marking screen, or none when no maker was given (the plain build).
QWidget *makeMarkingRoot(AppModel *model, QWidget *parent);

} // namespace vellory
