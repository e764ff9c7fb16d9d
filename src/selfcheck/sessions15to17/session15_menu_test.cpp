/*
 * Drives the memo row menu by simulated pointer and by posted keys, and checks that the Move to
 * side menu opens, stays open and closes when it should. The pointer part comes first and uses one
 * menu; ten keyboard rounds follow, each with a menu of its own. A menu can vanish during any
 * pause, so it is held by a guarded pointer and a missing one reads as closed. The test wants a
 * memo playing and the listener busy throughout, so that the menu is tried under load.
 */
#include "selfcheck/sessions15to17/session15_menu_test.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/response_test.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/sessions15to17/session16_routines.h"
#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/playing/playing_model.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

constexpr quint16 kMtDown = 125;
constexpr quint16 kMtRight = 124;
constexpr quint16 kMtEsc = 53;

QString mtFlag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// A null menu gives false, so callers can pass a guarded pointer straight after a pause. The
// parent row is only tested for being set, which lets row 0 count.
bool mtSideOpen(const BrandMenuController *menu) { return menu && menu->subParent() && menu->subPanel(); }

bool mtSideOpenOn(const BrandMenuController *menu, int moveTo)
{
    return menu && menu->subParent() == moveTo && menu->subPanel();
}

QString mtOptionalRow(std::optional<int> row)
{
    return row ? QStringLiteral("Optional(%1)").arg(*row) : QStringLiteral("nil");
}

QString mtKeyList(const std::vector<int> &keys)
{
    QStringList out;
    for (int key : keys)
        out << QString::number(key);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Straight-line steps that end exactly on `to`: from x 100 to x 300, step 10 of 40 gives 150.
// `steps` must not be zero.
QPointF diagonalStep(QPointF from, QPointF to, int step, int steps)
{
    return from + (to - from) * (double(step) / double(steps));
}

std::optional<int> diagonalTarget(int sideRows)
{
    if (sideRows <= 0)
        return std::nullopt;
    // The last row, but never beyond the ninth: 3 rows give index 2, and 20 rows give index 8.
    return std::min(sideRows, 9) - 1;
}

QList<int> rowsCrossed(const QList<std::optional<QRectF>> &rootFrames, int moveTo, QPointF point)
{
    QList<int> crossed;
    // The Move to row is left out because the path starts on it. A row without a frame can't be
    // crossed and is passed over.
    for (int i = 0; i < rootFrames.size(); ++i)
        if (i != moveTo && rootFrames[i] && rootFrames[i]->contains(point))
            crossed << i;
    return crossed;
}

QCoro::Task<bool> moveToMenuTest(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    QStringList notes;
    bool holds = true;
    const auto summary = [&notes] { noteBrandMenuTest(notes); };

    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    // Picks the song with the most memos, the first of equals, and leaves out the loose ideas. The
    // keyboard rounds open menus on rows 0 to 4, so a song with few memos would not serve.
    std::optional<SongsModel::SidebarItem> biggest;
    for (const SongsModel::SidebarItem &item : app.songs().sidebarItems())
        if (item.id != SongsModel::looseIdeasID() && (!biggest || item.count > biggest->count))
            biggest = item;
    if (biggest)
        app.openSong(biggest->id, true);
    co_await pause(1000, &app);
    if (!alive || !window)
        co_return false;
    // The longest memo is the least likely to run out during the pauses below. One with no known
    // duration counts as 0.
    std::optional<Memo> longest;
    for (const Memo &memo : app.songs().allMemos())
        if (!longest || memo.duration.value_or(0) > longest->duration.value_or(0))
            longest = memo;
    if (longest && !app.player().playing())
        app.playing().play(*longest);
    co_await pause(600, &app);
    if (!alive || !window)
        co_return false;
    const bool playing = app.player().playing();
    const bool listening = !app.listener().isIdle();
    // An idle listener fails the test here, but the menu checks still run.
    noteCheck(QStringLiteral("memo playing %1, listening running %2").arg(mtFlag(playing), mtFlag(listening)),
              playing && listening, notes, holds);

    QPointer<BrandMenuController> menu = co_await openMemoRowMenu(0, window);
    if (!menu) {
        noteCheck(QStringLiteral("menu opened on a memo row"), false, notes, holds);
        summary();
        co_return false;
    }
    menu->setSimulatedPointer(true);
    const std::optional<int> moveToIndex = menu->indexOfTitle(QStringLiteral("Move to"), false);
    const std::optional<QRectF> moveToFrame = moveToIndex ? menu->rowFrame(*moveToIndex, false) : std::nullopt;
    if (!moveToIndex || !moveToFrame) {
        noteCheck(QStringLiteral("Move to in the menu"), false, notes, holds);
        summary();
        co_return false;
    }
    const int m = *moveToIndex;
    // The pointer first enters the row at its centre, then moves to 24 points from its right edge,
    // where the diagonal starts.
    menu->pointerMoved(moveToFrame->center());
    const QPointF s(moveToFrame->right() - 24, moveToFrame->center().y());
    menu->pointerMoved(s);
    co_await pause(200, &app);
    noteCheck(QStringLiteral("Move to opened 60ms after hover"), mtSideOpenOn(menu, m), notes, holds);

    const int n = menu ? int(menu->subItems().size()) : 0;
    const std::optional<int> target = diagonalTarget(n);
    // Without an open side menu there is nowhere to aim, so the test reports what it has and ends.
    if (!mtSideOpen(menu) || !target) {
        summary();
        co_return false;
    }
    const std::optional<QRectF> targetFrame = menu->rowFrame(*target, true);
    if (!targetFrame) {
        summary();
        co_return false;
    }
    const QPointF t(targetFrame->left() + 40, targetFrame->center().y());
    QSet<int> crossed;
    bool stayed = true;
    // 40 steps with 30 ms between them take at least 1.2 s, slow enough for the pointer to rest on
    // the rows it passes.
    for (int step = 1; step <= 40; ++step) {
        if (!menu)
            break;
        const QPointF p = diagonalStep(s, t, step, 40);
        QList<std::optional<QRectF>> frames;
        // The frames are read again at each step, so the rows are judged by where they are now.
        for (int i = 0; i < int(menu->rootItems().size()); ++i)
            frames << menu->rowFrame(i, false);
        for (int i : rowsCrossed(frames, m, p))
            crossed.insert(i);
        menu->pointerMoved(p);
        co_await pause(30, &app);
        // Judged after the pause and kept false once it fails, so a side menu that closes and
        // opens again does not pass.
        stayed = stayed && mtSideOpenOn(menu, m);
    }
    // At least one other row must have been crossed, or staying open would prove nothing. The set
    // counts each row once.
    noteCheck(QStringLiteral("slow diagonal across %1 other rows: stayed open").arg(crossed.size()),
              stayed && !crossed.isEmpty(), notes, holds);
    const BrandMenuItems side = menu ? menu->subItems() : BrandMenuItems{};
    const QString title = int(side.size()) > *target ? side[*target].title : QString();
    noteCheck(QStringLiteral("landed on '%1'").arg(title), menu && menu->subHighlight() == *target, notes, holds);
    co_await pause(800, &app);
    noteCheck(QStringLiteral("still open 800ms later, playing and listening"), mtSideOpen(menu) && !menu->closed(), notes,
              holds);

    const std::optional<QRectF> first = menu ? menu->rowFrame(0, false) : std::nullopt;
    if (!first) {
        summary();
        co_return false;
    }
    // 220 points left of the first row, away from the side menu that the diagonal reached towards
    // the right.
    menu->pointerMoved(QPointF(first->left() - 220, first->center().y()));
    co_await pause(60, &app);
    const bool openAt60 = mtSideOpen(menu);
    // 60 ms and 190 ms make 250 ms in all, so the two looks fall on either side of the 125 ms in
    // the note.
    co_await pause(190, &app);
    noteCheck(QStringLiteral("closes 125ms after leaving both (open at 60ms %1)").arg(mtFlag(openAt60)),
              openAt60 && !mtSideOpen(menu), notes, holds);

    postKeyPress(kMtEsc, QStringLiteral("\x1b"), window);
    co_await pause(250, &app);
    noteCheck(QStringLiteral("Esc closes"), BrandMenuController::current() == nullptr, notes, holds);

    int opened = 0;
    int stayedOpen = 0;
    // The remainder by 5 sends the ten rounds over rows 0 to 4, twice each.
    for (int round = 0; round < 10; ++round) {
        if (!alive || !window)
            co_return false;
        QPointer<BrandMenuController> roundMenu = co_await openMemoRowMenu(round % 5, window);
        if (!roundMenu) {
            notes << QStringLiteral("keyboard round %1: no menu").arg(round);
            // A round that ends early adds to neither count, so the final check, which wants ten
            // of both, fails.
            continue;
        }
        roundMenu->setSimulatedPointer(true);
        const std::optional<int> roundMoveTo = roundMenu->indexOfTitle(QStringLiteral("Move to"), false);
        if (!roundMoveTo)
            continue;
        // The highlight is looked at before each press, so no key is sent once it is on Move to.
        // Twelve presses are the limit, and Right is sent even if the row was not reached, which
        // lets the note show where the highlight stood.
        for (int press = 0; press < 12; ++press) {
            if (!roundMenu || roundMenu->rootHighlight() == roundMoveTo)
                break;
            postKeyPress(kMtDown, QString(), window);
            co_await pause(80, &app);
        }
        co_await pause(100, &app);
        postKeyPress(kMtRight, QString(), window);
        co_await pause(300, &app);
        if (mtSideOpen(roundMenu))
            ++opened;
        else
            notes << QStringLiteral("keyboard round %1: highlight %2 of Move to %3, closed %4, keys %5")
                         .arg(round)
                         .arg(mtOptionalRow(roundMenu ? roundMenu->rootHighlight() : std::nullopt))
                         .arg(*roundMoveTo)
                         .arg(mtFlag(!roundMenu || roundMenu->closed()))
                         .arg(roundMenu ? mtKeyList(roundMenu->keysHandled()) : QStringLiteral("[]"));
        co_await pause(800, &app);
        // A second look 800 ms later separates a side menu that stays from one that only flashed
        // open.
        if (mtSideOpen(roundMenu))
            ++stayedOpen;
        postKeyPress(kMtEsc, QStringLiteral("\x1b"), window);
        co_await pause(200, &app);
    }
    noteCheck(QStringLiteral("keyboard: %1 of 10 opened, %2 stayed").arg(opened).arg(stayedOpen),
              opened == 10 && stayedOpen == 10, notes, holds);

    if (!alive)
        co_return false;
    app.songs().setSelectedMemoIDs({});
    app.navigation().showTab(AppTab::songs);
    // The call toggles, so it is made only while something plays; otherwise it would start
    // playback.
    if (app.player().playing())
        app.playing().togglePlay();
    summary();
    co_return holds;
}

} // namespace vellory
