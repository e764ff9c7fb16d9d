#pragma once

class QWidget;

namespace vellory {

// Pages that a full-window screen stands over: while `over` holds they take no pointer, are
// not read out, and open no field of their own (a rename asked on the screen in front opens
// there, not in a copy of the same name on the page beneath, which would take the keys).
void setStoodOver(QWidget *pages, bool over);
// Whether `widget` lies in pages a full-window screen stands over right now.
bool isStoodOver(const QWidget *widget);

} // namespace vellory
