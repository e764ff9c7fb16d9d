#pragma once
#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/plain_whole_button.h"

#include <QWidget>
#include <functional>

class QPainter;
class QTimer;

namespace vellory {

// One tape reel, 11 × 11 × s: a ring and three spokes, drawn turned by `angle` degrees
// clockwise about `centre`.
struct Reel
{
    static double side(double scale) { return 11 * scale; }
    static void paint(QPainter &painter, QPointF centre, double angle, double scale, const QColor &colour);
};

// Two reels side by side, 25 × 11 × s, turning together one full turn every 2 seconds.
// The angle is taken from the wall clock (Clock::shared()), so every reel on screen
// shows the same angle at the same moment. It redraws at each display frame, but only
// while it is shown; it takes no clicks.
class TurningReels : public QWidget
{
    Q_OBJECT
public:
    explicit TurningReels(QWidget *parent = nullptr);

    // The angle in degrees for `seconds` since 2001-01-01 UTC (remainder after truncating division).
    static double angleAt(double seconds);
    // The angle drawn now.
    double angle() const;
    // Whether the frame timer runs.
    bool turning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_frames;
};

// The app's round play/pause button: an accent disc with an outline and a symbol. Idle it
// shows a play triangle; playing, two turning reels, or a pause symbol under the pointer or
// with reduced motion. It knows nothing of the player: the caller says whether it plays
// (setPlaying on each refresh), what it plays (for the accessibility label) and what a click
// does. `size` is the disc's diameter, already scaled by the caller. Clicks outside the disc
// (in the frame's corners) miss.
class PlayButton : public PlainWholeButton
{
    Q_OBJECT
public:
    enum class Face { play, reels, pause };

    PlayButton(bool isPlaying, const QString &title, double size, std::function<void()> action,
               QWidget *parent = nullptr);

    void setPlaying(bool isPlaying);
    // The caller restates what it plays on each refresh (a renamed memo).
    void setTitle(const QString &title);
    bool isPlaying() const { return m_playing; }
    QString title() const { return m_title; }
    double size() const { return m_size; }
    bool hovering() const { return m_hovering; }

    // Whether `pos` (in the button's own coordinates) lies on the disc, where clicks land.
    bool onDisc(const QPointF &pos) const;
    // The symbol shown now.
    Face face() const;
    TurningReels *reels() const { return m_reels; }

    QSize sizeHint() const override;

    // The face drawn directly, without the kept picture (tests compare the two); and how
    // often the kept picture was drawn anew.
    void paintFace(QPainter &painter);
    int faceRedraws() const { return m_face.redraws(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshFace();
    void placeReels();
    QString faceKey() const;

    bool m_playing;
    QString m_title;
    double m_size;
    bool m_hovering = false;
    TurningReels *m_reels;
    KeptPicture m_face;
};

} // namespace vellory
