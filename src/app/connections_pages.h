#pragma once
// The Connections and Sounds pages as the main window places them: the memo rows they
// show and the window-wide hold of their first-visit intros (outside clicks through the
// page guard, Return and Escape through the event hub).
class QWidget;

namespace vellory {

class AppModel;

QWidget *makeConnectionsPage(AppModel &model);
QWidget *makeSoundsPage(AppModel &model);
// Home's card of the connection at `index` of the shown list (none past its end): no
// message, not marked new, no draw order.
QWidget *makeHomeConnectionCard(AppModel &model, int index);

} // namespace vellory
