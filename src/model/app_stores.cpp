/*
 * Fills the table of process-wide stores with the addresses of their shared functions. None is
 * called here, so building the table makes no store.
 */
#include "model/app_stores.h"

#include "analysis/listening/locked_ids.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/give_way.h"
#include "platform/desktop_settings.h"
#include "songs/song_naming.h"
#include "model/your_parts.h"
#include "songs/song_renames.h"

namespace vellory {

AppStores AppStores::process()
{
    // A pointer not set below stays null, so a field added to the struct needs its line here too.
    AppStores stores;
    stores.desktop = &DesktopSettings::shared;
    stores.naming = &SongNaming::shared;
    stores.renames = &SongRenames::shared;
    stores.lockedIDs = &LockedIDs::shared;
    stores.giveWay = &GiveWay::shared;
    stores.chapterScores = &ChapterScoresStore::shared;
    stores.yourParts = &YourParts::shared;
    return stores;
}

} // namespace vellory
