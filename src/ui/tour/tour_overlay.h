#pragma once
// The layer the tour draws over the main window's content while it runs: the dimming with a
// hole for the ring, the breathing glow around the spot and the card beside it. It finds the
// spot among the marked views, writes the ring back into the tour state, and ends the tour
// when the window leaves its main screen. The dimming takes no clicks; the card does while
// it shows.
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QTimer;
class QVariantAnimation;

namespace vellory {

class AppModel;
class TourCard;

class TourOverlay : public QWidget
{
    Q_OBJECT
public:
    // Lies over `host` (the main window's root view), which must outlive nothing here.
    TourOverlay(AppModel &model, QWidget *host);

    TourCard *card() const { return m_card; }
    // The ring and the spot's corner radius in this layer's coordinates, as last laid out.
    const std::optional<QRectF> &ringHere() const { return m_ring; }
    double glowOpacity() const { return m_glow; }
    // Lays the layer out now (tests; the layer also does so on its own while the tour runs).
    void relayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<AppModel> m_model;
    QWidget *m_host;
    TourCard *m_card;
    QTimer *m_follow;
    QVariantAnimation *m_breathe;
    std::optional<QRectF> m_ring;
    double m_radius = 14;
    double m_glow = 1.0;
    QHash<int, int> m_cardHeights;
};

} // namespace vellory
