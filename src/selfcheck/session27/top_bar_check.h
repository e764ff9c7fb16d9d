#pragma once
// The top bar check: the main window from 1500 points down to its smallest width at the
// small, default and large interface sizes; at each width the bar's six controls must not be
// cut off, overlap, change height (or, for the fixed ones, width), and must give way in
// order: the Listening chip's shorter words, then its ring, then tight tabs; Import always
// keeps its word. It puts the frame, "interfaceSize" and the listening pill back. Main thread.
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The widths of a series at scale `f`, ascending: 980 × f rounded, then each multiple of 100
// above it up to 1500.
QList<int> topBarWidths(double f);
// The window's height at width `w`: the larger of 620 × f and 0.5625 × w.
double topBarFrameHeight(double w, double f);

// The bar's marks, left to right.
const QStringList &topBarMarkIDs();

// What one scale's series has measured so far.
struct TopBarSeries
{
    std::optional<QHash<QString, QRectF>> reference; // the first width with all six marks
    int lastStage = 0;
    QStringList summaries; // "1500: words", widest first
    QStringList failures;  // "900: missing [\"listening\"]", "1100: the cog ends at …"
};
// Judges width `w` at scale `f` from the marks found (missing ones absent), whether the tabs
// are drawn tight and whether Import shows its word.
void measureTopBar(int w, double f, const QHash<QString, QRectF> &marks, bool tabsTight, bool importWord,
                   TopBarSeries &series);

// "Default (1.0), 7 widths from 980 to 1500: nothing clipped, squashed or wrapped", with the
// failures after it when there are any.
QString topBarScaleNoteText(const QString &name, double f, const QList<int> &widths, const QStringList &failures);
// "Default 1.0: 980: ring, tight tabs; 1000: ring; …", narrowest first.
QString topBarScaleLine(const QString &name, double f, const QStringList &summaries);

// The check: reports "Top bar test" and gives whether every scale held. No main window:
// false, with no note and nothing changed.
QCoro::Task<bool> topBarCheck(AppModel &app);

} // namespace vellory
