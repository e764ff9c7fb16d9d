#pragma once

class QEvent;
class QObject;

namespace vellory {

class ShellModel;

// Keeps the main window's pages inert while something covers them: pointer presses,
// releases and wheel turns aimed at the main window are dropped, and a press brings
// the covering window forward instead. Installed once; later calls only renew the model.
void installPageGuard(ShellModel *model);
// The filter's rule for one event (true: drop it).
bool pageGuardDrops(const ShellModel *model, QObject *watched, QEvent *event);

} // namespace vellory
