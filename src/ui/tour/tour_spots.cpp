#include "ui/tour/tour_spots.h"

#include "ui/design/tokens/interface_scale.h"

#include <QList>

namespace vellory {
namespace {

struct TourSpotEntry
{
    QPointer<QWidget> view;
    QString key;
    double radius;
    double inset;
};

QList<TourSpotEntry> &tourSpotEntries()
{
    static QList<TourSpotEntry> entries;
    return entries;
}

void dropGoneTourSpots()
{
    tourSpotEntries().removeIf([](const TourSpotEntry &e) { return e.view.isNull(); });
}

} // namespace

void TourSpotMark::mark(QWidget *view, const QString &key, double radius, double inset)
{
    if (!view)
        return;
    unmark(view);
    tourSpotEntries().append({view, key, radius, inset});
}

void TourSpotMark::unmark(QWidget *view)
{
    tourSpotEntries().removeIf([view](const TourSpotEntry &e) { return e.view == view || e.view.isNull(); });
}

std::optional<TourSpot> TourSpotMark::find(const QString &key, const QWidget *window)
{
    if (!window)
        return std::nullopt;
    dropGoneTourSpots();
    const double s = interfaceScale();
    const bool firstWins = key == QLatin1String("memo:row");
    std::optional<TourSpot> found;
    for (const TourSpotEntry &e : tourSpotEntries()) {
        if (e.key != key || e.view->window() != window || !e.view->isVisibleTo(const_cast<QWidget *>(window)) ||
            !window->isVisible())
            continue;
        const QRectF rect(e.view->mapTo(window, QPoint(0, 0)), QSizeF(e.view->size()));
        const TourSpot spot{rect, e.radius * s, e.inset * s};
        if (!found) {
            found = spot;
            continue;
        }
        if (firstWins) {
            const QPointF a = rect.topLeft(), b = found->rect.topLeft();
            if (a.y() < b.y() || (a.y() == b.y() && a.x() < b.x()))
                found = spot;
        } else {
            found = spot;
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

int TourSpotMark::count() { return int(tourSpotEntries().size()); }

} // namespace vellory
