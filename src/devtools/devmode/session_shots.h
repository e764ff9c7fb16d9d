#pragma once
// The screenshot run's later shots, joined at the end of its list through addShots: the
// listening pill and the first-build screens, the song stars and sheets, the app menu and
// the remove question, the main pages and the show-me sheet, the year in review and the
// style search, the Recently Deleted warning, the drop shelf and the Connections cards.
#include "devtools/devmode/dev_shots.h"

#include <optional>

namespace vellory {

struct ListenProgress;

namespace DevShots {

QList<Shot> session15Shots();
QList<Shot> session16Shots();
QList<Shot> session17Shots();
QList<Shot> session18Shots();
QList<Shot> session19Shots();
// All five, in run order.
QList<Shot> laterShots();

// The staged listening pills: N memos (1 for an empty library), as the pill shows them.
ListenProgress waitScreenProgress(int n);
ListenProgress headerPillProgress(int n);
ListenProgress headerPillDoneProgress(int n);

} // namespace DevShots

// Shows `progress` (none: idle) with nobody heard or being heard, only while the listener
// is idle; a running listen keeps what it shows.
void stageShownListening(AppModel &app, const std::optional<ListenProgress> &progress);
// A made-up first build on the building screen, `fraction` of the wall heard.
void showBuildingAt(AppModel &app, double fraction);
// Up to six made-up connections between the songs, most memos first; nothing with fewer
// than four songs.
void seedFrameConnections(AppModel &app);

} // namespace vellory
