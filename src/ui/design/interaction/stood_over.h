#pragma once

class QWidget;

namespace vellory {

// Pages that a full-window screen stands over: while `over` holds they take no pointer, are
// not read out, and open no field of their own (a rename asked on the screen in front opens
// there, not in a copy of the same name on the page beneath, which would take the keys).
void setStoodOver(QWidget *pages, bool over);
// Whether `widget` lies in pages a full-window screen stands over right now.
bool isStoodOver(const QWidget *widget);
// Whether a field for typing a name the models ask for may open in `view` now: only in a view
// the user sees, shown and not stood over. Pages built or drawn ahead and pages stood over
// hold the same songs, memos and snippets; a field opened there would take the keys, and as
// the field the user sees takes them back it would lose them and end the rename.
bool inSightForTyping(const QWidget *view);

} // namespace vellory
