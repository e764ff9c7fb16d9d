/*
 * Drives the app through a fixed series of visible changes and posts a named signal just before
 * each, so that a recorder outside the app can match its frames to them. The frames test runs
 * framesPass once per appearance, where most changes go through signalledMove, and the dim test
 * runs dimPass the same way. Both work on the live models: they copy the connections first, and
 * each pass puts them back and returns to the home tab before it ends. The passes depend on their
 * pauses, since one change has to finish before the next is signalled.
 */
#include "selfcheck/session20/frames_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/connections/links_model.h"
#include "model/navigation/navigation_model.h"
#include "model/relations/relations_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session20/session20.h"
#include "selfcheck/session20/session20_rules.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/connections/connection_card.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/tint.h"
#include "ui/songpage/page_stack.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/memolist/memo_list_model.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace vellory {
namespace {

QString framesYesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool windowShownNow(const QWidget *window)
{
    // A visible widget can still have no native window or one that isn't exposed, so all of these
    // have to hold; a null window counts as not shown.
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

bool appInFront() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void backToNormalLevel(QWidget *window)
{
    if (window && window->windowHandle())
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
}

QString passName(AppearanceChoice choice) { return storedText(choice); }

void setConnections(AppModel &model, const QList<Connection> &connections)
{
    // Starts from the current file so that its other contents stay as they are and just the list
    // is replaced.
    ConnectionsFile file = model.relations().connectionsFile();
    file.connections = connections;
    model.relations().setConnectionsFile(file);
}

void changeAccent(AccentChoice choice)
{
    // Asking for the accent already in use does nothing, so no change is started for it.
    if (Tint::shared().choice() != choice)
        Tint::shared().change(choice, 0.12);
}

void hidePageIntros()
{
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
    Defaults::shared().setValue(QStringLiteral("soundsIntroSeen"), true);
}

QString timingClauseNow()
{
    // Reads the page stack's latest record, so it has to be called after the page change it
    // describes has settled. signalledMove calls it once its wait is over.
    const PageTimings &t = pageTimings();
    return pageChangeClause(t.waits, t.lastRevealLag, t.lastRevealLength, t.lastSettleLag);
}

// Drives eight moves when there is a song to open and a sample connection to link: seven through
// signalledMove and the link itself. Without a song it is six, without a sample connection seven.
// The window is a QPointer because it could be destroyed during one of the many waits, and it then
// reads as null.
QCoro::Task<> framesPass(AppModel &model, QPointer<QWidget> window, AppearanceChoice pass, AppearanceChoice other,
                         int &count, const ConnectionsFile &keptConnections, const LinksFile &keptLinks)
{
    const QString name = passName(pass);
    changeAppearance(pass);
    // Starts from blue so that the red further down is a real change; changeAccent would skip an
    // accent already set.
    changeAccent(AccentChoice::blue);
    model.setTab(AppTab::home);
    co_await pause(1400);
    co_await signalledMove(name + QStringLiteral("-tab"), 400, window, count, [&model] { model.setTab(AppTab::songs); });
    if (const std::optional<Song> song = fullestSong(model.songs().state().songs)) {
        // The id is a local of its own because the action below refers to it, and it stays alive
        // in this coroutine while the move is awaited.
        const QUuid id = song->id;
        co_await signalledMove(name + QStringLiteral("-song-open"), 400, window, count,
                               [&model, &id] { model.openSong(id, true); });
        co_await signalledMove(name + QStringLiteral("-song-back"), 400, window, count,
                               [&model] { model.backFromSongPage(); });
    }
    co_await signalledMove(name + QStringLiteral("-tab-all"), 400, window, count, [&model] {
        // The filters are cleared inside the action, so the unfiltered list arrives as part of the
        // signalled move.
        model.memoListArea().setActiveFilters({});
        model.setTab(AppTab::all);
    });
    co_await signalledMove(name + QStringLiteral("-tab-home"), 400, window, count,
                           [&model] { model.setTab(AppTab::home); });
    co_await signalledMove(name + QStringLiteral("-accent"), 400, window, count, [] { changeAccent(AccentChoice::red); });
    changeAccent(AccentChoice::blue);
    co_await pause(700);
    co_await signalledMove(name + QStringLiteral("-theme-to-") + passName(other), 400, window, count,
                           [&other] { changeAppearance(other); });
    // Goes back without a signal, so that the connection move below is shown in this pass's own
    // appearance.
    changeAppearance(pass);
    co_await pause(900);
    const QList<Connection> madeUp = sampleConnections(model);
    setConnections(model, madeUp);
    model.setTab(AppTab::connections);
    co_await pause(1600);
    if (!madeUp.isEmpty()) {
        // The card posts these signals itself, at the moment it fades and when the gap closes,
        // because a signal sent before linking could not mark the two separately. The hook has to
        // be in place before linkMemos and holds its own copy of the name.
        connectionCardMoveHook() = [name](const QString &what) {
            if (what == QLatin1String("fade"))
                postFramesSignal(name + QStringLiteral("-connection"), 160);
            else
                postFramesSignal(name + QStringLiteral("-connection-gap-moves"), 300);
        };
        const Connection &c = madeUp.first();
        model.relations().linkMemos({c.memoA, c.memoB}, c);
        // Linking may raise a merge question; it is answered yes so that the pass doesn't stop at
        // it.
        if (model.connectionsUI().mergeQuestion())
            model.relations().answerMergeQuestion(true);
        co_await pause(3200);
        // Cleared once the card has had 3.2 s to move, so that later card moves in the app post
        // nothing under this name.
        connectionCardMoveHook() = nullptr;
        // Counts one move, however many signals the hook has posted.
        ++count;
        // Undoes the link through its toast when there is one. The kept connections and links are
        // set back below in either case.
        if (const std::optional<ToastAction> toast = model.connectionsUI().toastAction(); toast && toast->token)
            model.cornerCards().undoFromToast(*toast->token);
        co_await pause(500);
    }
    model.relations().setConnectionsFile(keptConnections);
    model.relations().linksModel().setLinks(keptLinks);
    model.setTab(AppTab::home);
    co_await pause(600);
}

QCoro::Task<> dimPass(AppModel &model, QPointer<QWidget> window, AppearanceChoice pass, const ConnectionsFile &kept)
{
    const QString name = passName(pass);
    changeAppearance(pass);
    model.setTab(AppTab::home);
    co_await pause(1400);
    // Follows the same pattern as signalledMove, signal, 45 ms, change, but writes no note and
    // counts nothing.
    postFramesSignal(name + QStringLiteral("-sheet-dim-in"), 500);
    co_await pause(45);
    model.navigation().setShowingFeedback(true);
    co_await pause(1500);
    postFramesSignal(name + QStringLiteral("-sheet-dim-out"), 500);
    co_await pause(45);
    model.navigation().setShowingFeedback(false);
    co_await pause(1500);
    setConnections(model, sampleConnections(model));
    // The flag is cleared before the tab is shown, as the popup pictured here belongs to that
    // page's first visit; hidePageIntros sets it again at the end of the pass.
    Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), false);
    model.setTab(AppTab::connections);
    co_await pause(400);
    co_await pause(1500);
    postFramesSignal(name + QStringLiteral("-popup-dim-out"), 400);
    co_await pause(45);
    // The tab's mark serves as a fixed point to measure from: with its middle at y 780 the click
    // lands at (60, 280). If the mark or the window is gone there is no click, and the pass still
    // goes on to restore everything.
    if (const std::optional<QRectF> tab = markFrame(QStringLiteral("tab:All")); tab && window) {
        // 500 points below the tab's middle at the page's left: on the dimmed page, off the popup.
        const QPointF centre = framePoint(*tab, 0.5, 0.5, window);
        co_await click(QPointF(60, centre.y() - 500), window);
    }
    co_await pause(1200);
    // Set before the next pass, which visits the home tab and the sheet first and should not meet
    // the popup until it asks for it.
    hidePageIntros();
    model.relations().setConnectionsFile(kept);
    model.setTab(AppTab::home);
    co_await pause(600);
}

} // namespace

QString pageChangeClause(const QList<double> &buildStarts, double shownAfter, double fadeSpan, double oldGoneAfter)
{
    QStringList starts;
    for (double seconds : buildStarts)
        starts << QString::number(qint64(std::round(seconds * 1000)));
    return QStringLiteral("; build began ") + starts.join(QStringLiteral(", then built ")) +
           QString::asprintf("ms after the click, page built and showing %.0fms after it, faded over %.0fms, old page "
                             "gone %.0fms after the click",
                             shownAfter * 1000, fadeSpan * 1000, oldGoneAfter * 1000);
}

QString signalledMoveNote(const QString &name, bool shownBefore, bool shownAfter, bool appActive, const QString &clause)
{
    QString note = QStringLiteral("Frames 20: ") + name + QStringLiteral(": window on screen ") + framesYesNo(shownBefore) +
                   QStringLiteral(" then ") + framesYesNo(shownAfter) + QStringLiteral(", app in front ") +
                   framesYesNo(appActive);
    // Accent and theme moves change no page, so the page stack's record would describe an earlier
    // move; their names contain neither word and the clause is left out.
    if (name.contains(QLatin1String("tab")) || name.contains(QLatin1String("song")))
        note += clause;
    return note;
}

// The name and the action are taken by value, so they live in the coroutine's frame through the
// waits. The count is a reference and must outlive the task, which holds for callers that await it
// directly.
QCoro::Task<> signalledMove(QString name, int ms, QWidget *window, int &count, std::function<void()> action)
{
    QPointer<QWidget> w = window;
    const bool before = windowShownNow(w);
    postFramesSignal(name, ms);
    // The signal goes out 45 ms ahead of the action, so that the named stretch begins before
    // anything moves. With ms at 400 the whole call takes about 945 ms.
    co_await pause(45);
    action();
    ++count;
    co_await pause(ms + 500);
    // Visibility is read a second time here: a window covered or closed during the move shows up
    // in the note as true then false.
    harnessNote(signalledMoveNote(name, before, windowShownNow(w), appInFront(), timingClauseNow()));
}

QCoro::Task<bool> session20FramesTest(AppModel &model)
{
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    hoverHolds().harnessHoverHold = true;
    hidePageIntros();
    // Copied before the first pass and handed to both, so each one restores the state from before
    // the test, not what the other left.
    const ConnectionsFile keptConnections = model.relations().connectionsFile();
    const LinksFile keptLinks = model.relations().links();
    int count = 0;
    co_await framesPass(model, window, AppearanceChoice::light, AppearanceChoice::dark, count, keptConnections, keptLinks);
    co_await framesPass(model, window, AppearanceChoice::dark, AppearanceChoice::light, count, keptConnections, keptLinks);
    // The passes have already put the models back; this writes the same copies to the state files,
    // so what is stored matches them.
    saveStateFile(keptConnections, QStringLiteral("connections.json"));
    saveStateFile(keptLinks, QStringLiteral("links.json"));
    changeAppearance(AppearanceChoice::light);
    co_await pause(600);
    postFramesSignal(QStringLiteral("quit"), 0);
    harnessNote(QStringLiteral("Frames 20: ") + QString::number(count) + QStringLiteral(" moves signalled in light and dark"));
    backToNormalLevel(window);
    hoverHolds().harnessHoverHold = false;
    // Two passes of eight moves. With no songs, for example, it would be twelve and the test
    // fails.
    co_return count == 16;
}

QCoro::Task<bool> session20DimTest(AppModel &model)
{
    const QString claim = QString::fromLatin1(kDimClaim);
    QPointer<QWidget> window = mainWindowForTests();
    if (!window) {
        reportSelfTest(claim, false);
        // Writes its result line itself on this path too, so the caller has a line in the log
        // whichever way the check ends.
        co_return false;
    }
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    hoverHolds().harnessHoverHold = true;
    const ConnectionsFile kept = model.relations().connectionsFile();
    co_await dimPass(model, window, AppearanceChoice::light, kept);
    co_await dimPass(model, window, AppearanceChoice::dark, kept);
    changeAppearance(AppearanceChoice::light);
    co_await pause(500);
    postFramesSignal(QStringLiteral("quit"), 0);
    backToNormalLevel(window);
    hoverHolds().harnessHoverHold = false;
    reportSkipped(claim, QString::fromLatin1(kDimNothingMeasured));
    // True means that both passes were driven; the line written above says skipped, not passed.
    co_return true;
}

} // namespace vellory
