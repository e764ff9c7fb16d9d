#pragma once
// What the songs screen and its song pages are handed by the shell: the loading view, sheets
// over the window, and the pieces of other screens that stand on a song page.
#include "ui/songpage/songs_screen.h"

namespace vellory {

class AppModel;

// `window` carries the sheets.
SongsScreen::Hooks songsScreenHooks(AppModel &model, QWidget *window);

} // namespace vellory
