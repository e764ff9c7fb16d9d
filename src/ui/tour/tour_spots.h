#pragma once
// Views of the main window offer themselves as places the guided tour can point at. A view
// is marked once with a key ("memo:wave", "song:page", "song:" + id, …) and the ring's
// corner radius and inset in points (multiplied by the interface scale at lookup). The
// overlay measures the marked views when it lays itself out; marks of views that are gone
// or hidden are skipped.
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

struct TourSpot
{
    QRectF rect;   // the view's bounds in the coordinates of `window`
    double radius; // already multiplied by the interface scale
    double inset;  // the same; negative grows the ring
    QPointer<QWidget> view; // the marked view (the drag ghost copies its look)
};

class TourSpotMark
{
public:
    // Marks `view` as the spot `key`. Marking the same view again replaces its entry.
    static void mark(QWidget *view, const QString &key, double radius, double inset = 0);
    // Marks a painted part of `view` (a selected stretch) as the spot `key`: `area` gives its
    // rectangle in the view's coordinates, empty while the part is not drawn. Beside the
    // view's own mark; marking the same view and key again replaces this entry.
    static void markArea(QWidget *view, const QString &key, double radius, double inset,
                         std::function<QRectF()> area);
    // Takes a mark away (views that stop being a spot, such as a reused row).
    static void unmark(QWidget *view);

    // The spot for `key` among the shown views of `window`: for "memo:row" the first row in
    // reading order (top to bottom, then left to right), for every other key the view
    // marked last. None when no shown view answers to it.
    static std::optional<TourSpot> find(const QString &key, const QWidget *window);
    // The first of `keys` that finds a spot.
    static std::optional<TourSpot> findFirst(const QStringList &keys, const QWidget *window);

    // How many marks of views still here are held.
    static int count();
};

} // namespace vellory
