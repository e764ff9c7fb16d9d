#pragma once
// What the songs screen is handed by the shell: the loading view, the detail panel, sheets
// over the window and the resort confirmation.
#include "ui/songpage/songs_screen.h"

#include <memory>

namespace vellory {

class AppModel;

// The shell's answers for the songs screen; `window` carries the sheets.
std::unique_ptr<SongsScreenHost> songsScreenHost(AppModel &model, QWidget *window);

} // namespace vellory
