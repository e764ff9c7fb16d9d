#pragma once
// The developer block of the View rows (devTools on, every build) and the left-press
// monitor that arms the selection timing probe.
#include <QList>

class QAction;
class QWidget;

namespace vellory {

class AppModel;

// The block's actions on `host`, in menu order, a separator first; none with devTools off.
QList<QAction *> devToolsRows(AppModel &model, QWidget *host);

// The block as the app menu shows it: a divider, then "Developer: Staging" (the rows up to
// the block's second divider) and "Developer: Window" (the rows after it), each opening its
// rows beside; the block's shortcuts are on `host`. None with devTools off.
QList<QAction *> devToolsMenuRows(AppModel &model, QWidget *host);

// Installs the left-press monitor once, when devTools is on.
void installSelectionClickMonitor();

} // namespace vellory
