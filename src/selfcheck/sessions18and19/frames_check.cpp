/*
 * Times a series of page visits, then changes the accent and the appearance while a list is
 * scrolled and compares scroll places and page before and after. Each labelled visit leaves its
 * label for the page-reveal callback, which hands it to signalFrames when the page shows. Once the
 * steps run, their comparisons decide the result; the visit times and the count-up go into the
 * notes alone. The connections are saved before the seeding and set again at the end, so the order
 * of those calls matters.
 */
#include "selfcheck/sessions18and19/frames_check.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/scrolling.h"
#include "selfcheck/kit/windows.h"
#include "songs/songs_model.h"
#include "ui/connections/connections_page.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/tint.h"
#include "ui/songpage/page_stack.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <cmath>
#include <memory>

namespace vellory {
namespace {

struct FadeStep
{
    const char *name;
    void (*run)();
};

// Run in this order by frameTest. The first step leaves the accent red, so the last one has a real
// change to make when it goes to blue. The accent is changed only when it differs from the target.
const FadeStep kFadeSteps[] = {
    {"accent", [] {
         if (Tint::shared().choice() != AccentChoice::red)
             Tint::shared().change(AccentChoice::red, 0.12);
     }},
    {"dark", [] { changeAppearance(AppearanceChoice::dark); }},
    {"light", [] { changeAppearance(AppearanceChoice::light); }},
    {"accent-back", [] {
         if (Tint::shared().choice() != AccentChoice::blue)
             Tint::shared().change(AccentChoice::blue, 0.12);
     }},
};

QString framesFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// An empty list gives "[]", and 140 is written as "140.0".
QString placesList(const QList<double> &places)
{
    QStringList out;
    for (double place : places)
        out << QString::number(place, 'f', 1);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QCoro::Task<bool> frameTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    // The window and the model can both go away during a wait, so they are held weakly and asked
    // again before further use.
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    co_await bringToFront(window);
    if (!app || !window)
        co_return false;
    // Shared because the callback is stored outside this coroutine, while visit writes the label
    // that the callback reads.
    auto pending = std::make_shared<QString>();
    pageTimings().onPageReveal = [pending](const PageKey &) {
        if (pending->isEmpty())
            return;
        const QString label = *pending;
        // Cleared at the first reveal, so a second reveal within the same visit signals nothing.
        pending->clear();
        signalFrames(label);
    };
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    const ConnectionsFile saved = app->relations().connectionsFile();
    // Filled once: connections already kept there are not overwritten by this run.
    if (!framesKeptConnections())
        framesKeptConnections() = saved;
    seedFramesConnections(*app);
    app->navigation().showTab(AppTab::all);
    co_await pause(1500);

    // A labelled visit notes how soon its page showed; an unlabelled one only waits.
    const auto visit = [app, pending](QString label, std::function<void(AppModel &)> action) -> QCoro::Task<> {
        *pending = label;
        // Taken before the action, so the work of the page change itself is counted. With a click
        // at 10.000 s and a reveal at 10.085 s the note says 85ms; -1 stands for no recorded
        // reveal.
        const QDateTime clicked = QDateTime::currentDateTime();
        if (app)
            action(*app);
        co_await pause(1600);
        qint64 shownMs = -1;
        if (const std::optional<QDateTime> &shown = pageTimings().revealedAt)
            shownMs = qint64(std::trunc(double(clicked.msecsTo(*shown))));
        if (!label.isEmpty())
            harnessNote(QStringLiteral("Frames: ") + label + QStringLiteral(" showed %1ms after the click").arg(shownMs));
    };
    const auto showTab = [](AppTab tab) { return [tab](AppModel &m) { m.navigation().showTab(tab); }; };
    co_await visit(QStringLiteral("home"), showTab(AppTab::home));
    co_await visit(QStringLiteral("connections-first"), showTab(AppTab::connections));
    // Read before the second visit and combined with a later reading in the closing note. It does
    // not change the result.
    const bool countedFirst = ConnectionsView::connectionsCountedOnce();
    co_await visit(QString(), showTab(AppTab::home));
    co_await visit(QStringLiteral("connections-again"), showTab(AppTab::connections));
    co_await visit(QString(), showTab(AppTab::home));
    if (!app || !window)
        co_return false;
    // The list that can scroll (the first of the window's lists often cannot).
    QAbstractScrollArea *list = tallScrollView(window, true);
    if (!list && !scrollViews(window).isEmpty())
        list = scrollViews(window).first();
    // Away from the top on purpose: a list that a change threw back to 0 would otherwise look
    // unmoved. The scroll bar limits the value to its own range.
    if (list)
        list->verticalScrollBar()->setValue(140);
    co_await pause(600);

    bool result = true;
    for (const FadeStep &step : kFadeSteps) {
        if (!app || !window)
            co_return false;
        const QList<double> before = scrollOffsets(window);
        const PageKey pageBefore = app->currentPage();
        const QString name = QString::fromLatin1(step.name);
        signalFrames(name);
        step.run();
        co_await pause(1600);
        if (!app || !window)
            co_return false;
        const QList<double> after = scrollOffsets(window);
        const bool samePage = app->currentPage() == pageBefore;
        // The lists are compared whole, so a scroll view that appeared or vanished fails the step
        // just as a moved one does.
        const bool holds = before == after && samePage;
        const int faded = lastCrossfadeCount();
        harnessNote(QStringLiteral("Frames: ") + name + QStringLiteral(": %1 window(s) faded over 120ms; scroll places ").arg(faded) +
                    placesList(before) + QStringLiteral(" then ") + placesList(after) + QStringLiteral("; same page ") +
                    framesFlag(samePage) + QStringLiteral(". Holds: ") + framesFlag(holds));
        // A failed step is remembered, but the remaining steps still run and write their notes.
        result = result && holds && faded > 0;
    }
    co_await visit(QString(), showTab(AppTab::songs));
    if (!app)
        co_return false;
    const QList<Song> &songs = app->songs().state().songs;
    if (!songs.isEmpty()) {
        // Finds the song with the most memos; among equals the first stays, so counts of 3, 5, 5
        // pick the second song.
        const Song *pick = &songs.first();
        for (const Song &song : songs)
            if (song.memoIDs.size() > pick->memoIDs.size())
                pick = &song;
        // Copied out before the waits, because the pointer into the song list may not outlast a
        // change to that list.
        const QUuid id = pick->id;
        co_await visit(QStringLiteral("song-open"), [&id](AppModel &m) { m.openSong(id, true); });
        co_await visit(QStringLiteral("song-back"), [](AppModel &m) { m.backFromSongPage(); });
    }
    if (app)
        app->navigation().showTab(AppTab::home);
    co_await pause(800);
    harnessNote(QStringLiteral("Frames: Connections counted up on its first visit only: ") +
                framesFlag(countedFirst && ConnectionsView::connectionsCountedOnce()));
    if (app)
        app->relations().setConnectionsFile(saved);
    pageTimings().onPageReveal = {};
    co_return result;
}

} // namespace vellory
