/*
 * Runs the card that asks which song to finish first through its life: not owed, owed, shown,
 * answered by picking a song, then shown again and closed with Not now. pickToFinishCheck saves
 * the settings and the pick, sets the due and done keys to reach each state and puts everything
 * back on both ways out after the saves. pickAndFinishSteps does the middle part, from the click
 * on a row to the return to Home. The steps share the app's one FinishModel with its pick and card
 * state, so their order matters.
 */
#include "selfcheck/session27/pick_finish_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/home/pick_up.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session22/popups_check.h"
#include "songs/songs_model.h"
#include "study/pick_to_finish.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

const QString kPickHeading = QStringLiteral("pick:heading");
const QString kPickNotNow = QStringLiteral("pick:notnow");
const QString kPickStrip = QStringLiteral("pick:strip");

QString pickBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The id goes in without braces and in upper case, so one starting 1f2e gives "pick:song:1F2E...".
// Drawing, clicking and removing marks all depend on the same spelling.
QString pickRowMark(const QUuid &songID)
{
    return QStringLiteral("pick:song:") + songID.toString(QUuid::WithoutBraces).toUpper();
}

// Clicks the middle of the mark in the window; gives whether a click was posted.
QCoro::Task<bool> clickPickMark(const QString &id, QWidget *window)
{
    // The frame is looked up at the moment of the click. True says only that a click was posted,
    // so callers wait for its effect separately.
    const std::optional<QRectF> frame = markFrame(id);
    if (!frame || !window)
        co_return false;
    co_await click(framePoint(*frame, 0.5, 0.5, window), window);
    co_return true;
}

// The card must be down as well: a song page opened underneath a card still showing does not
// count.
bool pickedSongIsOpen(AppModel &app, const QUuid &songID)
{
    return !app.finish().pickToFinish().showing() && app.songs().selectedSongID() == songID &&
           app.showingSongPage();
}

// The comparison includes the song, so the panel open for a different song gives false.
bool detailIsHelpFinish(AppModel &app, const QUuid &songID) { return app.detail() == Detail::helpFinish(songID); }

bool markGone(const QString &id) { return !FrameMarks::shared().frame(id).has_value(); }

// Shows the year in review's flag for one question of the card, then takes it down again.
bool notDueWhileWrappedUp(AppModel &app)
{
    // Nothing is awaited between raising and lowering the flag, so this coroutine does not hand
    // control back while it is up. It is left false afterwards.
    app.navigation().setShowingWrapped(true);
    const bool due = app.finish().pickToFinishDue();
    app.navigation().setShowingWrapped(false);
    return !due;
}

// A defaults value as found: unset stays unset when put back.
struct SavedSetting
{
    QString key;
    QVariant value;
    // Kept apart from the value because an unset key must be removed again, not written back as an
    // empty value.
    bool present = false;
    void putBack(Defaults &defaults) const
    {
        if (present)
            defaults.setValue(key, value);
        else
            defaults.remove(key);
    }
};

SavedSetting saveSetting(Defaults &defaults, const QString &key)
{
    return {key, defaults.value(key), defaults.contains(key)};
}

} // namespace

// Relies on the list coming closest first. A shorter list comes back as it is, with no padding,
// which is why the check tests for exactly 3.
QList<QUuid> pickOpenSongs(const QList<QUuid> &byCloseness) { return byCloseness.mid(0, 3); }

// The names serve the text alone; the verdict needs all four readings to be true.
PickNote pickCardNote(const QStringList &names, bool showing, bool heading, bool everyRow, bool notNow)
{
    const QString text = QStringLiteral("the card: \"Which one do you want to finish first?\" with the 3 closest "
                                        "songs (") +
                         textListLiteral(names) + QStringLiteral(") and Not now");
    return {text, showing && heading && everyRow && notNow};
}

// Busy is reported to help explain a failure but does not decide: done true, owed false, showing
// false and busy true still holds.
PickNote pickOnceNote(bool done, bool owed, bool showing, bool busy)
{
    const QString text = QStringLiteral("the card never shows again (done ") + pickBool(done) +
                         QStringLiteral(", owed ") + pickBool(owed) + QStringLiteral(", showing ") + pickBool(showing) +
                         QStringLiteral(", busy ") + pickBool(busy) + QLatin1Char(')');
    return {text, done && !owed && !showing};
}

QString pickSongName(AppModel &app, const QUuid &songID)
{
    // Answered before the search because this id has a fixed name here. An id found nowhere gives
    // an empty string.
    if (songID == SongsModel::looseIdeasID())
        return QStringLiteral("Loose ideas");
    for (const Song &song : app.songs().state().songs)
        if (song.id == songID)
            return song.name;
    return {};
}

// Takes the songs by value so the list lives in the coroutine's own frame across its waits. The
// caller must pass the three songs closest first and the sheet currently showing the card.
QCoro::Task<> pickAndFinishSteps(AppModel &app, Session24Tests::Checks &checks, QList<QUuid> openSongs,
                                 QWidget *cardWindow)
{
    // Picking a row takes the card down, so its widget may be destroyed during the waits; the
    // QPointer then reads as null.
    const QPointer<QWidget> card = cardWindow;
    // The second of the three is picked, which shows that the choice outranks closeness and leaves
    // the first for the change at the end. For songs A, B and C, B is picked now and A later.
    const QUuid chosen = openSongs.value(1);
    const QString name = app.songs().songName(chosen);
    FinishModel &finish = app.finish();
    PickUpStore &pickUp = finish.pickUpStore();

    const bool rowClicked = co_await clickPickMark(pickRowMark(chosen), card);
    co_await waitUntil(3, [&] { return pickedSongIsOpen(app, chosen); });
    co_await waitUntil(3, [&] { return markExists(kPickStrip); });
    // This line appears in the note's text; the verdict looks for the marks of the line and its
    // two buttons.
    const QString line = finishStripLine(name, finish.finishProgress(chosen).needsText());
    checks.note(QStringLiteral("picking ") + name + QStringLiteral(" opens it with the strip \"") + line +
                    QStringLiteral("\", Help me finish and Find my best takes"),
                rowClicked && app.songs().selectedSongID() == chosen && app.showingSongPage() &&
                    markFrame(QStringLiteral("pick:strip:line")) && markFrame(QStringLiteral("pick:strip:help")) &&
                    markFrame(QStringLiteral("pick:strip:takes")));
    // Home's answer and the stored pick are compared separately, since Home could reach the same
    // song without the pick having been stored.
    checks.note(QStringLiteral("it is Home's song to pick up"),
                pickUpSong(app) == chosen && pickUp.picked() == chosen);

    // The strip is on the song page, not on the card, so clicks now aim at the main window.
    const QPointer<QWidget> window = mainWindowForTests();
    const bool helpClicked = co_await clickPickMark(QStringLiteral("pick:strip:help"), window);
    co_await waitUntil(2, [&] { return detailIsHelpFinish(app, chosen); });
    checks.note(QStringLiteral("the strip's Help me finish opens the panel"),
                helpClicked && detailIsHelpFinish(app, chosen));

    app.setDetail(std::nullopt);
    // Both effects of finishing must be read before undo, which reverses them: movedOn at once,
    // and the strip after up to 2 s to go. The song is then compared with Home's answer again once
    // undo has run.
    finish.markFinished(chosen);
    const bool movedOn = pickUpSong(app) != chosen;
    co_await waitUntil(2, [&] { return markGone(kPickStrip); });
    const bool stripGone = !markFrame(kPickStrip);
    app.songs().undo();
    checks.note(QStringLiteral("marked Finished, Home picks another song and the strip goes; undone, it is back"),
                movedOn && stripGone && pickUpSong(app) == chosen);

    // Sets the pick through the store and expects Home to follow at once, with no wait between.
    pickUp.pick(openSongs.value(0));
    checks.note(QStringLiteral("picking another from the card's menu changes it"), pickUpSong(app) == openSongs.value(0));
    // Leaves the song page and returns to Home, where the caller goes on to show the card a second
    // time.
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(900);
}

QCoro::Task<bool> pickToFinishCheck(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Pick test");
    Defaults &defaults = app.defaults();
    FinishModel &finish = app.finish();
    PickToFinishState &state = finish.pickToFinish();
    PickUpStore &pickUp = finish.pickUpStore();
    const QString dueKey = QString::fromLatin1(kPickToFinishDueKey);
    const QString doneKey = QString::fromLatin1(kPickToFinishDoneKey);

    // Everything is saved before the first write below; a save taken later would keep the check's
    // own values.
    const SavedSetting savedDue = saveSetting(defaults, dueKey);
    const SavedSetting savedDone = saveSetting(defaults, doneKey);
    const std::optional<QUuid> savedPick = pickUp.picked();
    const QHash<QUuid, QDateTime> savedTouched = pickUp.touched();
    const SavedSetting savedTouchedKey = saveSetting(defaults, QStringLiteral("songsTouched"));
    HoverHolds &holds = hoverHolds();
    const bool forgotBefore = holds.forgetMarksOnDisappear;
    holds.forgetMarksOnDisappear = true;

    // Captures by reference, so it must run while this coroutine's locals are alive, which holds
    // at both places that call it. The card and strip come down before the stored values return.
    auto putBack = [&] {
        state.setShowing(false);
        state.setStripSong(std::nullopt);
        savedDue.putBack(defaults);
        savedDone.putBack(defaults);
        // With no pick at the start this passes none, which clears the pick made during the run.
        pickUp.pick(savedPick);
        pickUp.setTouched(savedTouched);
        pickUp.saveTouched();
        // No touches kept before: the key stays as it was found.
        if (savedTouched.isEmpty())
            savedTouchedKey.putBack(defaults);
        hoverHolds().forgetMarksOnDisappear = forgotBefore;
        app.setDetail(std::nullopt);
        app.navigation().showTab(AppTab::home);
    };

    const QList<QUuid> openSongs = pickOpenSongs(unfinishedSongsByCloseness(app));
    // Fewer than three songs makes the remaining steps meaningless, so the run ends with one
    // failed note, still putting everything back.
    if (openSongs.size() != 3) {
        checks.note(QStringLiteral("three open songs"), false);
        const bool result = checks.report(title);
        putBack();
        co_return result;
    }

    app.navigation().showTab(AppTab::home);
    // A card the app put up by itself at launch is taken down: the run starts before any build.
    state.setShowing(false);
    // With both keys false nothing may be owed; turning on only the due key next shows that this
    // key alone makes the difference.
    defaults.setValue(dueKey, false);
    defaults.setValue(doneKey, false);
    checks.note(QStringLiteral("before a first build finishes nothing is owed"), !finish.pickToFinishDue());
    defaults.setValue(dueKey, true);
    const bool owed = finish.pickToFinishDue();
    // The second question is asked only when the card is owed, so a false there cannot be mistaken
    // for Wrapped holding the card back.
    checks.note(QStringLiteral("after it, the card is owed; not while Wrapped is up"),
                owed && notDueWhileWrappedUp(app));

    co_await pause(700);
    // Old row marks are removed before the card is shown, so finding one afterwards means the row
    // was drawn for this card.
    for (const QUuid &song : openSongs)
        FrameMarks::shared().removeMark(pickRowMark(song));
    finish.showPickToFinishIfDue();
    // The card's parts are marked as each is drawn: wait for every one read below.
    co_await waitUntil(15, [&] {
        return markExists(kPickHeading) && markExists(kPickNotNow) &&
               std::all_of(openSongs.cbegin(), openSongs.cend(),
                           [](const QUuid &song) { return FrameMarks::shared().contains(pickRowMark(song)); });
    });
    // Fetched after the wait, when the sheet has had time to attach. It is null if none did, and
    // the row click then reports false.
    QPointer<QWidget> card = attachedSheet(window);
    QStringList names;
    bool everyRow = true;
    for (const QUuid &song : openSongs) {
        names << pickSongName(app, song);
        everyRow = everyRow && FrameMarks::shared().contains(pickRowMark(song));
    }
    const PickNote cardNote = pickCardNote(names, state.showing(), markFrame(kPickHeading).has_value(), everyRow,
                                           markFrame(kPickNotNow).has_value());
    checks.note(cardNote.text, cardNote.holds);

    co_await pickAndFinishSteps(app, checks, openSongs, card);

    // Picking a song must also settle the card: done stored, nothing owed and nothing showing. The
    // values are read again below, so a timeout shows which one lagged.
    co_await waitUntil(2, [&] {
        return defaults.boolValue(doneKey) && !finish.pickToFinishDue() && !state.showing();
    });
    const PickNote once = pickOnceNote(defaults.boolValue(doneKey), finish.pickToFinishDue(), state.showing(),
                                       finish.pickToFinishBlocked());
    checks.note(once.text, once.holds);

    // Clearing done lets the card be owed a second time. The first showing ended with a pick; this
    // one ends with Not now.
    defaults.setValue(doneKey, false);
    co_await pause(300);
    finish.showPickToFinishIfDue();
    co_await waitUntil(4, [&] { return markExists(kPickNotNow); });
    co_await pause(500);
    // The second showing has its own sheet, so the pointer from the first cannot be used for the
    // click.
    card = attachedSheet(window);
    const bool notNowClicked = co_await clickPickMark(kPickNotNow, card);
    co_await waitUntil(2, [&] { return !state.showing(); });
    co_await pause(900);
    // Done was cleared before this showing, so finding it true again shows that Not now itself
    // records the answer. The pause before it gives a card that returned by itself time to be
    // noticed.
    checks.note(QStringLiteral("Not now closes it for good"), notNowClicked && !state.showing() &&
                                                                  !finish.pickToFinishDue() &&
                                                                  defaults.boolValue(doneKey));
    // Reported before putBack, which rewrites the very state that the notes describe.
    const bool result = checks.report(title);
    putBack();
    co_return result;
}

} // namespace vellory
