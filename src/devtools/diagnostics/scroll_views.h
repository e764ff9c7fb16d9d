#pragma once
// The scrolling lists of a window, for the diagnostics and the self-checks.
#include <QList>

class QAbstractScrollArea;
class QWidget;

namespace vellory {

// Every scroll area in the window's tree (the window first, then depth first, children in
// order), widest first; equal widths keep their tree order. Empty without a window.
// `shownOnly` leaves out those inside a hidden widget: the pages a stack is not showing keep
// their widgets, and a list there moves nothing the user sees.
QList<QAbstractScrollArea *> scrollViews(QWidget *window, bool shownOnly = false);
// The first of those whose content is more than 80 points taller than its visible area
// (an area without content counts as 0 high); none when none is.
QAbstractScrollArea *tallScrollView(QWidget *window, bool shownOnly = false);
// The height of an area's content: its scrolled widget, else the range its scroll bar
// covers plus the visible height; 0 without either.
int contentHeight(const QAbstractScrollArea *area);

} // namespace vellory
