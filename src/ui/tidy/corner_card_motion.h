#pragma once
// The coming and going of a corner card: in from just past the trailing edge while it clears
// in, out the same way while it clears, or a fade alone with motion reduced. Drawn through a
// graphics effect on the card only while it moves. Main thread.
#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace vellory {

class CornerCardMotion : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        int ms = 0;
        QEasingCurve curve;
    };
    // `moving` with motion on, `fading` with motion reduced; both run the same way out as in.
    // Held by the card it moves.
    CornerCardMotion(QWidget &card, Timing moving, Timing fading);

    // Shows the card and brings it in from clear (whole at once while its window is hidden).
    void enter();
    // Takes the card out the way it came, then hides it and says `gone`.
    void leave();
    // Hides the card at once, stopping any motion.
    void hideNow();

    bool leaving() const { return m_leaving; }
    // The card's opacity now, and how far right of its place it is drawn, in pixels.
    double opacity() const;
    double slideOffset() const;
    // The length of one coming or going, in milliseconds.
    int durationMs() const { return m_animation.duration(); }
    // Jumps a running motion to `ms` into it, or to its end (still pictures, tests).
    void seek(int ms);
    void finish();

signals:
    // The card has finished going and is hidden.
    void gone();

private:
    void start(bool leaving);
    void show(double progress);

    QWidget &m_card;
    Timing m_moving;
    Timing m_fading;
    QVariantAnimation m_animation;
    bool m_slides = false;
    bool m_leaving = false;
};

} // namespace vellory
