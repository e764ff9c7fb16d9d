#pragma once
// The layer the tour draws over the main window's content while it runs: the dimming with a
// hole for the ring, the breathing glow around the spot, at the drag stop a faint copy of the
// memo row sliding away, and the card beside it. It finds the spot among the marked views,
// writes the ring back into the tour state, and ends the tour when the window leaves its main
// screen. The card and the ringed dimming fade out (0.12 s) and in (0.18 s) around each step
// on the model's clock; Reduce Motion shows them at once. The dimming takes no clicks; the
// card does while it shows.
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QTimer;
class QVariantAnimation;

namespace vellory {

class AppModel;
class TourCard;
class TourState;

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
    // How far the card and the ringed dimming have faded in: 0 gone, 1 whole.
    double fade() const;
    // How far the whole layer has come in: it fades in as a tour starts and out as it ends.
    double presence() const;
    // The drag stop's sliding copy: the picture once taken, its opacity and its shift right.
    const QPixmap &ghostCopy() const { return m_ghost.copy; }
    double ghostOpacity() const;
    double ghostShift() const;
    // Lays the layer out now (tests; the layer also does so on its own while the tour runs).
    void relayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    void startFade(bool in);
    void startPresence(bool in);
    void cardOpacity(double f);
    void leave();
    void fadeFrame();
    void followGhost(bool wanted);
    void takeGhostCopy(int generation);

    QPointer<AppModel> m_model;
    TourState &m_tour;
    QWidget *m_host;
    TourCard *m_card;
    QTimer *m_follow;
    QVariantAnimation *m_breathe;
    std::optional<QRectF> m_ring;
    double m_radius = 14;
    double m_glow = 1.0;
    QHash<int, int> m_cardHeights;
    QPointer<QWidget> m_spotView;

    // The fade, on the model's clock.
    bool m_present = false;
    double m_presenceFrom = 0, m_presenceTo = 0;
    qint64 m_presenceStart = 0, m_presenceMs = 0;
    double m_fadeFrom = 0, m_fadeTo = 0;
    qint64 m_fadeStart = 0, m_fadeMs = 0;
    // The card's fade and the ghost's: never run, they hold the length and the curve the
    // frames step through, and are named as each starts so the running app tells of them.
    QVariantAnimation *m_cardFade;
    QVariantAnimation *m_ghostFade;
    QTimer *m_frames;

    // One ghost per visit of the drag stop: taken 0.3 s after it shows, then gone over 0.9 s.
    struct Ghost
    {
        bool active = false;
        int generation = 0;
        QPixmap copy;
        bool still = false;
        std::optional<qint64> goneAt; // the clock's time the slide began
    } m_ghost;
};

} // namespace vellory
