/*
 * Carries one memo from the fullest song to a computed point on the shelf and records what the
 * drag meets, where shelfTest measures the tile and judges the result. The first note is written
 * before the drag moves and lists the drop views in the window; the second follows the drop and
 * tells who took it and where the memo is. Each exit returns true, so the result says nothing
 * about the drop. Points are in window coordinates from the top left, except in the note's point
 * text, which counts y from the bottom.
 */
#include "selfcheck/sessions18and19/shelf_probe.h"

#include "app/window_registry.h"
#include "devtools/drags/fake_drag.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/kit/outside_drag.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/sessions18and19/shelf_check.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "model/windows/windows_model.h"

#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

QString probeFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Keeps what follows the last "::", so "vellory::DragShelf" becomes "DragShelf"; null becomes
// "none".
QString unqualifiedName(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("::"), -1)
                  : QStringLiteral("none");
}

// isHidden() speaks only for the widget itself, so a view inside a hidden panel needs the walk up
// through its parents. The walk includes the window and stops there.
bool hiddenOrUnderHidden(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->isHidden())
            return true;
    return false;
}

} // namespace

void dropTargets(QWidget *view, QPointF windowPoint, QStringList &into)
{
    if (!view)
        return;
    const QStringList types = registeredDragTypes(view);
    if (!types.isEmpty()) {
        // mapTo() needs an ancestor as its target; the view's own window is one, or the view
        // itself.
        const QRect rect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
        into << unqualifiedName(view) + QStringLiteral(" at %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()) +
                    QStringLiteral(" hidden ") + probeFlag(hiddenOrUnderHidden(view)) + QStringLiteral(" holds point ") +
                    probeFlag(QRectF(rect).contains(windowPoint)) + QStringLiteral(" types ") + quotedList(types);
    }
    // Child windows are left out because they have their own coordinates, in which `windowPoint`
    // would mean another place.
    for (QObject *child : view->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            dropTargets(widget, windowPoint, into);
}

// Place 0 gives 166 + 94 = 260 and place 1 gives 426. The answer for no place equals that of place
// 0.
double shelfProbeX(int place) { return place < 0 ? 260 : 166.0 * (place + 1) + 16 + 78; }

// In a window 820 high, the point (260, 774) is written "(260.0, 46.0)".
QString shelfProbePointText(QPointF windowPoint, double windowHeight)
{
    return QStringLiteral("(%1, %2)").arg(windowPoint.x(), 0, 'f', 1).arg(windowHeight - windowPoint.y(), 0, 'f', 1);
}

QCoro::Task<bool> shelfProbe(AppModel &model)
{
    QPointer<AppModel> app(&model);
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return true;
    const QList<Song> songs = app->songs().state().songs;
    if (songs.isEmpty())
        co_return true;
    // Among songs of equal size the first is taken. The song is copied, so it stays valid while
    // the model changes during the pauses.
    const Song source = *std::max_element(songs.cbegin(), songs.cend(), [](const Song &a, const Song &b) {
        return a.memoIDs.size() < b.memoIDs.size();
    });
    // The order of the sidebar is kept, because the destination's index in this list becomes its
    // tile's place.
    QList<SongsModel::SidebarItem> shelfRows;
    for (const SongsModel::SidebarItem &row : app->songs().sidebarItems())
        if (row.id != SongPages::looseIdeasID())
            shelfRows << row;
    // The first row that isn't the source, hence place 1 if the source leads the list (x = 426)
    // and place 0 otherwise (x = 260).
    const auto destination = std::find_if(shelfRows.cbegin(), shelfRows.cend(),
                                          [&](const SongsModel::SidebarItem &row) { return row.id != source.id; });
    if (destination == shelfRows.cend())
        co_return true;
    const SongsModel::SidebarItem target = *destination;
    app->openSong(source.id, true);
    co_await pause(800);
    if (!app || !window)
        co_return true;
    const QList<Memo> memos = app->songs().memosOfSong(source.id);
    if (memos.isEmpty())
        co_return true;
    const QString memoID = memos.first().id;
    QMimeData *payload = memoDragPasteboard({memoID}, *app);
    co_await pause(500);
    if (!app || !window)
        co_return true;

    const QPointF dropPoint(shelfProbeX(int(destination - shelfRows.cbegin())), window->height() - 46.0);
    OutsideDragRun drag(payload, window);
    QStringList dragTypes = drag.types().values();
    dragTypes.sort();
    QWidget *destinationView = dropTargetView(window, dropPoint, window, drag.types());
    QStringList dropViews;
    dropTargets(window, dropPoint, dropViews);
    harnessNote(QStringLiteral("Shelf probe: point ") + shelfProbePointText(dropPoint, window->height()) + QStringLiteral("; ") +
                QString::number(dropViews.size()) + QStringLiteral(" drop views: ") + dropViews.join(QStringLiteral(" | ")));

    // The path goes straight down and ends on the drop point: it starts 400 above the bottom edge
    // and 354 of travel leaves 46. In a window 820 high, y runs from 420 to 774 in eight steps of
    // 44.25.
    const double startY = window->height() - 400.0;
    drag.move(QPointF(dropPoint.x(), startY));
    for (int k = 1; k <= 8; ++k) {
        co_await pause(30);
        // Leaves the loop instead of the function, so that the drag flag is still cleared below.
        if (!window)
            break;
        drag.move(QPointF(dropPoint.x(), startY + 354.0 * k / 8));
    }
    co_await pause(30);
    // Read before the drop, while the drag still has its target.
    const QString takenBy = unqualifiedName(drag.target());
    const bool accepted = window && drag.drop();
    setDragOutActive(false);
    if (app)
        app->windows().dragShelf().startLeaving();
    co_await pause(800);
    if (!app)
        co_return true;
    // An optional compared with an id: a memo in no song counts as not moved.
    const bool moved = songHolding(memoID, *app) == target.id;
    harnessNote(QStringLiteral("Shelf probe: pasteboard types ") + quotedList(dragTypes) + QStringLiteral("; destination ") +
                unqualifiedName(destinationView) + QStringLiteral(" registered for ") +
                quotedList(destinationView ? registeredDragTypes(destinationView) : QStringList()) +
                QStringLiteral("; content view registered for ") + quotedList(registeredDragTypes(window)) +
                QStringLiteral("; drop accepted ") + probeFlag(accepted) + QStringLiteral(" by ") +
                takenBy + QStringLiteral("; memo moved to ") +
                target.name + QStringLiteral(": ") + probeFlag(moved));
    co_return true;
}

} // namespace vellory
