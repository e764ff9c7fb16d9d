/*
 * Drives the app with made-up key presses while a memo plays, then reads the player and the models
 * back to judge where the keys went. session24SpaceTest picks a song and a long memo, then runs
 * its steps in a fixed order through typeWhilePlaying and renameRowWhilePlaying, and the note
 * functions turn the readings into a sentence and a verdict. The steps share one player, one
 * keyboard focus and one undo history, so a step cleans up before the next begins. Two global
 * switches, typingCheckOn() and spaceOwnerCheckOn(), are turned off for a single step and straight
 * back on.
 */
#include "selfcheck/session24/space_check.h"
#include "model/notes/notes_model.h"

#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/navigation/navigation_model.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/windows.h"
#include "songs/songs_model.h"
#include "ui/songs/song_card.h"
#include "model/memolist/memo_list_model.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

constexpr quint16 kSpaceKeyCode = 49;
// One key code serves for all the letters: the character itself travels in the text given to
// pressKey, so only Space needs its own code while typing.
constexpr quint16 kLetterKeyCode = 0;
constexpr quint16 kLeftKeyCode = 123;
constexpr quint16 kRightKeyCode = 124;
constexpr quint16 kReturnKeyCode = 36;
constexpr quint16 kEscapeKeyCode = 53;
constexpr quint16 kTabKeyCode = 48;
// Tabs in one round before it gives up on reaching a song card.
constexpr int kMostTabsToACard = 40;

QString spaceTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives null when the focus is nowhere or on something that isn't a text box, which lets callers
// poll it to learn when an in-place editor has opened.
QWidget *focusedTextBox()
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// A null box is allowed: qobject_cast of null gives null, so the result is an empty string and the
// comparison with the typed text fails instead of crashing.
QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        return plain->toPlainText();
    return QString();
}

// Typing replaces a selection, so after this the box should end up holding just the typed text,
// whatever name stood there before. A null box is left alone.
void selectAllIn(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(box))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->selectAll();
}

bool isTextView(QWidget *box) { return qobject_cast<QTextEdit *>(box) || qobject_cast<QPlainTextEdit *>(box); }

// Focus given to the box, as the window taking it as first responder.
bool focusBox(QWidget *box)
{
    if (!box)
        return false;
    box->setFocus(Qt::OtherFocusReason);
    // setFocus may not take effect, for example while the window isn't active, so the outcome is
    // read back rather than assumed. Callers type only when this is true.
    return box->hasFocus() || QApplication::focusWidget() == box;
}

// Ends the typing part of a step: the box loses the focus first, then the window takes it, so
// later keys don't land in a box that is finished with. A null window only skips the second half.
void dropTextFocus(QWidget *window)
{
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    if (window)
        window->setFocus(Qt::OtherFocusReason);
}

struct Typed
{
    // Starts true and is and-ed after each key, so a single stop leaves it false even if a later
    // key starts the memo again.
    bool playedOn = true;
    // In seconds and without a sign, so a jump back counts like a jump forward. It includes
    // ordinary playing, about 0.04 s a key.
    double biggestJump = 0;
};

// Presses one key per character and compares the player before and after it. The text is held by
// reference across the pauses, so a caller must await the task in the same expression that makes
// the string.
QCoro::Task<Typed> typeWhilePlaying(const QString &text, AppModel &app, bool throughQueue, QWidget *window)
{
    Typed typed;
    PlayerSeam &player = app.player();
    for (const QChar c : text) {
        const double before = player.currentTime();
        pressKey(c == QLatin1Char(' ') ? kSpaceKeyCode : kLetterKeyCode, QString(c), throughQueue, window);
        co_await pause(40);
        typed.playedOn = typed.playedOn && player.playing();
        // With the memo at 10.00 s before the key and 10.05 s after the pause, this sees 0.05; a
        // seek of 5 s in between would show as about 5.
        typed.biggestJump = std::max(typed.biggestJump, std::abs(player.currentTime() - before));
    }
    co_return typed;
}

// Unloading first means that playing() can't be true because of an earlier memo. The outcome of
// the wait isn't returned: if the memo doesn't start, the typing that follows reports playedOn as
// false.
QCoro::Task<> playAndWait(const Memo &memo, AppModel &app)
{
    app.player().unload();
    app.playing().play(memo);
    co_await waitUntil(3, [&app] { return app.player().playing(); });
}

// Opens the row's in-place editor through the model, types into whichever text box then has the
// focus, and finishes with Left, Right and Return. It leaves a saved rename in the undo history,
// which the caller has to take back.
QCoro::Task<RowRenameResult> renameRowWhilePlaying(const Memo &memo, const QString &text, AppModel &app,
                                                   bool throughQueue, QWidget *window)
{
    SongsModel &songs = app.songs();
    PlayerSeam &player = app.player();
    player.unload();
    songs.setSelectedMemoIDs({memo.id});
    app.playing().play(memo);
    // The ID is tested too, so the typing starts only over the memo whose row is being renamed.
    co_await waitUntil(3, [&] { return player.playing() && player.currentID() == memo.id; });
    songs.setRenamingMemoID(memo.id);
    co_await waitUntil(3, [] { return focusedTextBox() != nullptr; });
    co_await pause(150);
    selectAllIn(focusedTextBox());
    co_await pause(80);
    RowRenameResult result;
    const Typed typed = co_await typeWhilePlaying(text, app, throughQueue, window);
    result.playedOn = typed.playedOn;
    result.biggestJump = typed.biggestJump;
    const double before = player.currentTime();
    pressKey(kLeftKeyCode, QString(), throughQueue, window);
    co_await pause(60);
    pressKey(kRightKeyCode, QString(), throughQueue, window);
    co_await pause(60);
    result.arrowsMoved = std::abs(player.currentTime() - before);
    // Read before Return, because Return ends the rename and the box loses its place as the
    // focused one.
    result.fieldText = textOf(focusedTextBox());
    pressKey(kReturnKeyCode, QStringLiteral("\r"), throughQueue, window);
    co_await waitUntil(2, [&songs] { return !songs.renamingMemoID().has_value(); });
    co_await pause(150);
    // A memo that has gone gives an empty name, which can't match the typed text, so the note
    // fails.
    result.savedName = songs.memos().contains(memo.id) ? songs.memos().value(memo.id).title : QString();
    co_return result;
}

QString spaceQuoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

// The caller reads playingNow after the rename is over, so it also covers the Return key, which
// rename.playedOn does not.
SpaceNote spaceRowNote(const RowRenameResult &rename, bool playingNow)
{
    const QString typed = QStringLiteral("Verse two idea");
    // The sentence shows the larger of the two figures, while the verdict tests both. Jumps of
    // 0.05 and 0.13 s read as "0.1 s at most".
    const double most = std::max(rename.biggestJump, rename.arrowsMoved);
    const QString text = QStringLiteral("renaming a row while a memo plays, typed ") + spaceQuoted(typed) +
                         QStringLiteral(": the field read ") + spaceQuoted(rename.fieldText) +
                         QStringLiteral(", the memo played on through every key (") + spaceTrueFalse(rename.playedOn) +
                         QStringLiteral("), playback never jumped (") + QString::asprintf("%.1f", most) +
                         QStringLiteral(" s at most, Left and Right included), and Return saved it as ") +
                         spaceQuoted(rename.savedName);
    // The 2 s limit leaves wide room for ordinary playing, which moves about 0.04 s during a typed
    // key and 0.12 s over the two arrow pauses.
    return {text, rename.fieldText == typed && rename.playedOn && rename.biggestJump < 2.0 && rename.arrowsMoved < 2.0 &&
                      rename.savedName == typed && playingNow};
}

SpaceNote spaceNotesNote(const QString &notes, bool playedOn)
{
    // "a note here" is 11 characters long, so right(11) shows just that part. Notes that already
    // held text still pass, since only the ending is compared.
    return {QStringLiteral("a memo's notes: ") + spaceQuoted(notes.right(11)) + QStringLiteral(" typed, the memo played on (") +
                spaceTrueFalse(playedOn) + QStringLiteral(")"),
            notes.endsWith(QLatin1String("a note here")) && playedOn};
}

// The verdict is turned round here: one sign of the spaces going astray is enough, either a field
// that reads differently or a memo that stopped.
SpaceNote spaceOldWayNote(const RowRenameResult &rename)
{
    return {QStringLiteral("the old way (the fix switched off): the field read ") + spaceQuoted(rename.fieldText) +
                QStringLiteral(" and the memo played on: ") + spaceTrueFalse(rename.playedOn) +
                QStringLiteral(". The spaces went to the player, not the name"),
            rename.fieldText != QLatin1String("Verse two idea") || !rename.playedOn};
}

QString tabFocusNote(bool allControls)
{
    return allControls ? QStringLiteral("Tab focus is on")
                       : QStringLiteral("Tab focus is off on this computer, so Tab can't reach plain buttons or "
                                        "switches: a focused button wasn't pressed here (the same code hands Space to "
                                        "it)");
}

QCoro::Task<bool> session24SpaceTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    PlayerSeam &player = app.player();
    NavigationModel &navigation = app.navigation();
    // A QPointer, because the window could be destroyed during one of the many waits; the pointer
    // then turns null instead of dangling.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    // Every end from here, the early ones too, leaves the window at the normal level.
    struct NormalLevelAtEnd
    {
        // Holds its own guarded pointer, and the destructor runs at whichever co_return ends the
        // coroutine, so a new early exit needs no cleanup line for the window level.
        QPointer<QWidget> window;
        ~NormalLevelAtEnd() { windowLevelNormal(window); }
    } const normalAtEnd{window};

    // Stays false when devSpaceBehind is on or the window couldn't be brought forward. It picks
    // the route for the typed keys and decides whether the song card part runs.
    bool throughQueue = false;
    if (!selfCheckSwitchOn(QStringLiteral("devSpaceBehind")))
        throughQueue = co_await bringToFront(window);
    checks.add(throughQueue ? QStringLiteral("in front: keys through the app's queue")
                            : QStringLiteral("behind other windows: keys handed straight to the window"));
    resizeMainWindow(1280, 820);
    app.navigation().setShowingWhatHappened(false);

    // Takes the song with the highest count and leaves out the loose ideas. Only a larger count
    // replaces the choice, so counts of 3, 5 and 5 give the second song.
    std::optional<SongsModel::SidebarItem> song;
    for (const SongsModel::SidebarItem &item : songs.sidebarItems())
        if (item.id != SongsModel::looseIdeasID() && (!song || item.count > song->count))
            song = item;
    // The longest memo gives the typing the most room before playback could end by itself: "My new
    // name" alone takes 11 pauses of 40 ms. A missing duration counts as 0, yet a lone memo
    // without one is still chosen.
    std::optional<Memo> longest;
    for (const Memo &memo : songs.allMemos())
        if (!longest || memo.duration.value_or(0) > longest->duration.value_or(0))
            longest = memo;
    if (!song || !longest)
        co_return false;
    const QUuid songID = song->id;
    app.openSong(songID, true);
    co_await pause(900);
    const QList<Memo> songMemos = songs.memosOfSong(songID);
    if (songMemos.size() < 2)
        co_return false;
    // Copies made before anything is renamed; their titles are what the later steps compare with
    // after an undo.
    const Memo firstMemo = songMemos.at(0);
    const Memo secondMemo = songMemos.at(1);
    const QString typedName = QStringLiteral("Verse two idea");

    // The row rename with the typing check on, then its undo.
    const RowRenameResult rename = co_await renameRowWhilePlaying(firstMemo, typedName, app, throughQueue, window);
    const SpaceNote one = spaceRowNote(rename, player.playing());
    checks.note(one.text, one.holds);
    songs.undo();
    const bool firstBack = songs.memos().contains(firstMemo.id);
    const QString firstNow = firstBack ? songs.memos().value(firstMemo.id).title : QString();
    // The title must equal the one copied at the start, so this checks the undo as well as tidying
    // up after the rename.
    checks.note(QStringLiteral("(Undo puts its name back: ") + firstNow + QStringLiteral(")"),
                firstBack && firstNow == firstMemo.title);

    // The song's name, typed and left with Escape.
    co_await playAndWait(*longest, app);
    const QString nameBefore = songs.songName(songID);
    songs.setRenamingSongID(songID);
    co_await waitUntil(3, [] { return focusedTextBox() != nullptr; });
    co_await pause(150);
    selectAllIn(focusedTextBox());
    const Typed songTyped = co_await typeWhilePlaying(QStringLiteral("My new name"), app, throughQueue, window);
    const QString songBox = textOf(focusedTextBox());
    pressKey(kEscapeKeyCode, QStringLiteral("\x1b"), throughQueue, window);
    co_await waitUntil(2, [&songs] { return !songs.renamingSongID().has_value(); });
    // Three things must hold: the box took the whole text, the memo kept playing, and Escape left
    // the stored name equal to nameBefore.
    checks.note(QStringLiteral("a song's name: ") + spaceQuoted(songBox) + QStringLiteral(" typed, the memo played on (") +
                    spaceTrueFalse(songTyped.playedOn) + QStringLiteral("); Escape left the name as it was"),
                songBox == QLatin1String("My new name") && songTyped.playedOn && songs.songName(songID) == nameBefore);

    // The memo search box on All.
    navigation.showTab(AppTab::all);
    co_await pause(900);
    co_await playAndWait(*longest, app);
    QList<QWidget *> boxes;
    editableTextInputs(window, boxes);
    // The first text box found on All is taken to be the search box. The verdict reads the search
    // from the model, so typing that landed elsewhere would fail.
    if (!boxes.isEmpty() && focusBox(boxes.first())) {
        co_await pause(200);
        const Typed searchTyped = co_await typeWhilePlaying(QStringLiteral("one two"), app, throughQueue, window);
        checks.note(QStringLiteral("the search box: ") + spaceQuoted(app.memoListArea().search()) +
                        QStringLiteral(" typed, the memo played on (") + spaceTrueFalse(searchTyped.playedOn) +
                        QStringLiteral(")"),
                    searchTyped.playedOn && app.memoListArea().search() == QLatin1String("one two"));
        // Cleared through the model, so that the list isn't left filtered for the steps that
        // follow.
        app.memoListArea().setSearch(QString());
    } else {
        // A box that can't be found or focused is recorded as a failure, so a changed page can't
        // make this step pass by skipping it.
        checks.note(QStringLiteral("the search box could be typed into"), false);
    }
    dropTextFocus(window);
    app.openSong(songID, true);
    co_await pause(700);

    // The second memo's notes in the side panel.
    co_await playAndWait(*longest, app);
    const QString notesBefore = app.notes().memoNotes(secondMemo.id);
    app.setDetail(Detail::memo(secondMemo.id));
    co_await pause(900);
    // The pointers gathered on All are plain ones and their widgets may be gone by now, so they
    // are dropped before the window is searched again.
    boxes.clear();
    editableTextInputs(window, boxes);
    QWidget *notesBox = nullptr;
    // There is no break, so the last multi-line box wins. If there is none, the last text box of
    // whatever kind is used.
    for (QWidget *box : std::as_const(boxes))
        if (isTextView(box))
            notesBox = box;
    if (!notesBox && !boxes.isEmpty())
        notesBox = boxes.last();
    if (notesBox && focusBox(notesBox)) {
        co_await pause(200);
        const Typed notesTyped = co_await typeWhilePlaying(QStringLiteral("a note here"), app, throughQueue, window);
        co_await pause(200);
        const SpaceNote five = spaceNotesNote(app.notes().memoNotes(secondMemo.id), notesTyped.playedOn);
        checks.note(five.text, five.holds);
        app.notes().setMemoNotes(notesBefore, secondMemo.id);
    } else {
        checks.note(QStringLiteral("the notes box could be typed into (") + QString::number(boxes.size()) +
                        QStringLiteral(" text boxes in the window)"),
                    false);
    }
    dropTextFocus(window);
    app.setDetail(std::nullopt);
    co_await pause(400);

    // The row rename the old way: the spaces reach the player.
    typingCheckOn() = false;
    const RowRenameResult oldWay = co_await renameRowWhilePlaying(secondMemo, typedName, app, throughQueue, window);
    typingCheckOn() = true;
    const SpaceNote six = spaceOldWayNote(oldWay);
    checks.note(six.text, six.holds);
    // With the switch off the rename may have saved nothing. Undoing only when the title really
    // differs keeps an earlier step in the history from being taken back instead.
    if (!songs.memos().contains(secondMemo.id) || songs.memos().value(secondMemo.id).title != secondMemo.title)
        songs.undo();
    player.unload();

    // Stops here with a plain remark rather than a failure, since the card part depends on keys
    // that travel through the app's queue.
    if (!throughQueue) {
        checks.add(QStringLiteral("Space on a focused song card (S7-5) needs the front: not run here"));
        navigation.showTab(AppTab::home);
        co_return checks.report(QStringLiteral("Space test"));
    }

    // A song card takes Space once Tab has reached it.
    app.memoListArea().clearTicks();
    app.setDetail(std::nullopt);
    app.backFromSongPage();
    navigation.showTab(AppTab::songs);
    co_await pause(900);
    // Tab focus here may reach every control (the top bar's buttons come first): each round
    // Tabs on until a song card holds the focus, so Space presses no other control on the way.
    std::optional<QString> cardTake;
    // A round that ends on a card but loads nothing isn't the end: the next round's first Tab
    // moves on from that card. The limit is 6 rounds of 40 Tabs, 240 in all.
    for (int round = 1; round <= 6 && !cardTake; ++round) {
        bool onCard = false;
        for (int tab = 0; tab < kMostTabsToACard && !onCard; ++tab) {
            postKeyPress(kTabKeyCode, QStringLiteral("\t"), window);
            co_await pause(tab == 0 ? 250 : 80);
            onCard = qobject_cast<SongCard *>(QApplication::focusWidget()) != nullptr;
        }
        if (!onCard)
            continue;
        postKeyPress(kSpaceKeyCode, QStringLiteral(" "), window);
        co_await pause(500);
        // The player was unloaded before this part, so an ID here means that Space loaded
        // something.
        cardTake = player.currentID();
    }
    if (!cardTake) {
        checks.note(QStringLiteral("Tab and Space reached a song card (nothing played, so focus never got to one)"),
                    false);
    } else {
        if (player.playing())
            player.togglePlay();
        std::optional<Memo> otherMemo;
        for (const Memo &memo : songs.allMemos())
            if (memo.id != *cardTake) {
                otherMemo = memo;
                break;
            }
        // Sets up the case that tells the two behaviours apart: one memo loaded and paused, while
        // the card with the focus stands for another. The lambda captures by reference and
        // suspends, so it must stay a named local that outlives the await.
        const auto loadOther = [&]() -> QCoro::Task<> {
            player.unload();
            if (otherMemo)
                app.playing().play(*otherMemo);
            // togglePlay would start a paused player, so it is called only while something is
            // playing.
            if (player.playing())
                player.togglePlay();
            co_await pause(300);
        };
        co_await loadOther();
        postKeyPress(kSpaceKeyCode, QStringLiteral(" "), window);
        co_await pause(600);
        checks.note(QStringLiteral("Tab onto a song card and Space played its take (") + memoTitle(cardTake, songs) +
                        QStringLiteral("). With ") + (otherMemo ? otherMemo->title : QString()) +
                        QStringLiteral(" loaded and paused, Space on the card again: ") +
                        memoTitle(player.currentID(), songs) + QStringLiteral(" is loaded, playing ") +
                        spaceTrueFalse(player.playing()),
                    player.currentID() == cardTake && player.playing());
        // The Space before this loaded the card's take, so the other memo has to be loaded again
        // for the second case to start from the same state.
        co_await loadOther();
        spaceOwnerCheckOn() = false;
        postKeyPress(kSpaceKeyCode, QStringLiteral(" "), window);
        co_await pause(600);
        spaceOwnerCheckOn() = true;
        // Both optionals are tested before they are read. When the library has no second memo
        // there is nothing to compare, and the note fails.
        checks.note(QStringLiteral("the old way (the fix switched off): Space played ") +
                        memoTitle(player.currentID(), songs) + QStringLiteral(", the loaded memo, not the card's take"),
                    player.currentID().has_value() && otherMemo && *player.currentID() == otherMemo->id);
        player.unload();
    }
    // Added as a remark without a verdict: the Tab setting belongs to the computer and says
    // nothing about the app.
    checks.add(tabFocusNote(QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls));
    navigation.showTab(AppTab::home);
    co_return checks.report(QStringLiteral("Space test"));
}

} // namespace vellory
