/*
 * Plays a fixed run of clicks on three memo lists and compares the ticked rows with the expected
 * ones after each step. selectTest opens a place, picks rows 1, B and C from the list's length,
 * finds their circles, and clicks at points that rowPoint and emptySpacePoint work out from the
 * widgets really under them. Each step starts from the ticks the one before left, so their order
 * can't be changed freely. Widgets are searched in the window's own coordinates while clicks use
 * converted window points, and the two kinds must not be mixed. A failed place lowers the overall
 * verdict but the next is still tried.
 */
#include "selfcheck/sessions18and19/select_check.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/sessions18and19/tick_readings.h"
#include "songs/songs_model.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/tick_box.h"
#include "model/memolist/memo_list_model.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

struct SelectPlace
{
    QString name;
    void (*open)(AppModel &);
};

// The filters are cleared first so that the page isn't narrowed by ones left active.
void openAllPage(AppModel &app)
{
    app.memoListArea().setActiveFilters({});
    app.navigation().showTab(AppTab::all);
}

// The widget the window shows at a point (origin top left), the deepest one.
QWidget *widgetAt(QWidget *window, QPointF at) { return window->childAt(at.toPoint()); }

// The search starts with the widget itself, then climbs its parents; a null widget gives null.
template <class T>
T *enclosing(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (T *found = qobject_cast<T *>(w))
            return found;
    return nullptr;
}

// Empty space of the list: a point of the rows' own canvas that no row covers, level with
// row B when the list leaves room beside its rows, else the first such point from the top.
// Without one, the list's left edge beside row B.
QPointF emptySpacePoint(QWidget *window, QPointF firstCircle, QPointF circleB)
{
    // Climbs from the first circle to the widget whose accessible name is "Memos". If that name
    // changes, the scans below are skipped and the scroll view fallback is used.
    QWidget *canvas = widgetAt(window, firstCircle);
    while (canvas && canvas->accessibleName() != QLatin1String("Memos"))
        canvas = canvas->parentWidget();
    if (canvas) {
        const QRectF area(canvas->mapTo(window, QPoint(0, 0)), QSizeF(canvas->size()));
        // childAt gives the deepest child, so getting the canvas itself back means no row or other
        // child lies at that point.
        const auto bare = [&](QPointF at) { return widgetAt(window, at) == canvas; };
        for (double x = area.left() + 1; x < area.right(); x += 2)
            if (bare(QPointF(x, circleB.y())))
                return QPointF(x, circleB.y());
        // The second scan is clipped to the window, since the canvas of a long list may reach far
        // past what can be clicked.
        const QRectF shown = area.intersected(QRectF(window->rect()));
        for (double y = shown.top() + 1; y < shown.bottom(); y += 2)
            for (double x = shown.left() + 1; x < shown.right(); x += 8)
                if (bare(QPointF(x, y)))
                    return QPointF(x, y);
    }
    // Fallback: the smallest scroll view holding the first circle, as an outer one may enclose the
    // list's own.
    const QAbstractScrollArea *best = nullptr;
    double bestArea = 0;
    QRectF bestRect;
    for (QAbstractScrollArea *area : scrollViews(window)) {
        const QRectF rect(area->mapTo(window, QPoint(0, 0)), QSizeF(area->size()));
        if (!rect.contains(firstCircle))
            continue;
        const double size = rect.width() * rect.height();
        if (!best || size < bestArea) {
            best = area;
            bestArea = size;
            bestRect = rect;
        }
    }
    // With no scroll view at all, a circle at x 40 gives 18, and the 6 added below makes 24.
    double x0 = firstCircle.x() - 22;
    if (best)
        x0 = bestRect.left();
    else if (QAbstractScrollArea *tall = tallScrollView(window))
        x0 = tall->mapTo(window, QPoint(0, 0)).x();
    return QPointF(x0 + 6, circleB.y());
}

// A point of the row itself, off its buttons and fields: 420 points right of its circle when
// that is bare row, else the nearest such point along the row's middle.
QPointF rowPoint(QWidget *window, QPointF circle)
{
    MemoCard *card = enclosing<MemoCard>(widgetAt(window, circle));
    const QPointF wanted(circle.x() + 420, circle.y());
    if (!card)
        return wanted;
    const auto onRow = [&](QPointF at) {
        QWidget *w = widgetAt(window, at);
        return w && enclosing<MemoCard>(w) == card && !enclosing<QAbstractButton>(w) && !enclosing<QLineEdit>(w);
    };
    // Searches outwards in steps of 4 on both sides, right before left: for a circle at x 300 it
    // tries 720, then 724, 716, 728 and so on. The result must lie on the same card as the circle,
    // so a neighbouring row can't be taken.
    for (double step = 0; step < 1280; step += 4) {
        if (onRow(QPointF(wanted.x() + step, wanted.y())))
            return QPointF(wanted.x() + step, wanted.y());
        if (onRow(QPointF(wanted.x() - step, wanted.y())))
            return QPointF(wanted.x() - step, wanted.y());
    }
    return wanted;
}

} // namespace

// Four rows give 3 and 4, five give 4 and 5, six or more give 4 and 6. From four rows up, B lies
// strictly between row 1 and C, which the range steps need; selectTest turns shorter lists away.
std::pair<int, int> selectRowsFor(int n) { return {std::min(n, 5) - 1, std::min(n, 6)}; }

// Rows are counted from 1 in both arguments and from 0 in the result: last 6 without 4 gives 0, 1,
// 2, 4 and 5.
QSet<int> rowsUpTo(int last, const QSet<int> &without)
{
    QSet<int> rows;
    for (int row = 1; row <= last; ++row)
        if (!without.contains(row))
            rows.insert(row - 1);
    return rows;
}

QCoro::Task<bool> selectTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    // Both pointers are guarded because the window or the model may go during any wait; they are
    // looked at again before being used directly.
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    TickSlot::tickBoxesAlwaysShown() = true;
    bool overall = true;
    const SelectPlace places[] = {{QStringLiteral("a song"), openFullestSong},
                                  {QStringLiteral("Loose ideas"), openLooseIdeas},
                                  {QStringLiteral("All"), openAllPage}};
    for (const SelectPlace &place : places) {
        if (!app || !window)
            co_return false;
        window->raise();
        window->activateWindow();
        clearTicksAndPanel(*app);
        place.open(*app);
        co_await pause(1000);
        if (!app || !window)
            co_return false;
        const QStringList list = MemoTicks::of(*app).listOnScreen();
        const int n = int(list.size());
        // Too short a list counts as a failure of the whole check, not as a skip.
        if (n <= 3) {
            harnessNote(QStringLiteral("Select test, %1: only %2 rows").arg(place.name).arg(n));
            overall = false;
            continue;
        }
        const std::pair<int, int> bc = selectRowsFor(n);
        const int b = bc.first;
        const int c = bc.second;
        const auto circleOf = [&](int row) -> std::optional<QPointF> {
            const std::optional<QPointF> at = tickFramePoint(list[row - 1], window);
            if (!at)
                return std::nullopt;
            return windowPointFromWidgetPoint(window, *at);
        };
        const std::optional<QPointF> c1 = circleOf(1), cB = circleOf(b), cC = circleOf(c);
        if (!c1 || !cB || !cC) {
            harnessNote(QStringLiteral("Select test, %1: circles not found").arg(place.name));
            overall = false;
            continue;
        }
        // Looked up at each click: the selection bar that ticking brings up may cover the row.
        const auto rowAt = [&](QPointF circle) {
            return window ? windowPointFromWidgetPoint(window, rowPoint(window, widgetPointFromWindowPoint(window, circle)))
                          : circle;
        };
        QStringList lines;
        bool holds = true;
        const QString bText = QString::number(b), cText = QString::number(c);
        const auto ticks = [&](const QString &label, const QSet<int> &expected) {
            if (app)
                noteTicks(label, expected, *app, list, lines, holds);
        };
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        // With six rows or more, B is 4 and C is 6. The expected ticks go 1, then 1 to 4, 1 to 6,
        // the same without 4, without 4 and 6, and last 1, 2, 3, 5 and 6: the final shift click
        // has to bring 6 back and leave 4 out.
        co_await clickWith(*c1, window, none, 1);
        ticks(QStringLiteral("circle 1"), rowsUpTo(1));
        co_await clickWith(*cB, window, Qt::ShiftModifier, 1);
        ticks(QStringLiteral("shift circle ") + bText, rowsUpTo(b));
        co_await clickWith(rowAt(*cC), window, Qt::ShiftModifier, 1);
        ticks(QStringLiteral("shift row ") + cText, rowsUpTo(c));
        co_await clickWith(*cB, window, Qt::ControlModifier, 1);
        ticks(QStringLiteral("ctrl circle ") + bText, rowsUpTo(c, {b}));
        co_await clickWith(rowAt(*cC), window, Qt::ControlModifier, 1);
        ticks(QStringLiteral("ctrl row ") + cText, rowsUpTo(c, {b, c}));
        co_await clickWith(*cC, window, Qt::ShiftModifier, 1);
        ticks(QStringLiteral("shift circle ") + cText + QStringLiteral(" again"), rowsUpTo(c, {b}));
        if (!app || !window)
            co_return false;
        // Kept so that a memo already playing isn't mistaken for one the double click started.
        const std::optional<QString> playingBefore = app->player().currentID();
        co_await clickAndSettle(rowAt(*cB), window);
        if (!app || !window)
            co_return false;
        ticks(QStringLiteral("double click on a row"), {});
        const bool nothing = !app->detail() && !app->songs().renamingMemoID() && app->player().currentID() == playingBefore;
        lines << QStringLiteral("nothing opened, renamed or played ") + (nothing ? QStringLiteral("true") : QStringLiteral("false"));
        holds = holds && nothing;
        // Ticks are made anew before each way of ending them; otherwise an empty result would
        // prove nothing.
        co_await clickWith(*c1, window, none, 1);
        co_await clickWith(*cB, window, none, 1);
        co_await clickAndSettle(*cC, window);
        ticks(QStringLiteral("double click on a circle"), {});
        if (!window)
            co_return false;
        // Worked out once and used for both the double and the single click, so the two steps hit
        // the same spot.
        const QPointF empty = emptySpacePoint(window, widgetPointFromWindowPoint(window, *c1),
                                              widgetPointFromWindowPoint(window, *cB));
        const QPointF emptyAt = windowPointFromWidgetPoint(window, empty);
        co_await clickWith(*c1, window, none, 1);
        co_await clickWith(*cB, window, none, 1);
        co_await clickAndSettle(emptyAt, window);
        ticks(QStringLiteral("double click on empty space"), {});
        co_await clickWith(*c1, window, none, 1);
        co_await clickWith(*cB, window, none, 1);
        co_await clickWith(emptyAt, window, none, 1);
        ticks(QStringLiteral("click on empty space"), {});
        co_await clickWith(*c1, window, none, 1);
        if (!window)
            co_return false;
        // Failing to come to the front adds a remark to the note without lowering the verdict
        // itself; Esc is still sent and its result judged.
        const bool inFront = co_await bringToFront(window);
        if (!inFront)
            lines << QStringLiteral("(the app couldn't come to the front)");
        if (window)
            postKeyPress(53, QStringLiteral("\x1b"), window);
        co_await pause(300);
        ticks(QStringLiteral("Esc"), {});
        if (!app)
            co_return false;
        holds = holds && !app->detail();
        harnessNote(QStringLiteral("Select test, %1 (%2 rows): ").arg(place.name).arg(n) + lines.join(QStringLiteral("; ")) +
                    QStringLiteral(". Holds: ") + (holds ? QStringLiteral("true") : QStringLiteral("false")));
        overall = overall && holds;
    }
    if (app)
        putTicksPanelAndTabBack(*app);
    TickSlot::tickBoxesAlwaysShown() = false;
    co_return overall;
}

} // namespace vellory
