/*
 * Walks the app from the greeting to the welcome screen, back to the greeting, on to Home and into
 * the sort, noting at each stop what is shown. Steps are clicks on frame marks; where a press
 * doesn't lead on, the matching model call is made so that the next step still starts from its
 * screen. The order matters, since each step begins where the last one ended. The memo count taken
 * on the first greeting is what the later counts are held against. The app is held through a
 * QPointer and tested after the waits, because it can close in the middle.
 */
#include "selfcheck/session23/sort_screen_check.h"

#include "app/first_run/welcome_view.h"
#include "app/window_registry.h"
#include "app/wording.h"
#include "devtools/snapshots.h"
#include "library/recordings_folder.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <memory>

namespace vellory::Session23Tests {
namespace {

QString sortBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Counts all visible top-level widgets, dialogs and pop-ups included, so it is of use only as a
// before and after comparison.
int visibleAppWindows()
{
    int shown = 0;
    for (const QWidget *top : QApplication::topLevelWidgets())
        shown += top->isVisible() ? 1 : 0;
    return shown;
}

// pressed says the mark was found and a click was sent; landed says the expected screen was seen
// in time. They are separate: with the mark missing, landed is still true if that screen comes up
// anyway.
struct SortPress
{
    bool pressed = false;
    bool landed = false;
};

// Clicks the mark's centre when it is there, then waits for the screen the press leads to.
// Only plain values cross the co_await: a temporary with a destructor in a co_await
// expression is destroyed twice by this compiler.
QCoro::Task<SortPress> pressFor(AppModel *model, QWidget *shown, const char *markName, Screen expected, double firstWait)
{
    // Both are held weakly, since the window or the model may be gone by the time a wait ends.
    QPointer<AppModel> app = model;
    QPointer<QWidget> window = shown;
    const QString mark = QString::fromLatin1(markName);
    SortPress out;
    if (window) {
        if (const std::optional<QPointF> point = markPoint(mark, window)) {
            out.pressed = true;
            co_await click(windowPointFromWidgetPoint(window, *point), window);
        }
    }
    // The condition captures locals by reference; they live in this coroutine's frame, which lasts
    // until the wait is over.
    QCoro::Task<bool> waiting1 = waitUntil(firstWait, [&] { return app && app->screen() == expected; });
    out.landed = co_await std::move(waiting1);
    co_return out;
}

} // namespace

QString homeOrderClaim(std::optional<double> cardTop, std::optional<double> emptyTop)
{
    // A missing mark shows as -1 and a real edge is cut toward zero, so 96.7 reads 96.
    const auto edge = [](std::optional<double> top) { return top ? qint64(std::trunc(*top)) : qint64(-1); };
    return QStringLiteral("the rest of Home is its empty state, under the card (card at ") + QString::number(edge(cardTop)) +
           QStringLiteral(", No memos yet at ") + QString::number(edge(emptyTop)) + QStringLiteral(")");
}

// The edge must be strictly lower: with the card ending at 210, an empty state at 211 passes and
// one at 210 doesn't. Without a card the limit is 9999, beyond any ordinary window height, so a
// missing card fails.
bool emptyStateBelowCard(std::optional<double> cardBottom, double emptyTop) { return emptyTop > cardBottom.value_or(9999); }

QCoro::Task<bool> session23SortScreenTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    QCoro::Task<bool> waiting2 = waitUntil(40, [&] { return app && app->screen() == Screen::greeting; });
    co_await std::move(waiting2);
    QPointer<QWidget> window = mainWindowForTests();
    const QString libraryPath = Defaults::shared().stringValue(QStringLiteral("devLibrary"));
    // The library path is required up front because the same folder is picked again later in the
    // walk.
    if (!app || app->screen() != Screen::greeting || !window || libraryPath.isEmpty()) {
        harnessNote(QStringLiteral("Sort screen test: the greeting never showed. Holds: false"));
        co_return false;
    }
    co_await pause(600);
    if (!app)
        co_return false;

    // The baseline for the whole walk. It must be above 0, as an empty library would leave nothing
    // to count or sort later.
    const int count0 = app->count();
    saveSnapshot(QStringLiteral("s23-greeting"), false);
    noteCheck(QStringLiteral("the greeting says ") + foundMemosText(count0, false) +
                  QStringLiteral(" and has Sort them into songs, Not now and the quiet Choose a different folder"),
              count0 > 0 && markExists(QStringLiteral("greeting:notnow")) && markExists(QStringLiteral("greeting:different")),
              notes, holds);

    // Choose a different folder.
    SortPress different = co_await pressFor(app, window, "greeting:different", Screen::welcome, 2);
    // Takes the same step through the model. The note below reports how the press went, but its
    // verdict rests on the screen reached and its mark.
    if (!different.landed) {
        if (app)
            app->greetingChooseDifferentFolder();
        QCoro::Task<bool> waiting3 = waitUntil(2, [&] { return app && app->screen() == Screen::welcome; });
        co_await std::move(waiting3);
    }
    co_await pause(500);
    if (!app)
        co_return false;
    noteCheck(QStringLiteral("Choose a different folder (pressed ") + sortBool(different.pressed) +
                  QStringLiteral(", the press landed ") + sortBool(different.landed) +
                  QStringLiteral(") goes back to the screen where the source is picked"),
              app->screen() == Screen::welcome && markExists(QStringLiteral("welcome:access")), notes, holds);
    // Letting go means all of these together: no stored folder bookmark, a count of 0, no message
    // on show and a main window still there.
    noteCheck(QStringLiteral("the folder is let go and nothing is counted (") + QString::number(app->count()) +
                  QStringLiteral(" memos), the window is still open"),
              !hasRecordingsBookmark() && app->count() == 0 && !app->message() && mainWindowForTests(), notes, holds);

    // The same folder picked again, through the folder chooser the welcome screen asks.
    const QString folder = QFileInfo(libraryPath).absoluteFilePath();
    // The chooser writes here through a pointer into this coroutine's frame, so it has to be taken
    // out again before the coroutine can end.
    bool chooserAsked = false;
    WelcomeView::setFolderChooser([folder, asked = &chooserAsked](QWidget *) {
        *asked = true;
        return std::optional<QString>(folder);
    });
    if (window) {
        if (const std::optional<QPointF> point = markPoint(QStringLiteral("welcome:access"), window)) {
            co_await click(windowPointFromWidgetPoint(window, *point), window);
            QCoro::Task<bool> waiting4 = waitUntil(2, [&] { return chooserAsked; });
            co_await std::move(waiting4);
        }
    }
    // Clears the chooser as soon as the press has been tried. There is no early return between
    // setting it and this line, so the pointer to chooserAsked can't outlive its variable.
    WelcomeView::setFolderChooser(nullptr);
    // No press reached the chooser: the same pick through the model, so the walk goes on.
    if (!chooserAsked && app)
        co_await app->useChosenFolder(folder);
    // Waits for the greeting whichever way the folder was picked. The count must then equal
    // count0, which shows the same memos were found again.
    QCoro::Task<bool> waiting5 = waitUntil(20, [&] { return app && app->screen() == Screen::greeting; });
    co_await std::move(waiting5);
    co_await pause(500);
    if (!app)
        co_return false;
    noteCheck(QStringLiteral("picked again: the greeting is back with ") + QString::number(app->count()) +
                  QStringLiteral(" memos"),
              app->screen() == Screen::greeting && app->count() == count0, notes, holds);

    // Not now.
    const int visibleBefore = visibleAppWindows();
    SortPress notNow = co_await pressFor(app, window, "greeting:notnow", Screen::songs, 2);
    if (!notNow.landed) {
        if (app)
            app->greetingNotNow();
        QCoro::Task<bool> waiting6 = waitUntil(2, [&] { return app && app->screen() == Screen::songs; });
        co_await std::move(waiting6);
    }
    co_await pause(4000);
    if (!app)
        co_return false;
    QWidget *shownWindow = mainWindowForTests();
    noteCheck(QStringLiteral("Not now (pressed ") + sortBool(notNow.pressed) + QStringLiteral(", the press landed ") +
                  sortBool(notNow.landed) +
                  QStringLiteral(") opens Home; 4 seconds on the window is still open and nothing has closed"),
              app->screen() == Screen::songs && app->tab() == AppTab::home && shownWindow && shownWindow->isVisible() &&
                  visibleAppWindows() == visibleBefore && !app->laterMessage(),
              notes, holds);

    // Either frame may be missing, so both stay optional and are tested before their edges are
    // read.
    const std::optional<QRectF> card = markFrame(QStringLiteral("home:waitingcard"));
    const std::optional<QRectF> empty = markFrame(QStringLiteral("home:empty"));
    const bool sortMarkShown = markExists(QStringLiteral("home:sortwaiting"));
    saveSnapshot(QStringLiteral("s23-home-nothing-sorted"), false);
    // The wording is held against a sentence built here: a count0 of 12 must give "12 memos are
    // waiting."
    noteCheck(QStringLiteral("one card at the top: Nothing sorted yet. ") + waitingMemosText(app->count()) +
                  QStringLiteral(" with ") + QStringLiteral("Sort them into songs"),
              app->arrivals().sortWaiting() && card && sortMarkShown &&
                  waitingMemosText(count0) == QString::number(count0) + QStringLiteral(" memos are waiting.") &&
                  app->count() == count0,
              notes, holds);
    // Nothing sorted is shown twice over: the songs model has no memos, and no sort file exists on
    // disk. The test of empty stands first because its top edge is read further along.
    noteCheck(homeOrderClaim(card ? std::optional(card->top()) : std::nullopt,
                             empty ? std::optional(empty->top()) : std::nullopt),
              empty && app->songs().allMemos().isEmpty() &&
                  emptyStateBelowCard(card ? std::optional(card->bottom()) : std::nullopt, empty->top()) &&
                  !QFileInfo::exists(SongsModel::sortFileURL()),
              notes, holds);

    // Sort them into songs, on the card.
    SortPress sort = co_await pressFor(app, window, "home:sortwaiting", Screen::sorting, 6);
    // Starts the sort through the model when the press didn't, so the wait below has something to
    // wait for.
    if (!sort.landed && app)
        co_await app->sortIfWaiting();
    // Waits for the screen and the memos together: the note below judges both, and the screen
    // alone doesn't show that the songs model has taken all count0 memos.
    QCoro::Task<bool> waiting7 = waitUntil(10, [&] {
        return app && app->screen() == Screen::sorting && app->songs().allMemos().size() == count0;
    });
    co_await std::move(waiting7);
    if (!app)
        co_return false;
    const qsizetype taken = app->songs().allMemos().size();
    // The mirror of the Home check: the card's waiting state must be over and the sort file,
    // absent before, must now exist.
    noteCheck(QStringLiteral("Sort them into songs on the card (pressed ") + sortBool(sort.pressed) +
                  QStringLiteral(", the press landed ") + sortBool(sort.landed) +
                  QStringLiteral(") starts the sort: the building screen, ") + QString::number(taken) +
                  QStringLiteral(" memos"),
              app->screen() == Screen::sorting && !app->arrivals().sortWaiting() && taken == count0 &&
                  QFileInfo::exists(SongsModel::sortFileURL()),
              notes, holds);
    harnessNote(resultLine(QStringLiteral("Sort screen test"), notes, holds));
    co_return holds;
}

} // namespace vellory::Session23Tests
