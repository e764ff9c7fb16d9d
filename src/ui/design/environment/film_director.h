#pragma once
// The one shared object of the scripted film pointer and the frame-mark registry: films
// aim the drawn pointer at marked widgets, the self-checks look marks up to click them.
// Main thread only. Marks are window points (origin top left of the window's content).
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <optional>

class QWidget;

namespace vellory {

// The quadratic ease-in-out of film moves: 2u² below one half, else 1 − (2 − 2u)² ÷ 2;
// 0 below 0 (and for NaN), 1 from 1 on.
double filmEase(double u);

class FilmDirector : public QObject
{
    Q_OBJECT
public:
    static FilmDirector &shared();

    // The song whose card shows its hover look while a film plays.
    const std::optional<QUuid> &hoverSong() const { return m_hoverSong; }
    void setHoverSong(const std::optional<QUuid> &song);
    // Each change moves the year-in-review cards one on.
    int wrappedStep() const { return m_wrappedStep; }
    void setWrappedStep(int step);

    // Plain storage: writing these redraws nothing.
    QPointF from{640, 420};
    QPointF to{640, 420};
    double moveStart = 0;
    double moveLength = 0;
    std::optional<double> clickedAt;
    double now = 0; // film seconds
    bool pointerShows = true;

    // Readies the director for one scene; marks and the wrapped counter stay.
    void resetForScene();
    // Where the pointer is at film time `now`, eased along the current move.
    QPointF pointerPoint() const;
    // A film step's move: from the pointer's present point to `target` in `seconds`.
    void moveTo(const QPointF &target, double seconds);
    // A move to the centre of a mark (plus `offset`); nothing when the mark is unknown.
    bool moveToMark(const QString &name, double seconds, const QPointF &offset = {});
    // Stamps a click at `now`; the caller does what the click does.
    void click() { clickedAt = now; }

Q_SIGNALS:
    void hoverSongChanged();
    void wrappedStepChanged();

private:
    FilmDirector() = default;
    std::optional<QUuid> m_hoverSong;
    int m_wrappedStep = 0;
};

// Flags beside the director that the hover gate reads.
struct HoverHolds
{
    bool filmHold = false;         // a film scene plays
    bool harnessHoverHold = false; // a self-check captures the interface
    QPointer<QWidget> heldFrontWindow;
    qint64 acceptedHoverCount = 0; // only grows
    bool forgetMarksOnDisappear = false;
};
HoverHolds &hoverHolds();

// The frame-mark registry. Widgets marked while marks are on are watched: their last
// window rectangle is kept from Show, Move and Resize and from every lookup, which
// measures a live, visible widget afresh. A hidden or deleted widget keeps its last
// rectangle unless forgetMarksOnDisappear is on.
class FrameMarks
{
public:
    static FrameMarks &shared();

    void recordMark(const QString &name, const QRectF &frame);
    // Only while forgetMarksOnDisappear is on.
    void forgetMark(const QString &name);
    // Whatever the flag says (the self-checks clear a mark before waiting for it).
    void removeMark(const QString &name);
    std::optional<QRectF> frame(const QString &name);
    bool contains(const QString &name) { return frame(name).has_value(); }
    QStringList names() const;
    void clear();

    // Watches `widget` under `name` (a widget renamed drops its old name's link).
    void watch(QWidget *widget, const QString &name);
    // Stops watching `widget`; the mark it published goes.
    void unwatch(QWidget *widget);

private:
    friend class FilmMarkWatcher;
    void widgetShown(QWidget *widget, const QString &name);
    void widgetGone(QWidget *widget, const QString &name);

    QHash<QString, QRectF> m_frames;
    QHash<QString, QPointer<QWidget>> m_widgets;
};

// A widget's rectangle in its window's coordinates.
QRectF globalFrame(const QWidget *widget);

// The centre of the named mark as a point of `window` (origin top left), or none when the
// mark is unknown or there is no window.
std::optional<QPointF> markPoint(const QString &name, const QWidget *window);

} // namespace vellory
