#pragma once
// Three small steps the checks of a first build share: bring a fresh library from the
// greeting to the building screen, list what the app's data folder holds beyond its fixed
// names, and read the processor time the process has used. They keep nothing and write no
// lines. Main thread.
#include "selfcheck/sessions18and19/dots_checks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Waits up to 40 s for the greeting; with it up, starts the library's load as a task of its
// own (never awaited, never cancelled) and waits up to 20 s for the building screen. Gives
// whether the building screen is up at the end; false without a greeting, nothing started.
// `startLoad` starts the load (the real one unless a test gives its own).
QCoro::Task<bool> bringToFirstBuild(AppModel &app, std::function<void(AppModel &)> startLoad = {});

// The names directly in `folder`, sorted, less hidden names and the eight a build does not
// leave behind; empty when the folder cannot be read.
QStringList dataFolderNamesIn(const QString &folder);
// The same for the folder that holds sort.json.
QStringList dataFolderNames();

// The processor time is the one reading the dots checks take (processCPUSeconds()).

} // namespace vellory
