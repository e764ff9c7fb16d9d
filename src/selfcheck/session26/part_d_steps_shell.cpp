// The Part D steps on the window's shell: the card after a big change, the Still building
// card's buttons, Settings brought forward and the mini player's name.
#include "selfcheck/session26/part_d_steps.h"

#include "analysis/listening/listen_progress.h"
#include "app/corner_stack.h"
#include "app/page_guard.h"
#include "app/settings_window.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session26/part_d_measures.h"
#include "selfcheck/session26/part_d_routines.h"
#include "selfcheck/session26/part_d_waits.h"
#include "songs/big_change_cards.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/interface_scale.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// Checks the parts of the window that sit around the pages: corner cards, the Still building card,
// the Settings window and the mini player's name. Each step brings its subject up through the
// models or a click, reads marks, frames or counters, and gives run.checks a sentence with a
// verdict. State that is borrowed on the way, such as the stored switch for the cards and the
// Listener's progress, is read first and put back later. Frames are read while their subject is
// still up, because the clicks and restores that follow take it away.
const QString kCardsOff = QStringLiteral("bigChangeCardsOff");
const QString kRemovedThree = QStringLiteral("Removed 3 memos.");

// Cuts towards zero and doesn't round: 12.9 becomes 12 and -0.5 becomes 0. It serves the wording;
// the verdicts use the full values.
QString shellWhole(double value) { return QString::number(qint64(std::trunc(value))); }

// A mark that isn't on screen gives an empty rectangle, whose edges and size print as 0, so
// callers needn't handle a missing frame.
QRectF shellFrame(const char *id) { return markFrame(QString::fromLatin1(id)).value_or(QRectF()); }

// The made-up heavy pass that brings the Still building card up without real work.
ListenProgress madeUpHeavyPass()
{
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    // The four totals get the same count and the other fields keep their defaults, so the pass
    // looks like one in its heavy phase over 245 sounds.
    progress.total = progress.soundsTotal = progress.keysTotal = progress.heavyTotal = 245;
    return progress;
}

// Sets what the app reads as the Listener's progress and tells the pages.
void shellSetProgress(AppModel &app, const ListenProgress &progress)
{
    // The progress can be set only when the app's listener is an OwnedListener; with another kind
    // it stays as it was. The changed signal goes out in both cases.
    if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener()))
        owned->real().setProgressForChecks(progress);
    emit app.changed();
}

// Waits for the window to exist, which doesn't yet mean that it has settled; the caller pauses
// before it reads the geometry.
QCoro::Task<bool> shellSettingsShows(double seconds)
{
    const auto shown = [] { return settingsWindowForTests() != nullptr; };
    QCoro::Task<bool> waiting = waitUntil(seconds, shown);
    co_return co_await std::move(waiting);
}

// The app is watched through a QPointer, so if it is destroyed during the wait the condition turns
// false and no dead object is read. The song's id is copied into the condition.
QCoro::Task<bool> shellSongPageShows(AppModel &app, QUuid song, double seconds)
{
    QPointer<AppModel> model(&app);
    const auto shows = [model, song] { return model && songPageShows(*model, model->songs(), song); };
    QCoro::Task<bool> waiting = waitUntil(seconds, shows);
    co_return co_await std::move(waiting);
}

// Waits for the memo's row to light up. The light lasts a moment, so this has to be awaited soon
// after the click that causes it, and before waiting for it to be over.
QCoro::Task<bool> shellMemoFlashes(AppModel &app, QString memoID, double seconds)
{
    QPointer<AppModel> model(&app);
    const auto flashes = [model, memoID] { return model && memoFlashes(*model, memoID); };
    QCoro::Task<bool> waiting = waitUntil(seconds, flashes);
    co_return co_await std::move(waiting);
}

// Gives nothing for a memo the songs model doesn't hold. Callers compare two of these readings, so
// a memo that vanished in between shows as a change.
std::optional<QString> shellTitleNow(const SongsModel &songs, const QString &memoID)
{
    const auto found = songs.memos().constFind(memoID);
    if (found == songs.memos().cend())
        return std::nullopt;
    return found->title;
}

// Loads the memo paused, the bar showing it, on the Home tab.
QCoro::Task<> shellLoadPaused(AppModel &app, Memo memo)
{
    app.playing().play(memo);
    co_await pause(400);
    // Toggled only when playback has really started; toggling a player that isn't playing would
    // start it. The tab isn't touched here, so callers show Home themselves.
    if (app.player().playing())
        app.playing().togglePlay();
}

} // namespace

// Step 17. Measures the card with the mini player showing, switches the cards off through its
// checkbox, then measures it again after unloading the player.
QCoro::Task<> partDBigChangeCard(PartDRun &run)
{
    AppModel &app = run.app;
    Defaults &defaults = Defaults::shared();
    BigChangeCards &cards = app.tidyModel().bigChangeCards();
    // Kept as found, an absent key included, and put back so.
    const std::optional<QVariant> offAsFound =
        defaults.contains(kCardsOff) ? std::optional<QVariant>(defaults.value(kCardsOff)) : std::nullopt;
    // Earlier use may have switched the cards off, and then none would show, so they are switched
    // on for the test.
    defaults.setValue(kCardsOff, false);
    app.navigation().showTab(AppTab::all);
    co_await pause(400);
    // A loaded memo is what brings the mini player up, and the card has to be measured above it.
    app.playing().play(run.memo);
    co_await pause(400);
    if (app.player().playing())
        app.playing().togglePlay();
    const bool barCame = co_await markShows("bar:root", 3);
    // If the bar hasn't come within 3 seconds, the window is made to paint and the bar gets up to
    // 8 more. The second answer isn't kept, because barShows below reads the state anew.
    if (!barCame && run.window) {
        run.window->update();
        run.window->repaint();
        co_await markShows("bar:root", 8);
    }
    co_await pause(400);

    BigChangeCardReading reading;
    // The bar counts as showing when a memo is loaded, the memo screen is closed and the bar's
    // mark is on screen; the model alone doesn't prove that it was drawn.
    reading.barShows = app.playing().playingMemo().has_value() && !app.showingBigPlayer() && markExists(QStringLiteral("bar:root"));
    if (run.window) {
        reading.windowWidth = run.window->width();
        reading.windowHeight = run.window->height();
    }
    app.tidyModel().tellBigChange(kRemovedThree, std::nullopt);
    const bool cardShows = co_await markShows("bigchange:card", 2);
    // The card's mark can be there before the card has come to rest, so its frame is read after a
    // further pause.
    co_await pause(600);

    reading.cardWithBar = shellFrame("bigchange:card");
    const QRectF stack = shellFrame("corner:stack");
    const QRectF bar = shellFrame("bar:root");
    reading.nameInBar = shellFrame("memotitle:bar");
    const double scale = interfaceScale();
    // The wanted distance under the card, with true for the mini player; the reading without it,
    // further down, passes false.
    reading.insetWithBar = cornerBottomInset(true, false, scale);
    const bool checkboxShows = markExists(QStringLiteral("bigchange:dontshow"));
    // Put together before the checkbox is clicked, since the stack and its last inset change once
    // the card goes.
    const QString state = QStringLiteral("the cards' stack ends at ") + shellWhole(stack.bottom()) +
                          QStringLiteral(" with ") + shellWhole(cornerStackLastInset()) +
                          QStringLiteral(" left under it, the mini player is at ") + shellWhole(bar.top()) +
                          QStringLiteral(" to ") + shellWhole(bar.bottom()) + QStringLiteral(", memo loaded ") +
                          partDTF(app.playing().playingMemo().has_value()) + QStringLiteral(", memo screen ") +
                          partDTF(app.showingBigPlayer()) + QStringLiteral(", on screen ") +
                          partDTF(app.windows().bigPlayerOnScreen) + QStringLiteral(", ticking ") +
                          partDTF(app.windows().selectionShowing()) + QStringLiteral(", page ") + storedText(app.tab());

    // The one click must do two things: store the switch and take the card away. They are waited
    // for separately so the text can tell which one failed.
    const bool clicked = co_await clickMarkIn("bigchange:dontshow", run.window);
    const bool cardsOff = co_await waitForBigChangeCardsOff(1);
    const bool cardGoes = co_await markGoes("bigchange:card", 2);
    // The same change is told again with the cards off. The model is asked for a current card, so
    // a card that is only slow to draw can't pass for none.
    app.tidyModel().tellBigChange(kRemovedThree, std::nullopt);
    co_await pause(300);
    const bool noneNext = !cards.current().has_value();

    // The second measurement needs the cards on again and the player empty, so that the bar is
    // gone and the card can sit lower.
    defaults.setValue(kCardsOff, false);
    app.player().unload();
    co_await pause(500);
    app.tidyModel().tellBigChange(kRemovedThree, std::nullopt);
    co_await markShows("bigchange:card", 2);
    co_await pause(600);
    reading.cardWithoutBar = shellFrame("bigchange:card");
    reading.insetWithoutBar = cornerBottomInset(false, false, scale);
    cards.close();
    // A stored value is written back, while a key that was absent is removed, because storing
    // false would leave a setting where there was none.
    if (offAsFound)
        defaults.setValue(kCardsOff, *offAsFound);
    else
        defaults.remove(kCardsOff);

    // The wanted bottom edge is this height less the inset: a window 800 high with an inset of 90
    // wants the card to end at 710.
    const double height = reading.windowHeight;
    // A bar that wasn't drawn doesn't fail the step by itself. It is named in the text and goes to
    // bigChangeCardPlaced as part of the reading.
    run.checks.note(
        QStringLiteral("step 17: the card shows (") + partDTF(cardShows) + QStringLiteral(") at the bottom right: ") +
            shellWhole(reading.windowWidth - reading.cardWithBar.right()) +
            QStringLiteral(" pt from the right edge; with the mini player (") +
            (reading.barShows ? QStringLiteral("showing")
                              : QStringLiteral("NOT DRAWN this time: behind other windows the memo screen's closing "
                                               "can stall, so the card is measured without it")) +
            QStringLiteral("; ") + state + QStringLiteral(") its bottom is at ") +
            shellWhole(reading.cardWithBar.bottom()) + QStringLiteral(" (wanted ") +
            shellWhole(height - reading.insetWithBar) + QStringLiteral(", above the player's name at ") +
            shellWhole(reading.nameInBar.top()) + QStringLiteral("); without it at ") +
            shellWhole(reading.cardWithoutBar.bottom()) + QStringLiteral(" (wanted ") +
            shellWhole(height - reading.insetWithoutBar) + QStringLiteral(", window ") + shellWhole(height) +
            QStringLiteral("); the checkbox shows (") + partDTF(checkboxShows) + QStringLiteral("), a click (") +
            partDTF(clicked) + QStringLiteral(") switches the cards off (") + partDTF(cardsOff) +
            QStringLiteral("), the card goes (") + partDTF(cardGoes) +
            QStringLiteral(") and the next big change shows none (") + partDTF(noneNext) + QLatin1Char(')'),
        cardShows && bigChangeCardPlaced(reading) && checkboxShows && clicked && cardsOff && cardGoes && noneNext);
    app.navigation().showTab(AppTab::home);
    co_await pause(300);
}

// Step 20C. Fakes a heavy pass to bring the card up and compares its two buttons' frames.
QCoro::Task<> partDBuildingButtons(PartDRun &run)
{
    AppModel &app = run.app;
    // The real progress is kept before the made-up one replaces it, or there would be nothing to
    // put back.
    const ListenProgress found = app.listener().progress();
    shellSetProgress(app, madeUpHeavyPass());
    const bool watchShows = co_await markShows("building:watch", 2);
    const bool whatShows = co_await markShows("building:what", 2);
    co_await pause(300);
    // Both frames are read before the real progress returns, since the card can go with it and
    // leave empty rectangles.
    const QRectF watch = shellFrame("building:watch");
    const QRectF what = shellFrame("building:what");
    shellSetProgress(app, found);
    // Gives the card time to go before the next step. The answer isn't used, because a real pass
    // may rightly keep the card up.
    co_await markGoes("building:watch", 2);
    run.checks.note(QStringLiteral("step 20C: on the Still building card \"Watch it build\" (") + partDTF(watchShows) +
                        QStringLiteral(", ") + shellWhole(watch.width()) + QStringLiteral(" by ") +
                        shellWhole(watch.height()) + QStringLiteral(") and \"What am I looking at?\" (") +
                        partDTF(whatShows) + QStringLiteral(", ") + shellWhole(what.width()) + QStringLiteral(" by ") +
                        shellWhole(what.height()) + QStringLiteral(") are the app's own small buttons, side by side"),
                    watchShows && whatShows && smallButtonsSideBySide(watch, what));
}

// Step 20J. Opens Settings, moves it, asks for it twice more and checks that the same window came
// forward without being placed again.
QCoro::Task<> partDSettingsForward(PartDRun &run)
{
    showSettingsWindow();
    const bool opened = co_await shellSettingsShows(3);
    co_await pause(700);
    // Held through a QPointer, which turns null if the window is destroyed, so the later tests can
    // ask whether it is still there.
    QPointer<QWidget> settings = settingsWindowForTests();
    if (!settings) {
        // With no window the rest has nothing to act on, so the step records its failure and
        // leaves early.
        run.checks.note(QStringLiteral("step 20J: Settings didn't open; its own close button closes it (") +
                            partDTF(settingsWindowForTests() == nullptr) + QLatin1Char(')'),
                        false);
        co_await pause(300);
        co_return;
    }
    // 37 points right and 21 down: not where a placement would put it.
    settings->move(settings->x() + 37, settings->y() + 21);
    co_await pause(200);
    // Read after the move has had time to settle. The system may adjust a move, so the later
    // comparison is with this frame and not with the sum asked for.
    const QRect frame = settings->geometry();
    // Both counters are running totals, so their values are noted after the opening and the move;
    // what the two requests add is told by the difference.
    const qint64 placed = settingsPlaceCount();
    const qint64 forward = settingsShowCount() + guardFrontCount();

    // Two ways of asking for an open Settings window: a click on the cog, and the direct call
    // below, which stands for the menu's Settings.
    const bool cogFound = co_await clickMarkIn("cog", run.window);
    co_await pause(500);
    showSettingsWindow();
    co_await pause(400);

    // The same object must still be the Settings window and be visible; a new window in the old
    // place would fail here.
    const bool same = settings && settingsWindowForTests() == settings.data() && settings->isVisible();
    const bool where = settings && settings->geometry() == frame;
    const bool notAgain = settingsPlaceCount() == placed;
    // Showing and bringing to the front are counted together. If shows go from 1 to 2 and fronts
    // from 0 to 1, n is 2, the least the verdict takes for two requests.
    const qint64 n = settingsShowCount() + guardFrontCount() - forward;
    const bool firstHalf = cogFound && opened && same && where && notAgain && n >= 2;
    const QString text = QStringLiteral("Settings stays open (") + partDTF(same) + QStringLiteral("), where it was (") +
                         partDTF(where) + QStringLiteral("), not opened or placed again (") + partDTF(notAgain) +
                         QStringLiteral("), only brought forward (") + QString::number(n) +
                         QStringLiteral(" times for a click on the cog and the menu's Settings)");
    // The window may already be gone, and close must not be called through a null pointer.
    if (settings)
        settings->close();
    co_await waitForSettingsWindowGone(2);
    const bool gone = settingsWindowForTests() == nullptr;
    run.checks.note(QStringLiteral("step 20J: ") + text + QStringLiteral("; its own close button closes it (") +
                        partDTF(gone) + QLatin1Char(')'),
                    firstHalf && gone);
    co_await pause(300);
}

// Step 20L. Clicks the name in the mini player for a memo in a song and then, if there is one, for
// a memo in no song.
QCoro::Task<> partDMiniPlayerName(PartDRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    const Memo memo = run.memo;
    co_await shellLoadPaused(app, memo);
    // The song's page is left and Home shown first; if the page were already open, finding it
    // after the click would prove nothing.
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(600);
    // Kept from before the click, to show later that clicking the name didn't rename the memo.
    const std::optional<QString> titleBefore = shellTitleNow(songs, memo.id);

    const bool found = co_await clickMarkIn("memotitle:bar", run.window);
    // The waits follow the order of events: the song's page opens, the row lights, the light goes
    // out. Waiting for the end first could succeed before the row had lit at all.
    const bool songOpened = co_await shellSongPageShows(app, run.song.id, 2);
    const bool lit = co_await shellMemoFlashes(app, memo.id, 3);
    const bool moment = co_await waitForFlashOver(app, 4);
    // Ends in an open bracket on purpose: both branches below add the rename result and close it.
    const QString firstHalf = QStringLiteral("step 20L: a click on the mini player's name (") + partDTF(found) +
                              QStringLiteral(") opens the memo's song (") + partDTF(songOpened) +
                              QStringLiteral("), lights its row (") + partDTF(lit) + QStringLiteral(") for a moment (") +
                              partDTF(moment) + QStringLiteral(") and renames nothing (");
    const bool firstHolds = found && songOpened && lit && moment;

    // The second half needs a memo that belongs to no song. When there is none, the step is judged
    // on its first half and the text says so.
    const std::optional<Memo> loose = firstMemoInNoSong(songs.looseMemos(), songs);
    if (!loose) {
        const bool same = shellTitleNow(songs, memo.id) == titleBefore;
        run.checks.note(firstHalf + partDTF(same) + QStringLiteral("); no loose memo to try"), firstHolds && same);
    } else {
        co_await shellLoadPaused(app, *loose);
        app.navigation().showTab(AppTab::home);
        co_await pause(600);
        const bool foundAgain = co_await clickMarkIn("memotitle:bar", run.window);
        const bool allOpened = co_await waitForAllPage(app, 2);
        const bool litThere = co_await shellMemoFlashes(app, loose->id, 3);
        // It is still the first memo's title that is compared, now after both clicks.
        const bool same = shellTitleNow(songs, memo.id) == titleBefore;
        // The second click's result isn't in the sentence but does count in the verdict.
        run.checks.note(firstHalf + partDTF(same) + QStringLiteral("); a memo in no song opens All (") +
                            partDTF(allOpened) + QStringLiteral(") and is lit there (") + partDTF(litThere) +
                            QLatin1Char(')'),
                        firstHolds && allOpened && litThere && foundAgain && same);
    }
    // Unloading leaves no memo in the player.
    app.player().unload();
    co_await pause(300);
}

} // namespace vellory
