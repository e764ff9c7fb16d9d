#pragma once
// The memo screen check: on the All list at 1100 by 700, a click selects a row and opens
// nothing, a double click opens the memo screen (loaded, not playing), its pieces fit and lie
// in order, Escape and the close button go back to the same place, a playing memo plays on,
// and the row's "i", Ctrl+I and the right-click menu's Info open the info panel. It puts the
// window's frame back and unloads the player at every ending; after a full run it also clears
// the ticks and the panel and scrolls the list to the top. Main thread.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct MemoScreenNote
{
    QString text;
    bool holds = false;
};

// How a mark is looked up; the frame-mark registry unless a caller gives another.
using MarkLookup = std::function<std::optional<QRectF>(const QString &id)>;

// The ids, in order, that have no mark or whose mark pokes out of `frame` by more than half
// a point at its top, bottom or right (the left edge is not compared).
QStringList marksOutside(const QStringList &ids, const QRectF &frame, const MarkLookup &look = {});
// "x, y, w by h", each cut toward zero.
QString memoScreenRectText(const QRectF &rect);
// A rectangle as "(0.0, 52.0, 1100.0, 610.0)".
QString rectDebugText(const QRectF &rect);
// The check's window: 1100 by 700 centred on `area` (the screen's free area, or the window's
// own frame when it is on no screen).
QRectF memoScreenCheckFrame(const QRectF &area);
// How far the list is scrolled first: 140 points, or less when the list is shorter.
double memoScreenListScroll(double documentHeight, double contentHeight);
// Where rows are clicked: 24 points left of the first row's "i", else 104 points left of the
// list's right edge.
double memoScreenClickColumn(const std::optional<QRectF> &firstInfo, const QRectF &listFrame);
// The try's content y: `fraction` of the list down, plus the try's offset.
double memoScreenRowY(const QRectF &listFrame, double fraction, int attempt);
inline constexpr int kMemoScreenRowTries = 4;

// The layout at 1100 by 700 from the screen S, its right column R, the timeline T and the
// wave the screen's own layout gives.
MemoScreenNote memoScreenLayoutNote(const QRectF &screen, const QRectF &right, const QRectF &timeline, double wave,
                                    double scale);
// The marks that must be on screen, in order; the Chapters tab first when it is shown.
QStringList memoScreenNeededMarks(bool chaptersShown);
MemoScreenNote memoScreenMissingNote(const QStringList &missing);
// The waveform over the play buttons, over the tabs; the sliders right of the tabs, below
// the play buttons.
MemoScreenNote memoScreenOrderNote(const QRectF &timeline, const QRectF &play, const QRectF &tabs,
                                   const QRectF &sliders);
// Escape's way back: the list within a point of where it was.
struct MemoScreenBack
{
    bool went = false;
    bool onAll = false;
    double offsetNow = 0;
    double offsetBefore = 0;
    bool rowSelected = false;
    bool unloaded = false;
};
MemoScreenNote memoScreenEscapeNote(const MemoScreenBack &back);
bool memoScreenOffsetKept(double now, double before);
MemoScreenNote memoScreenInfoNote(bool panelOfRow, bool screenAsked, int pressesBefore, int pressesNow);

// The check; reports "Memo screen test". No main window: false with no line.
QCoro::Task<bool> session24MemoScreenTest(AppModel &app);

} // namespace vellory
