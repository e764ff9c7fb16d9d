#pragma once
// The Settings import check of session 19: the import sheet opened from Settings' Import page
// lies on the Settings window with a way back, and closing it (back, or Esc) leaves Settings
// shown on Import, scrolled where it was; opened from the main window it lies there, with no
// way back, and closes.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Writes "Settings import test: … . Holds: …", or that Settings didn't open.
QCoro::Task<bool> settingsImportTest(AppModel &app);

} // namespace vellory
