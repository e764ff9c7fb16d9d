#pragma once
// The field rule: a mouse press outside the text field being edited ends its editing, in
// every window of the app, so a click on a page, a card or another window commits what was
// typed as leaving the field does. The press itself is never swallowed.
#include <QtGlobal>

class QEvent;
class QObject;

namespace vellory {

// How many clicks outside a field have ended its typing in this process (for the self-checks).
int &clicksEndedTyping();

// The press watch's handler: call it for every event; it acts on mouse presses only.
void endFieldEditingOnOutsideClick(QObject *watched, QEvent *event);

} // namespace vellory
