#pragma once
// What the songs screen and its song pages are handed by the shell: the loading view, sheets
// over the window, and the pieces of other screens that stand on a song page.
#include "ui/songpage/songs_screen.h"

#include <memory>

namespace vellory {

class AppModel;

// The shell's answers for the songs screen; `window` carries the sheets.
std::unique_ptr<SongsScreenHost> songsScreenHost(AppModel &model, QWidget *window);
// What a song page is handed: its memo list's asks, the summary's wording, the special pages.
SongPageHooks songPageHooks(AppModel &model);

} // namespace vellory
