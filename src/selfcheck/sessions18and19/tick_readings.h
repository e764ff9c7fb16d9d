#pragma once
// What the session 18 and 19 tick checks read and open: the ticked rows of a list, their
// line, and the pages they tick in.
#include <QSet>
#include <QString>
#include <QPointF>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// The 0-based places in `list` of the ticked memos; none while tick mode is off.
QSet<int> tickedRows(AppModel &app, const QStringList &list);
// label + ": " + the rows 1-based, ascending, as a list ("[]" for none).
QString tickLine(const QString &label, const QSet<int> &rows);
// Adds the row's tick line; `holds` stays true only when the ticked rows are `expected`.
void noteTicks(const QString &label, const QSet<int> &expected, AppModel &app, const QStringList &list,
               QStringList &lines, bool &holds);

// No ticks and no side panel: where each list of a tick check starts.
void clearTicksAndPanel(AppModel &app);
// What a tick check puts back at its end: no ticks, no panel, Home in front.
void putTicksPanelAndTabBack(AppModel &app);

// The centre of the memo's tick circle as a point of the window (origin top left), brought
// into view first when its row is built but lies outside the shown part of its lists (as a
// user scrolls to a row before clicking it); none when no circle is known for the memo.
QCoro::Task<std::optional<QPointF>> circleInView(QString memoID, QWidget *window);

// Opens the page of the song with the most memos (the first of equals), focused; nothing
// without songs.
void openFullestSong(AppModel &app);
// Opens the Loose ideas page.
void openLooseIdeas(AppModel &app);

} // namespace vellory
