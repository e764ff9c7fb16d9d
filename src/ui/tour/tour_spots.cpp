/*
 * Keeps one process-wide table of marked views and answers which of them a key points at inside a
 * given window. Marking files an entry under the view's address with a rising number; a lookup
 * walks the whole table, measures the candidates at that moment and picks one by position or by
 * that number. Views are held weakly, so a deleted one needs no unmarking: lookups skip its
 * entries and a sweep drops them.
 */
#include "ui/tour/tour_spots.h"

#include "ui/design/tokens/interface_scale.h"

#include <QHash>
#include <QList>

namespace vellory {
namespace {

struct TourSpotEntry
{
    QPointer<QWidget> view;
    QString key;
    double radius;
    double inset;
    std::function<QRectF()> area; // none: the view's bounds
    quint64 order;                // when it was marked: for most keys the last one wins
};

// Every memo card marks itself, so a list of thousands stays quick: entries are found by
// their view, and those of views gone are swept out once as many have been added again.
struct TourSpotTable
{
    QHash<const QWidget *, QList<TourSpotEntry>> byView;
    quint64 marked = 0;
    // The number of views at which the next marking sweeps. A sweep resets it to twice the views
    // left, but at least 256: 300 left give 600, 100 left give 256.
    qsizetype sweepAt = 256;

    QList<TourSpotEntry> &entriesOf(QWidget *view)
    {
        QList<TourSpotEntry> &entries = byView[view];
        // A view made where a gone one lived takes none of its marks.
        entries.removeIf([](const TourSpotEntry &e) { return e.view.isNull(); });
        return entries;
    }
    void sweep()
    {
        for (auto it = byView.begin(); it != byView.end();) {
            it->removeIf([](const TourSpotEntry &e) { return e.view.isNull(); });
            it = it->isEmpty() ? byView.erase(it) : std::next(it);
        }
        sweepAt = std::max<qsizetype>(256, byView.size() * 2);
    }
    void added()
    {
        if (byView.size() >= sweepAt)
            sweep();
    }
};

TourSpotTable &tourSpotTable()
{
    static TourSpotTable table;
    return table;
}

} // namespace

void TourSpotMark::mark(QWidget *view, const QString &key, double radius, double inset)
{
    if (!view)
        return;
    TourSpotTable &table = tourSpotTable();
    QList<TourSpotEntry> &entries = table.entriesOf(view);
    // An entry without an area is the view's own mark, so a view holds at most one of these
    // whatever its key, while its painted areas stay.
    entries.removeIf([](const TourSpotEntry &e) { return !e.area; });
    entries.append({view, key, radius, inset, {}, ++table.marked});
    // Comes last: a sweep may erase from the hash, after which `entries` must not be used.
    table.added();
}

void TourSpotMark::markArea(QWidget *view, const QString &key, double radius, double inset, std::function<QRectF()> area)
{
    if (!view || !area)
        return;
    TourSpotTable &table = tourSpotTable();
    QList<TourSpotEntry> &entries = table.entriesOf(view);
    entries.removeIf([&key](const TourSpotEntry &e) { return e.area && e.key == key; });
    entries.append({view, key, radius, inset, std::move(area), ++table.marked});
    table.added();
}

// Drops the view's own mark and its painted areas together.
void TourSpotMark::unmark(QWidget *view) { tourSpotTable().byView.remove(view); }

std::optional<TourSpot> TourSpotMark::find(const QString &key, const QWidget *window)
{
    if (!window || !window->isVisible())
        return std::nullopt;
    const double s = interfaceScale();
    const bool firstWins = key == QLatin1String("memo:row");
    std::optional<TourSpot> found;
    quint64 foundOrder = 0;
    for (const QList<TourSpotEntry> &entries : std::as_const(tourSpotTable().byView)) {
        for (const TourSpotEntry &e : entries) {
            if (e.key != key || e.view.isNull() || e.view->window() != window ||
                !e.view->isVisibleTo(const_cast<QWidget *>(window)))
                continue;
            const QRectF local = e.area ? e.area() : QRectF(QPointF(0, 0), QSizeF(e.view->size()));
            if (local.isEmpty())
                continue;
            // An area at (10, 5) in a view at (100, 40) lands at (110, 45). The inset is not
            // applied to the rectangle but handed on, scaled, for the caller to use.
            const QRectF rect = local.translated(e.view->mapTo(window, QPoint(0, 0)));
            const TourSpot spot{rect, e.radius * s, e.inset * s, e.view};
            bool better = !found;
            if (found && firstWins) {
                // The first row in reading order: top to bottom, then left to right.
                const QPointF a = rect.topLeft(), b = found->rect.topLeft();
                better = a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
            } else if (found) {
                // Order numbers are unique, so the hash's arbitrary walking order can't change
                // which view wins.
                better = e.order > foundOrder;
            }
            if (better) {
                found = spot;
                foundOrder = e.order;
            }
        }
    }
    return found;
}

std::optional<TourSpot> TourSpotMark::findFirst(const QStringList &keys, const QWidget *window)
{
    for (const QString &key : keys)
        if (auto spot = find(key, window))
            return spot;
    return std::nullopt;
}

int TourSpotMark::count()
{
    TourSpotTable &table = tourSpotTable();
    table.sweep();
    int n = 0;
    for (const QList<TourSpotEntry> &entries : std::as_const(table.byView))
        n += int(entries.size());
    return n;
}

} // namespace vellory
