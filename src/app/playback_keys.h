#pragma once
// The app-wide playback keys: one monitor of key presses decides from the state of the app
// model whether a key is meant for the player, the memo screen, the tick selection or the
// song page, acts, and swallows the key or hands it on unchanged. It takes the shortcut
// check too, so menu shortcuts never steal Space or the arrows. Main thread only.
#include <QSet>
#include <QUuid>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace vellory {

class AppModel;

// Process-wide switches the self-check harness may change.
bool &typingCheckOn();
bool &spaceOwnerCheckOn();
bool &keysWithoutKeyWindow();
// The window a key is read against: the key window; with none, and keysWithoutKeyWindow on,
// the main window, unless a sheet is attached to it (the key is then left alone).
QWidget *keyWindowFor(QWidget *active, QWidget *main, bool mainHasSheet);
// Ids of the memo screen's speed, pitch and varispeed sliders while they hold the focus.
QSet<QUuid> &focusedStudySliders();

// A focused control owns Space: some view announced it while the keyboard drives the app.
bool spaceBelongsToFocusedControl();

// What a key means, before any action.
enum class PlaybackKeyAction
{
    pass,
    swallow, // taken with no action (an automatic repeat of Space)
    hearSong,
    spaceOnMemoScreen,
    playSelected,
    playLoaded,
    skipBack,
    skipForward,
    chapterBack,    // taken only when it moved the playhead
    chapterForward, // taken only when it moved the playhead
    makeSnippet,
    copySelection,
    copySnippet, // taken only when it copied
    wholeMemo,
    pasteSnippet, // taken only when it pasted
    memoInfo,     // taken only when it acted
    nextGoodBit,
    nextStemMode,
    closeWhy,
    closeMemoScreen,
    clearTicks,
    backFromSongPage,
    toggleLoop,
};

// The state of the app a key is read against.
struct PlaybackKeyFacts
{
    bool tourRunning = false;
    bool onSongs = false;
    bool inputBlocked = false;
    bool mainWindowKey = false; // the key window (or the main one, when asked) is the main window
    bool sheetAttached = false;
    bool ticking = false;
    bool memoScreenUp = false;
    bool renamingMemo = false;
    bool renamingSong = false;
    bool focusIsText = false;
    bool searchFieldFocused = false;
    bool spaceOwned = false;
    bool hearingSong = false;        // a song is heard with no memo of its own loaded
    bool memoLoaded = false;
    bool otherMemoSelected = false;  // a selected memo that the player does not hold
    bool slidersFocused = false;
    bool hasSelection = false;
    bool onSongPage = false;         // the Songs tab shows a song page
    bool songSelected = false;
    bool hasGoodBits = false;
    bool hasStems = false;
    bool whyOpen = false;
    bool detailOrPicked = false;     // a side panel, selected memos or ticking
    bool chapterBehind = false;      // the loaded memo has a chapter to jump back to
    bool chapterAhead = false;       // and one to jump on to
};

// The routing of one key press (Qt key code, its modifiers, whether it is an automatic repeat).
PlaybackKeyAction routePlaybackKey(const PlaybackKeyFacts &facts, int key, Qt::KeyboardModifiers modifiers,
                                   bool repeat);
// Whether the action always takes its key (the ones that take only when they act do not).
bool playbackKeyAlwaysTakes(PlaybackKeyAction action);

PlaybackKeyFacts playbackKeyFacts(AppModel &model);
// Routes and acts; true when the key is taken.
bool handlePlaybackKey(AppModel &model, const QKeyEvent &event);
// Installs the monitor once per process; it holds the model weakly.
void installPlaybackKeys(AppModel *model);

} // namespace vellory
