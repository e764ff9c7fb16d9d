/*
 * Drives the Sounds popup, the big change cards and the Auto theme in the running app, reading
 * each result after a fixed wait and adding notes to the run's checks. The card stage takes back
 * each change before the next, since they all work on the same two songs. The popup and card
 * stages change settings that the caller puts back from its snapshot. The Auto stage swaps in its
 * own clock and desktop style, which stay in force until putAppearanceBack clears them.
 */
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session25-part1/songs25_notes.h"
#include "selfcheck/session25-part1/songs25_run.h"
#include "songs/big_change_cards.h"
#include "songs/songs_model.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"

#include <algorithm>
#include <memory>

namespace vellory {
namespace {

bool songs25HasSong(const AppModel &app, const QUuid &id)
{
    const QList<Song> &songs = app.songs().state().songs;
    return std::any_of(songs.cbegin(), songs.cend(), [&id](const Song &song) { return song.id == id; });
}

// With no card up the result has no text and no undo, which fails any note that expects a card.
CardReading songs25Card(const BigChangeCards &cards)
{
    const std::optional<BigChangeCards::Card> &card = cards.current();
    if (!card)
        return {};
    return {card->text, card->token.has_value()};
}

// Undoes through the card's Undo, as a click on it would.
void songs25UndoFromCard(AppModel &app, const BigChangeCards &cards)
{
    // A copy, not a reference, so the token stays valid whatever the undo does to the current
    // card.
    const std::optional<BigChangeCards::Card> card = cards.current();
    if (card && card->token)
        app.cornerCards().undoFromToast(*card->token);
}

// What Ctrl+Z does, for a step `floor` says the check made; never an older one.
void songs25UndoOwnStep(SongsModel &songs, const UndoFloor &floor)
{
    // If the change never reached the history, the floor is already reached and an undo would take
    // back one of the user's own steps.
    if (!floor.reached(songs))
        songs.undo();
}

// An appearance that has not been applied yet counts as light.
bool songs25AppIsDark() { return AppAppearance::shared().applied().value_or(false); }

} // namespace

QCoro::Task<> songs25PopupStage(Songs25Run &run)
{
    AppModel &app = run.model;
    Defaults &defaults = app.defaults();
    NavigationModel &navigation = app.navigation();
    // Without the key the next visit counts as the first one. The caller's snapshot still has the
    // old value.
    defaults.remove(QStringLiteral("soundsIntroSeen"));
    // Starting from Home makes the switch to Sounds a real change of tab, even if Sounds was open
    // before.
    navigation.showTab(AppTab::home);
    co_await pause(400);
    navigation.showTab(AppTab::heard);
    const auto introUp = [&navigation] { return navigation.introUp(); };
    // Returns as soon as the popup is up, or false after 2 s. The short pause after it gives the
    // seen flag time to be stored before it is read.
    const bool shown = co_await waitUntil(2, introUp);
    co_await pause(300);
    const bool seen = defaults.boolValue(QStringLiteral("soundsIntroSeen"));
    // The popup taken down as its Got it does, so the flag starts clear for the second visit.
    if (const std::function<void()> close = navigation.intro().close)
        close();
    navigation.showTab(AppTab::home);
    co_await pause(400);
    navigation.showTab(AppTab::heard);
    co_await pause(500);
    const bool again = navigation.introUp();
    navigation.showTab(AppTab::home);
    const Songs25Note note = soundsPopupNote(shown, seen, again);
    run.checks.note(note.text, note.holds);
}

QCoro::Task<> songs25CardStage(Songs25Run &run)
{
    AppModel &app = run.model;
    SongsModel &songs = app.songs();
    BigChangeCards &cards = app.tidyModel().bigChangeCards();
    // A user who turned the cards off would otherwise see none, and the first readings would fail.
    app.defaults().setValue(QStringLiteral("bigChangeCardsOff"), false);
    CombineFindings f;
    f.shownSeconds = BigChangeCards::kShownMs / 1000.0;

    app.songsPage().combineSongs(run.b.id, run.a.id);
    co_await pause(300);
    f.combined = songs25Card(cards);
    const std::optional<QString> toast = app.cornerCards().toast();
    // A missing toast and an empty one both count as no toast.
    f.noToast = !toast || toast->isEmpty();
    songs25UndoFromCard(app, cards);
    co_await pause(400);
    f.backAfterUndo = songs25HasSong(app, run.b.id);

    // Closes any card still up, so the next reading cannot pick up the text of the previous
    // change.
    cards.close();
    // Read only after the combine is undone, so these are song A's own memos and not ones that
    // came from B. The pick guarantees at least three.
    QStringList firstThree;
    for (const Memo &memo : songs.memosOfSong(run.a.id).mid(0, 3))
        firstThree << memo.id;
    // A new floor right before the change limits the undo below to this one step.
    const UndoFloor beforeRemoval(songs);
    app.songsPage().removeFromApp(firstThree);
    co_await pause(300);
    f.removedCard = songs25Card(cards).text;
    songs25UndoOwnStep(songs, beforeRemoval);
    co_await pause(300);

    cards.close();
    const qsizetype count = songs.state().songs.size();
    app.songsPage().breakUpSong(run.b.id);
    co_await pause(300);
    const CardReading brokenUp = songs25Card(cards);
    songs25UndoFromCard(app, cards);
    co_await pause(400);
    // Both tests are needed: the count catches an extra or lost song, and the id catches a song
    // that came back as a different one.
    const bool broughtBack = songs.state().songs.size() == count && songs25HasSong(app, run.b.id);
    const Songs25Note breakUp = breakUpNote(run.b.name, brokenUp, broughtBack);
    run.checks.note(breakUp.text, breakUp.holds);

    cards.close();
    // From here no card should show, so the undo below takes the Ctrl+Z route, there being no card
    // to click.
    cards.dontShowAgain();
    const UndoFloor beforeSecond(songs);
    app.songsPage().combineSongs(run.b.id, run.a.id);
    co_await pause(300);
    f.noCardWhenOff = !cards.current().has_value();
    songs25UndoOwnStep(songs, beforeSecond);
    co_await pause(400);
    f.stillUndoes = songs25HasSong(app, run.b.id);
    const Songs25Note combine = combineNote(f);
    run.checks.note(combine.text, combine.holds);
}

QCoro::Task<> songs25AutoStage(Songs25Run &run)
{
    // The clock function holds its own share of this time, so assigning through the pointer moves
    // the app's time without installing a new function, and the time outlives this coroutine.
    const auto clock = std::make_shared<QDateTime>(todayAt(12, Clock::shared().now()));
    // A desktop that is not dark leaves the decision to the clock in the steps that follow.
    setSystemStyleSource([] { return SystemStyle{false, false}; });
    setAppearanceClock([clock] { return *clock; });
    changeAppearance(AppearanceChoice::auto_);
    co_await pause(300);
    AutoFindings f;
    f.darkAtNoon = songs25AppIsDark();
    *clock = todayAt(21, *clock);
    // Moving the time switches nothing by itself; the rule has to be asked again.
    recheckAutoAppearance();
    co_await pause(400);
    f.darkAt9pm = songs25AppIsDark();

    // The hold goes on before the time moves to 9 am, so the recheck finds a switch to light that
    // is due but has to wait.
    setHoldAutoSwitchForTest(true);
    *clock = todayAt(9, *clock);
    // The recheck must run first: it should report no switch, and only then does a still dark app
    // show that the change waited.
    f.waited = !recheckAutoAppearance() && songs25AppIsDark();
    setHoldAutoSwitchForTest(false);
    // The switch that waited tries again by itself 2 s later.
    co_await pause(2300);
    f.darkAfter = songs25AppIsDark();

    // The time is still 9 am, when the clock alone gives light, so a dark result can only come
    // from the desktop.
    setSystemStyleSource([] { return SystemStyle{true, true}; });
    recheckAutoAppearance();
    co_await pause(300);
    f.darkWithDesktop = songs25AppIsDark();
    const Songs25Note note = autoNote(f, appearanceExamplesHold());
    run.checks.note(note.text, note.holds);
}

void putAppearanceBack(const QVariant &appearance)
{
    setAppearanceClock({});
    setSystemStyleSource({});
    setHoldAutoSwitchForTest(false);
    Defaults &defaults = Defaults::shared();
    if (appearance.isValid())
        defaults.setValue(QStringLiteral("appearance"), appearance);
    else
        defaults.remove(QStringLiteral("appearance"));
    // Comes last, so the appearance is worked out from the restored choice and the real sources
    // rather than from the test's.
    applyAppAppearance();
}

} // namespace vellory
