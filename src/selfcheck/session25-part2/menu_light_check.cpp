/*
 * Drives the song and memo menus with a simulated pointer and records each sample where the menu
 * reports that its light does not match that pointer. The test coroutine opens a menu, reopens it
 * at intervals and awaits one pass after another; each pass glides the pointer in 16 ms steps
 * along one of several routes. One run record goes by reference through all of them with the
 * generator, the pointer and the counts, so passes must run one at a time. The notes at the end
 * are built from that record and the titles seen lit.
 */
#include "selfcheck/session25-part2/menu_light_check.h"

#include "app/memo_menu.h"
#include "app/window_registry.h"
#include "devtools/eval/label_choice.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/songs/song_menu.h"

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <variant>

namespace vellory {
namespace {

constexpr int kLightPassesPerMenu = 250;

bool lightIsDivider(const BrandMenuItem &item) { return std::holds_alternative<BrandMenuItem::Divider>(item.kind); }
bool lightIsSubmenu(const BrandMenuItem &item) { return std::holds_alternative<BrandMenuItem::Submenu>(item.kind); }

// An index below n, and a real in [a, b], drawn as the check's one generator draws them.
int drawIndex(SeededGenerator &generator, qsizetype n) { return int(generator.random(quint64(n))); }
// Both ends can be drawn: k runs from 0 to 2^53, and the top value returns b itself, free of
// rounding. With a = 12 and b = 88, k = 2^52 gives 12 + 76 * 0.5 = 50.
double drawReal(SeededGenerator &generator, double a, double b)
{
    constexpr quint64 kTop = quint64(1) << 53;
    const quint64 k = generator.random(kTop + 1);
    return k == kTop ? b : a + (b - a) * double(k) * std::ldexp(1.0, -53);
}

void closeCurrentMenu()
{
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
}

// Picks a point at the row's middle height, at least 12 points in from its left edge. The upper
// bound is held at 13 or more, so a row 20 points wide still has a valid range, 12 to 13.
std::optional<QPointF> hoverPoint(int index, bool inSub, const BrandMenuController &menu, SeededGenerator &generator)
{
    const std::optional<QRectF> row = menu.rowFrame(index, inSub);
    if (!row)
        return std::nullopt;
    return QPointF(row->left() + drawReal(generator, 12, std::max(row->width() - 12, 13.0)), row->center().y());
}

QList<int> pickableSideRows(const BrandMenuController &menu)
{
    QList<int> rows;
    const BrandMenuItems sub = menu.subItems();
    for (int i = 0; i < sub.size(); ++i)
        if (sub[i].enabled && !lightIsDivider(sub[i]))
            rows << i;
    return rows;
}

// Shared by the passes of both menus. The fixed seed repeats the same sequence of draws, so adding
// or removing one draw shifts the choices of all later passes.
struct LightRun
{
    SeededGenerator generator{25};
    QPointF pointer;
    int passes = 0;
    int samples = 0;
    QMap<int, int> perSpeed;
    QStringList wrong;
    QStringList afterPass;
};

// The menu can be destroyed during a pause, so the loop tests the guarded pointer before each step
// and simply stops early. Step i lies i/steps of the way along: 4 steps over 100 points stop at
// 25, 50, 75 and 100.
QCoro::Task<> glideMenuPointer(QPointF target, int speed, QPointer<BrandMenuController> menu, QString name,
                               BrandMenuItems items, LightRun &run, QSet<QString> &lit)
{
    const QPointF start = run.pointer;
    const int steps = glideSteps(start, target, speed);
    for (int i = 1; i <= steps && menu; ++i) {
        const QPointF point = start + (double(i) / steps) * (target - start);
        run.pointer = point;
        menu->pointerMoved(point);
        ++run.samples;
        ++run.perSpeed[speed];
        if (const std::optional<QString> mismatch = menu->lightMismatch(point))
            run.wrong << name + QStringLiteral(" menu, ") + QString::number(speed) + QStringLiteral(" pt/s: ") + *mismatch;
        // The menu on screen was built from a newer list than items, so the index is
        // bounds-checked before it picks a title.
        if (const std::optional<int> row = menu->rootHighlight(); row && *row >= 0 && *row < items.size())
            lit.insert(items[*row].title);
        co_await pause(16);
    }
}

// Speeds repeat every 7 passes and routes every 5, so each speed meets each route once in 35
// passes; pass 8 takes 200 points a second and the route into the side menu. A route that finds no
// row to aim at still counts as a pass, but a vanished menu or missing card returns before the
// count.
QCoro::Task<> lightPass(int k, QPointer<BrandMenuController> menu, QString name, BrandMenuItems items,
                        MenuLightRows rows, LightRun &run, QSet<QString> &lit)
{
    const std::optional<QRectF> cardOrNone = menu->cardRect(false);
    if (!cardOrNone)
        co_return;
    const QRectF card = *cardOrNone;
    const int speed = kMenuLightSpeeds[k % 7];
    const int startRow = rows.pickable.isEmpty() ? 0 : rows.pickable[drawIndex(run.generator, rows.pickable.size())];
    run.pointer = hoverPoint(startRow, false, *menu, run.generator).value_or(QPointF(card.center().x(), card.top() + 20));
    menu->pointerMoved(run.pointer);
    const auto glide = [&](QPointF to) { return glideMenuPointer(to, speed, menu, name, items, run, lit); };

    switch (k % 5) {
    case 0:
    case 1: {
        std::optional<int> target;
        // Every 15th pass aims at the red row, 17 times in 250 passes, so its being lit does not
        // hang on random draws alone.
        if (k % 15 == 0)
            target = rows.red;
        else if (!rows.pickable.isEmpty())
            target = rows.pickable[drawIndex(run.generator, rows.pickable.size())];
        if (!target)
            break;
        const std::optional<QPointF> to = hoverPoint(*target, false, *menu, run.generator);
        if (!to)
            break;
        // Only the target's height is used: the pointer moves straight up or down at its starting
        // x.
        co_await glide(QPointF(run.pointer.x(), to->y()));
        break;
    }
    case 2: {
        if (rows.side.isEmpty())
            break;
        const int s = rows.side[drawIndex(run.generator, rows.side.size())];
        const std::optional<QPointF> p = hoverPoint(s, false, *menu, run.generator);
        if (!p)
            break;
        co_await glide(*p);
        co_await pause(220);
        if (!menu)
            co_return;
        QList<int> below;
        for (int row : rows.pickable)
            if (row > s)
                below << row;
        if (below.isEmpty())
            break;
        const std::optional<QPointF> q = hoverPoint(below[drawIndex(run.generator, below.size())], false, *menu,
                                                    run.generator);
        if (!q)
            break;
        // After resting on the side menu row, the pointer slants to a row below it. The end shifts
        // right by 0.6 of the vertical distance, so 50 points down adds 30 to x, but stops 6
        // points inside the card's right edge.
        co_await glide(QPointF(std::min(q->x() + 0.6 * std::abs(q->y() - p->y()), card.right() - 6), q->y()));
        break;
    }
    case 3: {
        if (rows.side.isEmpty())
            break;
        const int s = rows.side[drawIndex(run.generator, rows.side.size())];
        const std::optional<QPointF> p = hoverPoint(s, false, *menu, run.generator);
        if (!p)
            break;
        co_await glide(*p);
        // Also true once the menu is gone, so the wait ends early instead of running to its limit,
        // and the test after it returns.
        const auto sideShown = [&menu] { return !menu || (menu->subParent() && menu->subPanel()); };
        co_await waitUntil(1, sideShown);
        if (!menu)
            co_return;
        const std::optional<QRectF> side = menu->subPanel() ? menu->cardRect(true) : std::nullopt;
        if (!side)
            break;
        // Enters 24 points past the side menu's left edge at the parent row's height, kept 8
        // points off its top and bottom. With the row at 300 and a side menu from 320 to 480, the
        // pointer ends at 328.
        co_await glide(QPointF(side->left() + 24, std::clamp(p->y(), side->top() + 8, side->bottom() - 8)));
        if (!menu)
            co_return;
        const QList<int> sideRows = pickableSideRows(*menu);
        if (sideRows.isEmpty())
            break;
        const std::optional<QPointF> r =
            hoverPoint(sideRows[drawIndex(run.generator, sideRows.size())], true, *menu, run.generator);
        if (!r)
            break;
        co_await glide(QPointF(side->left() + 24, r->y()));
        break;
    }
    case 4: {
        co_await glide(QPointF(card.left() - 60, run.pointer.y()));
        if (!menu || rows.pickable.isEmpty())
            break;
        const std::optional<QPointF> to =
            hoverPoint(rows.pickable[drawIndex(run.generator, rows.pickable.size())], false, *menu, run.generator);
        if (to)
            co_await glide(*to);
        break;
    }
    }
    // The light may still change after the last move, so the pointer rests before this last
    // comparison. A mismatch goes to its own list and is not counted as a sample.
    co_await pause(260);
    if (!menu)
        co_return;
    if (const std::optional<QString> mismatch = menu->lightMismatch(run.pointer))
        run.afterPass << name + QStringLiteral(" menu, after the pass: ") + *mismatch;
    ++run.passes;
}

} // namespace

// An enabled side menu is listed in both pickable and side, and red is the first destructive row
// even when it is disabled. An action, a divider, a side menu and a destructive action, all
// enabled, give pickable 0, 2, 3, side 2 and red 3.
MenuLightRows menuLightRows(const BrandMenuItems &items)
{
    MenuLightRows rows;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].enabled && !lightIsDivider(items[i]))
            rows.pickable << i;
        if (items[i].enabled && lightIsSubmenu(items[i]))
            rows.side << i;
        if (items[i].destructive && !rows.red)
            rows.red = i;
    }
    return rows;
}

MenuLightNote menuLightMenuNote(const QString &name, const BrandMenuItems &items, const QSet<QString> &litTitles)
{
    const MenuLightRows rows = menuLightRows(items);
    QStringList side, unlit;
    for (int i : rows.side)
        side << items[i].title;
    for (int i : rows.pickable)
        if (!litTitles.contains(items[i].title))
            unlit << items[i].title;
    MenuLightNote note;
    note.text = name + QStringLiteral(" menu: every row that can be picked was lit at some sample (") +
                QString::number(rows.pickable.size()) + QStringLiteral(" rows, side menu rows ") + quotedList(side) +
                QStringLiteral(", the red row ") + (rows.red ? items[*rows.red].title : QStringLiteral("none")) +
                QStringLiteral("; not lit: ") + quotedList(unlit) + QStringLiteral(")");
    // Titles are compared, so rows sharing a title count as lit once one of them is. A menu with
    // no red row or no enabled side menu fails even when nothing is unlit.
    note.holds = unlit.isEmpty() && rows.red && !rows.side.isEmpty();
    return note;
}

MenuLightNote menuLightTotalsNote(int passes, int samples, const QMap<int, int> &perSpeed, const QStringList &wrong)
{
    QStringList speeds;
    for (auto it = perSpeed.cbegin(); it != perSpeed.cend(); ++it)
        speeds << QString::number(it.key()) + QStringLiteral(": ") + QString::number(it.value());
    MenuLightNote note;
    note.text = QString::number(passes) + QStringLiteral(" passes, ") + QString::number(samples) +
                QStringLiteral(" samples (per speed ") + quotedList(speeds) +
                QStringLiteral("): the lit row was not the row under the pointer at ") + QString::number(wrong.size());
    if (!wrong.isEmpty())
        note.text += QStringLiteral(", first: ") + quotedList(wrong.mid(0, 3));
    // The pass count must match exactly: one skipped or cut-short pass gives 499 and fails here
    // even without a wrong sample.
    note.holds = passes == 2 * kLightPassesPerMenu && wrong.isEmpty() && samples > 5000;
    return note;
}

QCoro::Task<bool> session25MenuLightTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    SongsModel &songs = app.songs();
    std::optional<Song> song;
    std::optional<Memo> memo;
    for (const Song &candidate : songs.state().songs) {
        const QList<Memo> memos = songs.memosOfSong(candidate.id);
        if (memos.size() >= 2) {
            song = candidate;
            memo = memos.first();
            break;
        }
    }
    if (!window || !song) {
        harnessNote(QStringLiteral("Menu light test: needs a song with two memos. Holds: false"));
        co_return false;
    }
    // Each pause returns to the event loop, where the model or window may be destroyed, so they
    // are tested again after it.
    QPointer<AppModel> alive(&app);
    app.navigation().showTab(AppTab::songs);
    co_await pause(600);
    if (!alive || !window)
        co_return false;
    const QPointF openAt = window->mapToGlobal(QPointF(0.3 * window->width(), 0.2 * window->height()));
    LightRun run;
    const QUuid songID = song->id;
    const Memo chosenMemo = *memo;
    const QList<std::pair<QString, std::function<BrandMenuItems()>>> menus{
        {QStringLiteral("song"), [&app, songID] { return songMenuItems(app, songID); }},
        {QStringLiteral("memo"), [&app, chosenMemo, songID] { return memoMenuItems(app, chosenMemo, songID, false); }},
    };
    for (const auto &[name, makeItems] : menus) {
        const BrandMenuItems items = makeItems();
        const MenuLightRows rows = menuLightRows(items);
        QSet<QString> lit;
        QPointer<BrandMenuController> menu;
        bool lastOpenFailed = false;
        for (int k = 0; k < kLightPassesPerMenu; ++k) {
            // Passes between reopenings share one menu, so whatever state a pass leaves behind
            // carries into the next. A menu that is gone, closed or failed to open is replaced at
            // once rather than at the next tenth pass.
            if (k == 0 || k % 10 == 0 || lastOpenFailed || !menu || menu->closed()) {
                closeCurrentMenu();
                co_await pause(30);
                if (!alive || !window)
                    co_return false;
                menu = BrandMenuController::open(makeItems(), window, std::nullopt, openAt);
                lastOpenFailed = !menu;
                if (menu)
                    menu->setSimulatedPointer(true);
                co_await pause(150);
                if (!alive || !window)
                    co_return false;
            }
            if (!menu || !menu->rootPanel())
                continue;
            co_await lightPass(k, menu, name, items, rows, run, lit);
            if (!alive)
                co_return false;
        }
        closeCurrentMenu();
        const MenuLightNote note = menuLightMenuNote(name, items, lit);
        checks.note(note.text, note.holds);
    }
    const MenuLightNote totals = menuLightTotalsNote(run.passes, run.samples, run.perSpeed, run.wrong);
    checks.note(totals.text, totals.holds);
    QString afterText = QStringLiteral("after each pass's timers ran, wrong at ") + QString::number(run.afterPass.size());
    if (!run.afterPass.isEmpty())
        afterText += QStringLiteral(": ") + quotedList(run.afterPass.mid(0, 3));
    // A mismatch at rest fails the test even when every moving sample matched.
    checks.note(afterText, run.afterPass.isEmpty());
    co_return checks.report(QStringLiteral("Menu light test"));
}

} // namespace vellory
