#pragma once
// The process-wide stores and settings the model's areas read and write, handed to the app
// model whole: the areas take theirs from the model and never look them up themselves. Each
// is reached through the function that gives it, so a store is still made when first used.

namespace vellory {

class ChapterScoresStore;
class DesktopSettings;
class GiveWay;
class LockedIDs;
class SongNaming;
class SongRenames;
class YourParts;

struct AppStores
{
    DesktopSettings &(*desktop)() = nullptr;
    SongNaming &(*naming)() = nullptr;   // each song's own naming style
    SongRenames &(*renames)() = nullptr; // the names songs had before
    LockedIDs &(*lockedIDs)() = nullptr; // memos a demo waits on, kept from the Listener's eviction
    GiveWay &(*giveWay)() = nullptr;     // heavy work steps back while the user acts
    ChapterScoresStore &(*chapterScores)() = nullptr;
    YourParts &(*yourParts)() = nullptr; // the part names the user added or took out of the menus

    // The running process's own: what the app hands in, and a test that makes none of its own.
    static AppStores process();
};

} // namespace vellory
