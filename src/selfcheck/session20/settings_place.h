#pragma once
// Where Settings opens: over the main window in three places on its screen, opened, moved,
// asked for again while showing, left elsewhere and closed; one result line for the run.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Where the app cannot place its own windows (a Wayland session), the reason the check is
// skipped; empty where it can.
QString settingsPlaceNotHere(const QString &platformName);

// Reports its own verdict (or its skip) under the claim; gives the verdict.
QCoro::Task<bool> session20SettingsPlaceTest(AppModel &model);

} // namespace vellory
