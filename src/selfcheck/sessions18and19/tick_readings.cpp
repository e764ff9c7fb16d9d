/*
 * Gives the tick checks their shared steps: clearing ticks and panel, reading ticked rows as
 * places in a list, finding a circle to click, and opening pages. The readings come from the
 * selected memos and tick mode, while circleInView works on the widgets of the window and may
 * scroll them.
 */
#include "selfcheck/sessions18and19/tick_readings.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"
#include "ui/memos/tick_box.h"
#include "model/memolist/memo_list_model.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace vellory {

void clearTicksAndPanel(AppModel &app)
{
    app.memoListArea().clearTicks();
    app.setDetail(std::nullopt);
}

void putTicksPanelAndTabBack(AppModel &app)
{
    clearTicksAndPanel(app);
    app.navigation().showTab(AppTab::home);
}

QSet<int> tickedRows(AppModel &app, const QStringList &list)
{
    QSet<int> rows;
    // The same selection also serves plain highlighting, so it means ticks only while tick mode is
    // on.
    if (!app.memoListArea().ticking())
        return rows;
    const QSet<QString> &ticked = app.songs().selectedMemoIDs();
    for (int i = 0; i < list.size(); ++i)
        if (ticked.contains(list[i]))
            rows.insert(i);
    return rows;
}

QString tickLine(const QString &label, const QSet<int> &rows)
{
    // A set has no fixed order, so the rows are sorted to make lines comparable. Rows 2 and 0
    // under the label A give "A: [1, 3]".
    QList<int> sorted(rows.cbegin(), rows.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList numbers;
    for (int row : sorted)
        numbers << QString::number(row + 1);
    return label + QStringLiteral(": [") + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void noteTicks(const QString &label, const QSet<int> &expected, AppModel &app, const QStringList &list,
               QStringList &lines, bool &holds)
{
    const QSet<int> rows = tickedRows(app, list);
    lines << tickLine(label, rows);
    // One mismatch keeps holds false for good. A ticked memo outside the list has no place in it
    // and goes unnoticed here.
    holds = holds && rows == expected;
}

QCoro::Task<std::optional<QPointF>> circleInView(QString memoID, QWidget *window)
{
    QPointer<QWidget> kept = window;
    if (!window)
        co_return std::nullopt;
    QPointer<TickSlot> slot;
    // A row scrolled out of sight still counts as visible to the window, while one on a hidden
    // page does not. If several match, the last found is used.
    for (TickSlot *candidate : window->findChildren<TickSlot *>())
        if (candidate->memoID() == memoID && candidate->isVisibleTo(window))
            slot = candidate;
    // Asks which widget lies at the middle of the circle. Anything but the box or a child of it
    // means the circle is covered or scrolled away.
    const auto shows = [&] {
        const QPoint centre = slot->box()->mapTo(kept, slot->box()->rect().center());
        QWidget *under = kept->childAt(centre);
        return under && (under == slot->box() || slot->box()->isAncestorOf(under));
    };
    if (slot && !shows()) {
        // Goes up through all parents, because a list may sit inside another scroll area and each
        // may have to move.
        for (QWidget *w = slot->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(slot->box(), 4, 60);
        co_await pause(250);
        if (!kept)
            co_return std::nullopt;
    }
    // Recorded after any scrolling, just before the point is asked for. The slot may have gone
    // during the pause, hence the test.
    if (slot)
        slot->recordFrame();
    co_return tickFramePoint(memoID, kept);
}

void openFullestSong(AppModel &app)
{
    const QList<Song> &songs = app.songs().state().songs;
    if (songs.isEmpty())
        return;
    const Song *pick = &songs.first();
    for (const Song &song : songs)
        if (song.memoIDs.size() > pick->memoIDs.size())
            pick = &song;
    app.openSong(pick->id, true);
}

void openLooseIdeas(AppModel &app) { app.songsPage().goToSong(SongsModel::looseIdeasID()); }

} // namespace vellory
