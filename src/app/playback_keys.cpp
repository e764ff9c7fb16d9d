/*
 * Turns key presses into playback, memo and song page actions. The event hub filter meets a key
 * first as a shortcut ask and then as a press; each time playbackKeyFacts() takes a fresh snapshot
 * of the model and windows, and routePlaybackKey() picks an action from that snapshot alone. The
 * ask only claims keys whose action is sure to be taken, and handlePlaybackKey() carries the
 * action out on the press. Its unchecked dereferences rest on conditions tested in routing, so the
 * two have to change together.
 */
#include "app/playback_keys.h"

#include "model/listening/listening_model.h"
#include "model/playing/playing_model.h"
#include "app/event_hub.h"
#include "app/menu_bar_state.h"
#include "app/page_guard.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/windows/windows_model.h"
#include "platform/assert_main_thread.h"
#include "study/hear_session.h"
#include "playback/player.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/memo/study_slider.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/interaction/space_owner.h"
#include "model/tour/tour_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>
#include <limits>

namespace vellory {

// Hands out the switch itself by reference, so a caller can set it. While it is false, focusIsText
// stays false and keys are routed even from a text field.
bool &typingCheckOn()
{
    static bool on = true;
    return on;
}

bool &spaceOwnerCheckOn()
{
    static bool on = true;
    return on;
}

bool &keysWithoutKeyWindow()
{
    static bool on = false;
    return on;
}

// An active window wins, whichever it is. With none, main stands in only when
// keysWithoutKeyWindow() is on and no sheet is up.
QWidget *keyWindowFor(QWidget *active, QWidget *main, bool mainHasSheet)
{
    if (active)
        return active;
    if (!keysWithoutKeyWindow() || mainHasSheet)
        return nullptr;
    return main;
}

// The memo screen's sliders keep the one set as they gain and lose the keyboard focus.
QSet<QUuid> &focusedStudySliders() { return focusedSliderIDs(); }

bool spaceBelongsToFocusedControl()
{
    return spaceOwnerCheckOn() && !spaceOwners().isEmpty() && InputMode::shared().keyboard();
}

namespace {

// Other flags are masked off before comparing. Qt sets KeypadModifier on arrow keys on macOS, for
// instance, and a plain arrow must still count as unmodified.
constexpr Qt::KeyboardModifiers kPlaybackModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The first match wins, so a control that owns Space comes before playback. While a song is heard
// or the memo screen is up, a held Space is swallowed: repeats neither act again nor travel on to
// the page.
PlaybackKeyAction playbackSpaceAction(const PlaybackKeyFacts &f, bool repeat)
{
    if (f.spaceOwned)
        return PlaybackKeyAction::pass;
    if (f.hearingSong)
        return repeat ? PlaybackKeyAction::swallow : PlaybackKeyAction::hearSong;
    if (f.memoScreenUp && f.memoLoaded)
        return repeat ? PlaybackKeyAction::swallow : PlaybackKeyAction::spaceOnMemoScreen;
    // With memo A in the player and memo B selected in the list, Space starts B; once B is current
    // this no longer matches and Space goes to the loaded memo.
    if (!f.memoScreenUp && f.otherMemoSelected)
        return PlaybackKeyAction::playSelected;
    if (f.memoLoaded)
        return PlaybackKeyAction::playLoaded;
    return PlaybackKeyAction::pass;
}

// Closes one layer per press, from the inside out: the open why on the memo screen, the memo
// screen, ticks or detail, then the song page. A page whose song is being renamed stays.
PlaybackKeyAction playbackEscapeAction(const PlaybackKeyFacts &f, Qt::KeyboardModifiers mods)
{
    if (mods != Qt::NoModifier)
        return PlaybackKeyAction::pass;
    if (f.memoScreenUp)
        return f.whyOpen ? PlaybackKeyAction::closeWhy : PlaybackKeyAction::closeMemoScreen;
    if (f.detailOrPicked)
        return PlaybackKeyAction::clearTicks;
    if (f.onSongPage && !f.renamingSong)
        return PlaybackKeyAction::backFromSongPage;
    return PlaybackKeyAction::pass;
}

} // namespace

// Works from its arguments only and changes nothing, so it can be asked on the shortcut ask and
// again on the press without side effects.
PlaybackKeyAction routePlaybackKey(const PlaybackKeyFacts &f, int key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    using A = PlaybackKeyAction;
    const Qt::KeyboardModifiers mods = modifiers & kPlaybackModifiers;
    if (f.tourRunning && key == Qt::Key_Escape)
        return A::pass;
    if (!f.onSongs || f.inputBlocked || !f.mainWindowKey || f.sheetAttached)
        return A::pass;
    // Escape ends ticking even from the search field.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && f.ticking && !f.memoScreenUp && !f.renamingMemo
        && !f.renamingSong && (!f.focusIsText || f.searchFieldFocused))
        return A::clearTicks;
    // Past the Escape case above, a text field keeps its keys; otherwise typing a g there would
    // jump playback.
    if (f.focusIsText)
        return A::pass;
    const bool none = mods == Qt::NoModifier;
    const bool ctrlOnly = mods == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Space:
        return none ? playbackSpaceAction(f, repeat) : A::pass;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (none) {
            // A focused study slider keeps the plain arrows, and without a loaded memo there is
            // nothing to skip in.
            if (f.slidersFocused || !f.memoLoaded)
                return A::pass;
            return key == Qt::Key_Left ? A::skipBack : A::skipForward;
        }
        if (mods != Qt::AltModifier || f.slidersFocused)
            return A::pass;
        if (key == Qt::Key_Right)
            return f.chapterAhead ? A::chapterForward : A::pass;
        if (f.chapterBehind)
            return A::chapterBack;
        // Alt+Left is this desktop's back key: with no chapter to go back to, a song's page (or a
        // demo's, on its song's) steps back as its back button and Escape do.
        return f.onSongPage && !f.memoScreenUp && !f.renamingSong ? A::backFromSongPage : A::pass;
    case Qt::Key_S:
        // The handler dereferences both the loaded memo and the selection, so neither test can be
        // dropped here.
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return f.memoScreenUp && f.memoLoaded && f.hasSelection ? A::makeSnippet : A::pass;
        return A::pass;
    case Qt::Key_C:
        if (!ctrlOnly)
            return A::pass;
        if (f.memoScreenUp && f.memoLoaded && f.hasSelection)
            return A::copySelection;
        if (f.memoScreenUp)
            return A::pass;
        return f.onSongPage && f.songSelected ? A::copySnippet : A::pass;
    case Qt::Key_0: return ctrlOnly && f.memoScreenUp ? A::wholeMemo : A::pass;
    case Qt::Key_V:
        // Pasting needs a selected song because the handler dereferences its ID. Plain V is a
        // separate action and needs stems instead.
        if (ctrlOnly)
            return !f.memoScreenUp && f.onSongPage && f.songSelected ? A::pasteSnippet : A::pass;
        if (none)
            return f.memoLoaded && f.hasStems ? A::nextStemMode : A::pass;
        return A::pass;
    case Qt::Key_G: return none && f.memoLoaded && f.hasGoodBits ? A::nextGoodBit : A::pass;
    case Qt::Key_I: return ctrlOnly ? A::memoInfo : A::pass;
    case Qt::Key_Escape: return playbackEscapeAction(f, mods);
    case Qt::Key_L: return none && f.memoScreenUp && f.memoLoaded ? A::toggleLoop : A::pass;
    default: return A::pass;
    }
}

// The actions answered with false are those whose handler may still decline the press by returning
// false; their shortcut ask is left alone. A new action that can decline belongs in this list, or
// its key would be claimed and then do nothing.
bool playbackKeyAlwaysTakes(PlaybackKeyAction action)
{
    switch (action) {
    case PlaybackKeyAction::pass:
    case PlaybackKeyAction::chapterBack:
    case PlaybackKeyAction::chapterForward:
    case PlaybackKeyAction::copySnippet:
    case PlaybackKeyAction::pasteSnippet:
    case PlaybackKeyAction::memoInfo: return false;
    default: return true;
    }
}

namespace {

QWidget *playbackKeyWindow(AppModel &model)
{
    QWidget *main = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName().contains(QLatin1String("main"))) {
            main = top;
            break;
        }
    // Counts sheets attached to the window as well as the app's own; either one stops
    // keyWindowFor() from falling back to main.
    const bool sheet = model.navigation().sheetAttached() || model.windows().sheetUp();
    // An open popover (a panel hanging from a button) has the keys: they are not the page's.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->property("vellory.popover").toBool())
        return popup;
    return keyWindowFor(QApplication::activeWindow(), main, sheet);
}

bool playbackFocusIsText()
{
    QWidget *focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
}

// Knows the field by its placeholder text, so a change to that text has to be made here too, or
// Escape in the field stops ending ticking.
bool playbackSearchFieldFocused()
{
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return line && line->placeholderText() == QLatin1String("Search memos");
}

// The memo the player holds outside a song being heard.
std::optional<Memo> playbackOwnLoadedMemo(AppModel &model)
{
    // While a song is heard memoLoaded is therefore false, and the keys that need a loaded memo,
    // such as the plain arrows, G and L, pass.
    if (model.playing().isHearing())
        return std::nullopt;
    return model.playing().playingMemo();
}

std::optional<Memo> playbackFirstSelectedMemo(AppModel &model)
{
    const QSet<QString> &selected = model.songs().selectedMemoIDs();
    if (selected.isEmpty())
        return std::nullopt;
    // Walks the memo list rather than the set, since a QSet has no fixed order; with several
    // selected, the earliest in the list is taken.
    for (const Memo &memo : model.songs().allMemos())
        if (selected.contains(memo.id))
            return memo;
    return std::nullopt;
}

// Null when the model's player is not an OwnedPlayer; playbackSkip() then seeks through the seam,
// and the stem key changes nothing.
Player *playbackMemoPlayer(AppModel &model)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&model.player());
    return owned ? &owned->real() : nullptr;
}

void playbackSkip(AppModel &model, const Memo &memo, double by)
{
    if (Player *player = playbackMemoPlayer(model)) {
        player->skip(by, memo.duration);
        return;
    }
    PlayerSeam &player = model.player();
    // Keeps the target between zero and half a second before the end. In a 60 second memo, +5 from
    // 58 gives 63 and lands on 59.5, and -5 from 3 lands on 0. Without a duration there is no
    // upper limit, and a memo shorter than half a second gives 0.
    const double upper = memo.duration ? std::max(*memo.duration - 0.5, 0.0) : std::numeric_limits<double>::max();
    player.seek(std::min(upper, std::max(player.currentTime() + by, 0.0)));
}

bool playbackCopyPickedSnippet(AppModel &model)
{
    const auto song = model.songs().selectedSongID();
    const auto picked = model.study().study().pickedSnippet();
    if (!song || !picked)
        return false;
    // A picked snippet counts only while it is on the selected song's shelf; otherwise nothing is
    // copied and the press is left unhandled.
    const QList<Snippet> shelf = model.study().snippetsForSong(*song);
    if (std::none_of(shelf.begin(), shelf.end(), [&](const Snippet &s) { return s.id == *picked; }))
        return false;
    const std::optional<Snippet> snippet = model.study().marks().snippet(*picked);
    if (!snippet)
        return false;
    const auto memo = model.songs().memos().constFind(snippet->memoID);
    if (memo == model.songs().memos().constEnd())
        return false;
    model.study().copyStretch(*memo, snippet, snippet->start, snippet->end);
    return true;
}

} // namespace

// Runs for the ask and again for the press, so anything added here should only read state.
PlaybackKeyFacts playbackKeyFacts(AppModel &model)
{
    PlaybackKeyFacts f;
    // Without it Escape ends the tour only while the tour's own key handler happens to come first.
    f.tourRunning = model.tour().running();
    f.onSongs = model.screen() == Screen::songs;
    f.inputBlocked = inputBlocked(model);
    QWidget *window = playbackKeyWindow(model);
    f.mainWindowKey = window && window->objectName().contains(QLatin1String("main"));
    f.sheetAttached = model.navigation().sheetAttached() || model.windows().sheetUp();
    f.ticking = model.memoListArea().ticking();
    const std::optional<Memo> loaded = playbackOwnLoadedMemo(model);
    f.memoLoaded = loaded.has_value();
    f.memoScreenUp = model.showingBigPlayer();
    f.renamingMemo = model.songs().renamingMemoID().has_value();
    f.renamingSong = model.songs().renamingSongID().has_value();
    f.focusIsText = typingCheckOn() && (playbackFocusIsText() || isTypingInTextField());
    f.searchFieldFocused = playbackSearchFieldFocused();
    f.spaceOwned = spaceBelongsToFocusedControl();
    HearSession *session = model.playing().isHearing() ? model.playing().hearSession() : nullptr;
    f.hearingSong = session && session->songID().has_value();
    // Compares only the first selected memo with the player's current one.
    if (const auto selected = playbackFirstSelectedMemo(model))
        f.otherMemoSelected = model.player().currentID() != selected->id;
    f.slidersFocused = !focusedStudySliders().isEmpty();
    const MemoStudy &study = model.study().study();
    f.hasSelection = study.selection().has_value();
    f.onSongPage = model.tab() == AppTab::songs && model.showingSongPage();
    f.songSelected = model.songs().selectedSongID().has_value();
    f.hasGoodBits = loaded && !model.goodBitsModel().goodBits(*loaded).empty();
    f.hasStems = loaded && model.listening().hasStems(loaded->id);
    f.whyOpen = study.whyOpen().has_value();
    f.detailOrPicked = model.detail().has_value() || !model.songs().selectedMemoIDs().isEmpty() || model.memoListArea().ticking();
    // Jump targets are looked up only for a loaded memo. With none behind, Alt+Left can go back
    // from the song page instead.
    if (loaded) {
        f.chapterBehind = model.playing().chapterJumpTarget(false).has_value();
        f.chapterAhead = model.playing().chapterJumpTarget(true).has_value();
    }
    return f;
}

bool handlePlaybackKey(AppModel &model, const QKeyEvent &event)
{
    assertMainThread();
    using A = PlaybackKeyAction;
    const PlaybackKeyFacts facts = playbackKeyFacts(model);
    const A action = routePlaybackKey(facts, event.key(), event.modifiers(), event.isAutoRepeat());
    // The facts hold flags, not the memo, so it is fetched again. Actions that dereference it are
    // routed only when memoLoaded was true.
    const std::optional<Memo> loaded = playbackOwnLoadedMemo(model);
    MemoStudy &study = model.study().study();
    switch (action) {
    case A::pass: return false;
    case A::swallow: return true;
    case A::hearSong:
        if (HearSession *session = model.playing().hearSession(); session && session->songID())
            model.playing().hearAsSong(*session->songID());
        return true;
    case A::spaceOnMemoScreen: model.study().spaceOnMemoScreen(true); return true;
    case A::playSelected:
        if (const auto memo = playbackFirstSelectedMemo(model))
            model.playing().play(*memo);
        // The press is used up even if no selected memo was found.
        return true;
    case A::playLoaded: model.playing().play(*loaded); return true;
    case A::skipBack: playbackSkip(model, *loaded, -5); return true;
    case A::skipForward: playbackSkip(model, *loaded, 5); return true;
    case A::chapterBack: return model.playing().jumpChapter(false);
    case A::chapterForward: return model.playing().jumpChapter(true);
    case A::makeSnippet:
        model.study().makeSnippet(*loaded, study.selection()->lower, study.selection()->upper, std::nullopt);
        return true;
    case A::copySelection:
        model.study().copyStretch(*loaded, std::nullopt, study.selection()->lower, study.selection()->upper);
        return true;
    case A::copySnippet: return playbackCopyPickedSnippet(model);
    case A::wholeMemo:
        study.setWindow(0, study.duration());
        model.study().hints().noteZoomed();
        return true;
    case A::pasteSnippet: return model.study().pasteSnippet(*model.songs().selectedSongID());
    case A::memoInfo: return model.study().showMemoDetails();
    case A::nextGoodBit: {
        const std::vector<GoodBit> bits = model.goodBitsModel().goodBits(*loaded);
        const double now = model.player().currentTime();
        // Goes to the first bit starting more than half a second ahead, else back to the first
        // one. With bits at 10, 25 and 40, a press at 24.8 looks past 25.3 and goes to 40; at 45
        // it wraps to 10. The margin keeps a seek that lands slightly short from choosing the same
        // bit again. front() is valid because hasGoodBits required a non-empty list.
        double target = bits.front().start;
        for (const GoodBit &bit : bits)
            if (bit.start > now + 0.5) {
                target = bit.start;
                break;
            }
        model.player().seek(target);
        return true;
    }
    case A::nextStemMode:
        if (Player *player = playbackMemoPlayer(model)) {
            // Cycles normal, voice, music and back to normal.
            const StemMode next = player->mode() == StemMode::normal  ? StemMode::voice
                                  : player->mode() == StemMode::voice ? StemMode::music
                                                                      : StemMode::normal;
            player->setMode(next);
        }
        return true;
    case A::closeWhy: study.setWhyOpen(std::nullopt); return true;
    case A::closeMemoScreen: model.navigation().closeMemoScreen(); return true;
    case A::clearTicks:
        // Both are cleared because detailOrPicked is true for either; a detail left set would
        // bring the next Escape here again instead of leaving the song page.
        model.memoListArea().clearTicks();
        model.setDetail(std::nullopt);
        return true;
    case A::backFromSongPage: model.backFromSongPage(); return true;
    case A::toggleLoop: model.study().toggleLoop(); return true;
    }
    return false;
}

void installPlaybackKeys(AppModel *model)
{
    assertMainThread();
    // Static so that the captureless filter can reach it. A later call swaps the model, and once
    // the model is destroyed the pointer reads null and keys pass.
    static QPointer<AppModel> keysModel;
    keysModel = model;
    EventHub::shared().install(QStringLiteral("playbackKeys"), [](QObject *watched, QEvent *event) {
        // Qt delivers a key to the QWindow and then to a widget; taking only the widget's delivery
        // keeps one press from acting twice.
        if (!keysModel || !watched->isWidgetType())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // A key this monitor takes for sure is not a shortcut: its press comes here next.
            auto *key = static_cast<QKeyEvent *>(event);
            const PlaybackKeyAction action =
                routePlaybackKey(playbackKeyFacts(*keysModel), key->key(), key->modifiers(), key->isAutoRepeat());
            if (playbackKeyAlwaysTakes(action)) {
                // Accepting the ask makes Qt send an ordinary KeyPress instead of running a
                // shortcut; nothing is played or changed until that press.
                event->accept();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        return handlePlaybackKey(*keysModel, *static_cast<QKeyEvent *>(event));
    });
}

} // namespace vellory
