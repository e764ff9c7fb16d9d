/*
 * Two checks of the connections page. The first replaces the stored connections with two planted
 * ones, then makes four changes that should each hide a card, undoes each in turn and counts the
 * cards after every step; since a step starts from what the last undo left, one failed undo can
 * upset those after it. The second opens the page with its introduction marked unseen, closes it
 * in three ways, and then expects a further visit to stay without it. Both hold the app through a
 * QPointer across their waits.
 */
#include "selfcheck/sessions18and19/connections_checks.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/app_model_areas.h"
#include "model/connections/connections_ui.h"
#include "model/navigation/navigation_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/tidy/tidy_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session22/popups_check.h"
#include "songs/big_change_cards.h"
#include "songs/songs_model.h"
#include "ui/connections/connection_rules.h"
#include "model/cornercards/corner_cards_model.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

Connection plantedConnection(const QString &id, const QString &kind, const QString &memoA, const QString &memoB,
                             const Song &songA, const Song &songB)
{
    Connection c;
    c.id = id;
    c.kind = kind;
    c.memoA = memoA;
    c.memoB = memoB;
    c.songA = songA.id;
    c.songB = songB.id;
    c.score = 1.0;
    c.reasons = {QStringLiteral("Same chords")};
    c.when = QStringLiteral("Recorded 2 months apart");
    c.monthsApart = 2;
    return c;
}

qsizetype shownCount(AppModel &app) { return shownConnectionsOf(app).size(); }

// The toast's Undo when it carries a token; with `cardFirst` the big-change card's first.
void undoStep(AppModel &app, bool cardFirst)
{
    // The big-change card's undo is tried first when asked for; without a card or a token on it,
    // the step falls through to the toast's.
    if (cardFirst) {
        const std::optional<BigChangeCards::Card> &card = app.tidyModel().bigChangeCards().current();
        if (card && card->token) {
            app.cornerCards().undoFromToast(*card->token);
            return;
        }
    }
    const std::optional<ToastAction> &action = app.connectionsUI().toastAction();
    if (action && action->token)
        app.cornerCards().undoFromToast(*action->token);
}

} // namespace

QList<Song> songsBySize(QList<Song> songs)
{
    // Stable, so songs of equal size keep their order and sorting a sorted list changes nothing.
    // connectionsCardsTest relies on this: it sorts, plantedConnections sorts again, and big[0] to
    // big[3] must be the same songs in both.
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song &a, const Song &b) { return a.memoIDs.size() > b.memoIDs.size(); });
    return songs;
}

std::optional<QList<Connection>> plantedConnections(const QList<Song> &songs)
{
    const QList<Song> big = songsBySize(songs);
    // The size is tested first, so the indexing after it stays in range. Each of the four songs
    // has to hold a memo, because first() and last() need a list that isn't empty.
    if (big.size() < 4 || big[3].memoIDs.isEmpty() || big[0].memoIDs.isEmpty() || big[1].memoIDs.isEmpty() ||
        big[2].memoIDs.isEmpty())
        return std::nullopt;
    // The two connections share no song: one joins the largest two, the other the third and
    // fourth. A change to one pair should thus leave the other card up, which is why the count
    // drops to 1 and not to 0.
    return QList<Connection>{
        plantedConnection(QStringLiteral("t|1"), Connection::songToSong, big[0].memoIDs.last(), big[1].memoIDs.first(),
                          big[0], big[1]),
        plantedConnection(QStringLiteral("t|2"), Connection::memoToMemo, big[2].memoIDs.first(), big[3].memoIDs.first(),
                          big[2], big[3]),
    };
}

bool hasShownConnection(const QString &id, AppModel &app)
{
    const QList<Connection> shown = shownConnectionsOf(app);
    return std::any_of(shown.cbegin(), shown.cend(), [&id](const Connection &c) { return c.id == id; });
}

QCoro::Task<bool> connectionsCardsTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    const QList<Song> big = songsBySize(model.songs().state().songs);
    const std::optional<QList<Connection>> planted = plantedConnections(big);
    if (!planted)
        co_return false;
    const Connection first = (*planted)[0];
    const Connection second = (*planted)[1];
    // Kept whole to be put back at the end. The seeded copy differs from it in the connections
    // list alone.
    const ConnectionsFile saved = model.relations().connectionsFile();
    ConnectionsFile seeded = saved;
    seeded.connections = *planted;
    model.relations().setConnectionsFile(seeded);
    model.navigation().showTab(AppTab::connections);
    co_await pause(600);

    QStringList notes;
    bool holds = true;
    // Without a count, just the card's presence is judged. An app that has gone gives false for
    // either expectation, so a step can't pass on "card gone" for that reason.
    const auto shownIs = [&](const QString &id, bool shown, std::optional<qsizetype> count) {
        if (!app)
            return false;
        return hasShownConnection(id, *app) == shown && (!count || shownCount(*app) == *count);
    };
    noteResult(QStringLiteral("both cards show, count 2"), app && shownCount(*app) == 2, notes, holds);

    if (app)
        MemoTicks::of(*app).moveMemos({first.memoA}, big[1].id, false);
    co_await pause(300);
    noteResult(QStringLiteral("moved into the other's song: card gone, count 1"), shownIs(first.id, false, 1), notes,
               holds);
    if (app)
        undoStep(*app, false);
    co_await pause(300);
    noteResult(QStringLiteral("undo: card back, count 2"), shownIs(first.id, true, 2), notes, holds);

    if (app)
        app->songsPage().combineSongs(big[2].id, big[3].id);
    co_await pause(300);
    noteResult(QStringLiteral("songs combined: card gone"), shownIs(second.id, false, 1), notes, holds);
    // Asks for the big-change card's undo first, as combining two whole songs may offer its undo
    // there instead of on the toast.
    if (app)
        undoStep(*app, true);
    co_await pause(300);
    noteResult(QStringLiteral("undo: card back"), shownIs(second.id, true, 2), notes, holds);

    if (app) {
        app->relations().linkMemos({first.memoA, first.memoB});
        // Joining may raise a question about merging the songs; it is answered with yes so that
        // the join doesn't wait for a user.
        if (app->connectionsUI().mergeQuestion())
            app->relations().answerMergeQuestion(true);
    }
    co_await pause(300);
    // The count is left open here; the undo that follows must bring back exactly 2.
    noteResult(QStringLiteral("joined: card gone"), shownIs(first.id, false, std::nullopt), notes, holds);
    if (app)
        undoStep(*app, false);
    co_await pause(300);
    noteResult(QStringLiteral("undo: card back"), shownIs(first.id, true, 2), notes, holds);

    if (app)
        app->songsPage().removeFromApp({second.memoA});
    co_await pause(500);
    noteResult(QStringLiteral("memo removed: card gone"), shownIs(second.id, false, 1), notes, holds);
    if (app)
        undoStep(*app, false);
    co_await pause(500);
    noteResult(QStringLiteral("undo: card back"), shownIs(second.id, true, 2), notes, holds);

    // An app that has gone counts as 0, so the text can't match and the result fails.
    const int shownNow = app ? int(shownCount(*app)) : 0;
    noteResult(QStringLiteral("the nudge counts the same list"),
               connectionsFoundText(shownNow) == QLatin1String("2 connections found."), notes, holds);

    harnessNote(QStringLiteral("Connections test: ") + notes.join(QStringLiteral("; ")));
    // Leaves the page before the saved connections go back in. Just the connections file is
    // restored here; the songs and memos rely on the undo steps above.
    if (app) {
        app->navigation().showTab(AppTab::home);
        app->relations().setConnectionsFile(saved);
    }
    co_return holds;
}

QCoro::Task<bool> connectionsPopupTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    co_await bringToFront(window);
    const QString seenKey = QStringLiteral("connectionsBannerHidden");
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QStringList pieces;
    bool failed = false;
    for (const QString &way : {QStringLiteral("Return"), QStringLiteral("Esc"), QStringLiteral("a click outside")}) {
        if (!app || !window)
            co_return false;
        // Goes by way of Home, so that showing the connections tab is a real change of tab in
        // every round.
        app->navigation().showTab(AppTab::home);
        co_await pause(300);
        if (!app || !window)
            co_return false;
        // Cleared in each round, because closing the introduction in the round before may have set
        // it and the page would then open without it.
        Defaults::shared().remove(seenKey);
        app->navigation().showTab(AppTab::connections);
        co_await pause(900);
        if (!app || !window)
            co_return false;
        const bool up = app->navigation().introUp();
        if (way == QLatin1String("Return")) {
            postKeyPress(36, QStringLiteral("\r"), window);
        } else if (way == QLatin1String("Esc")) {
            postKeyPress(53, QStringLiteral("\x1b"), window);
        } else {
            postMouseEvent(MouseAction::leftDown, window, QPointF(60, 60));
            co_await pause(30);
            // The window can close on the press, so it is looked at again before the release is
            // posted. The waits of 30 and 170 ms make 200 ms for the click.
            if (window)
                postMouseEvent(MouseAction::leftUp, window, QPointF(60, 60));
            co_await pause(170);
        }
        co_await pause(500);
        if (!app || !window)
            co_return false;
        const bool stillUp = app->navigation().introUp();
        pieces << way + QStringLiteral(": up ") + flag(up) + QStringLiteral(", closed ") + flag(!stillUp) +
                      QStringLiteral(" [tab ") + storedText(app->tab()) + QStringLiteral(", key set ") +
                      flag(Defaults::shared().boolValue(seenKey)) + QStringLiteral(", screen ") +
                      noteText(app->screen()) + QStringLiteral(", sheet ") +
                      flag(attachedSheet(window) != nullptr) + QStringLiteral("]");
        // An introduction that never came up fails too; otherwise "not up afterwards" would pass
        // for closed.
        failed = failed || !up || stillUp;
    }
    if (!app)
        co_return false;
    app->navigation().showTab(AppTab::home);
    co_await pause(300);
    if (!app)
        co_return false;
    // This time the key isn't cleared, so the page opens with whatever the third round left
    // stored, and the introduction must stay away.
    app->navigation().showTab(AppTab::connections);
    co_await pause(900);
    if (!app)
        co_return false;
    const bool again = app->navigation().introUp();
    pieces << QStringLiteral("second time: shows ") + flag(again);
    harnessNote(QStringLiteral("Connections popup test: ") + pieces.join(QStringLiteral("; ")));
    app->navigation().showTab(AppTab::home);
    co_return !failed && !again;
}

} // namespace vellory
