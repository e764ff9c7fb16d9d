/*
 * Moves the real pointer over marked parts of the window and times how soon each lights up. The
 * window must come to the front and be on the harness's display before the pointer is moved. Songs
 * is tried first, as the card found there also serves for the test of a page opening under a
 * resting pointer; the memo row on All comes last. After each wait the app and the window are
 * asked for again, since either may have closed.
 */
#include "selfcheck/session25-part2/hover_probe.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session25-part2/pointer_waits.h"
#include "songs/songs_model.h"
#include "ui/design/interaction/pointer_hover.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

// The first is the budget handed to each wait, the second the limit a light must beat. A light
// after 60 ms is reported with its time and still fails.
constexpr int kHoverBudgetMs = 100;
constexpr int kHoverLitUnderMs = 35;

// No light at all fails, and so does one at exactly 35 ms.
bool litInTime(const std::optional<int> &ms) { return ms && *ms < kHoverLitUnderMs; }

// The bottom left corner, 4 in from each edge: inside the window, but away from the cards and the
// tab.
void parkPointer(QWidget *window) { moveRealPointer(window, 4, window->height() - 4); }

} // namespace

// Both distances must be more than 60. In a window 800 high a card from 61 to 739 will do, one
// that starts at 60 won't. Empty entries are songs whose card has no mark, and they are passed
// over.
std::optional<QRectF> hoverCardTarget(const QList<std::optional<QRectF>> &cardsInOrder, double windowHeight)
{
    for (const std::optional<QRectF> &frame : cardsInOrder)
        if (frame && frame->top() > 60 && frame->bottom() < windowHeight - 60)
            return frame;
    return std::nullopt;
}

QString hoverLitWords(const std::optional<int> &ms)
{
    return QStringLiteral("lit ") + (ms ? QString::number(*ms) + QStringLiteral(" ms") : QStringLiteral("never"));
}

QCoro::Task<bool> session25HoverProbe(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    const QString noFront = QStringLiteral("Hover probe: the window couldn't be put in front. Holds: false");
    if (!window) {
        harnessNote(noFront);
        co_return false;
    }
    // The window is looked at again after the wait, as it may have closed while being brought
    // forward.
    if (!co_await bringToFront(window) || !window) {
        harnessNote(noFront);
        co_return false;
    }
    // Only the harness's own display lets the real pointer move.
    if (!onHarnessDisplay()) {
        checks.skip(QStringLiteral("song cards, the All tab, a card under a still pointer and a memo row light from the "
                                   "real pointer"),
                    QStringLiteral("the real pointer moves only on the harness's own display"));
        co_return checks.report(QStringLiteral("Hover probe"));
    }
    QPointer<AppModel> alive(&app);
    const auto gone = [&] { return !alive || !window; };
    app.navigation().showTab(AppTab::songs);
    co_await pause(900);
    if (gone())
        co_return false;

    // Keeps the order of the songs, so the card chosen is the first that fits in that order.
    QList<std::optional<QRectF>> cards;
    for (const Song &song : app.songs().state().songs)
        cards << markFrame(QStringLiteral("card:") + song.id.toString(QUuid::WithoutBraces).toUpper());
    const std::optional<QRectF> card = hoverCardTarget(cards, window->height());
    QList<std::pair<QString, QRectF>> targets;
    if (card)
        targets.append({QStringLiteral("a song card"), *card});
    if (const std::optional<QRectF> allTab = markFrame(QStringLiteral("tab:All")))
        targets.append({QStringLiteral("the All tab"), *allTab});

    // With neither a card nor the tab to point at, the probe goes straight on to the memo row.
    if (targets.isEmpty()) {
        app.navigation().showTab(AppTab::all);
        co_await pause(800);
    } else {
        for (const auto &[name, frame] : targets) {
            // Parked before each target, so that a light left from the one before can go out and
            // the new one can be told apart from it.
            parkPointer(window);
            co_await pause(150);
            if (gone())
                co_return false;
            // Must be read before the pointer moves: the note asks that this count is 0 and that
            // the light then comes in time.
            const qint64 litOff = PointerHover::litCount();
            moveRealPointer(window, frame.center().x(), frame.center().y());
            const std::optional<int> ms = co_await waitForHoverLight(kHoverBudgetMs);
            if (gone())
                co_return false;
            checks.note(name + QStringLiteral(": nothing lit off it (") + QString::number(litOff) +
                            QStringLiteral("), ") + hoverLitWords(ms) + QStringLiteral(" after the pointer came"),
                        litOff == 0 && litInTime(ms));
        }
        app.navigation().showTab(AppTab::all);
        co_await pause(card ? 600 : 800);
        if (gone())
            co_return false;
        if (card) {
            // Puts the pointer where the card will appear while All is still showing, so that
            // Songs comes up beneath it.
            moveRealPointer(window, card->center().x(), card->center().y());
            co_await pause(200);
            app.navigation().showTab(AppTab::songs);
            co_await pause(700);
            if (gone())
                co_return false;
            // A step of 2 across and 1 down stays near the card's middle; the time is taken from
            // this move, not from the page's opening.
            moveRealPointer(window, card->center().x() + 2, card->center().y() + 1);
            const std::optional<int> ms = co_await waitForHoverLight(kHoverBudgetMs);
            if (gone())
                co_return false;
            checks.note(QStringLiteral("Songs opened with the pointer already where a card appears: the card is ") +
                            hoverLitWords(ms) + QStringLiteral(" after the first small move"),
                        litInTime(ms));
            app.navigation().showTab(AppTab::all);
            co_await pause(800);
            if (gone())
                co_return false;
        }
    }
    // Without this mark the memo row gets no note. The point is 200 in from the list's left edge
    // and 30 below its top.
    if (const std::optional<QRectF> rows = markFrame(QStringLiteral("list:rows"))) {
        moveRealPointer(window, rows->left() + 200, rows->top() + 30);
        const std::optional<int> ms = co_await waitForHoverLight(kHoverBudgetMs);
        if (gone())
            co_return false;
        checks.note(QStringLiteral("a memo row on All: ") + hoverLitWords(ms) + QStringLiteral(" after the pointer came"),
                    litInTime(ms));
    }
    // Leaves the pointer 200 below the window, so it lights nothing in the window once the probe
    // is over.
    moveRealPointer(window, window->width() / 2.0, window->height() + 200.0);
    co_return checks.report(QStringLiteral("Hover probe"));
}

} // namespace vellory
