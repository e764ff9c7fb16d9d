#pragma once
// The Connections and Sounds pages as the main window places them: the memo rows they
// show and the window-wide hold of their first-visit intros (outside clicks through the
// page guard, Return and Escape through the event hub).
#include "ui/connections/connection_card.h"

class QEvent;
class QObject;
class QWidget;

namespace vellory {

class AppModel;
class IntroState;

// A connection card's memo row: one compact row, with the app's own wording of times and
// dates.
MemoRowMaker connectionsMemoRow(AppModel &model);

QWidget *makeConnectionsPage(AppModel &model);
QWidget *makeSoundsPage(AppModel &model);
// Home's card of the connection at `index` of the shown list (none past its end): no
// message, not marked new, no draw order.
QWidget *makeHomeConnectionCard(AppModel &model, int index);
// The event hub's handler while an intro is up: Return, Enter and Escape close it; every other
// key aimed at the main window's page behind it is dropped. True: the event is taken.
bool introHoldsKey(QObject *watched, QEvent *event);
// The intro whose close and hold introHoldsKey follows; making a model's pages sets it.
void holdKeysBehind(IntroState &intro);

} // namespace vellory
