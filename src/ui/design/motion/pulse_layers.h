#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace vellory {

// Three small animated views of the first-build screen. Sizes follow the interface
// scale, colours the accent and the ink; every moving part stands still under Reduce
// Motion, and a frame timer runs only while the view is visible and moving.

// A progress ring: an ink track and an accent arc growing clockwise from twelve o'clock.
class RingLayer : public QWidget
{
    Q_OBJECT
public:
    explicit RingLayer(QWidget *parent = nullptr);

    // Line width in design points (10 at creation); multiplied by the scale when drawn.
    void setStroke(double designWidth);
    // Shows `fraction` (clamped to 0.004 … 1). The first fraction shows at once; later
    // ones slide over 0.5 s when `animated` and motion is welcome.
    void setFraction(double fraction, bool animated);

    double shown() const { return m_shown; }
    // The fraction drawn this moment (mid-slide while animating).
    double drawn() const { return m_drawn; }
    bool placed() const { return m_placed; }
    bool sliding() const { return m_slide.state() == QAbstractAnimation::Running; }

    // Some ring took its first fraction without a fill animation.
    static bool placedWithoutFill();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_stroke = 10;
    double m_shown = 0;
    double m_drawn = 0;
    bool m_placed = false;
    QVariantAnimation m_slide;
};

// Squares on a 13-point grid (10-point squares, numbered row by row) that pulse
// together between full and 0.4 opacity, 1.2 s a pulse.
class PulsingSquares : public QWidget
{
    Q_OBJECT
public:
    explicit PulsingSquares(QWidget *parent = nullptr);

    // The pulse runs unless Reduce Motion is on. A column count below 1 counts as 1.
    void setSquares(const QList<int> &squares, int columns);

    const QPainterPath &path() const { return m_path; }
    bool pulsing() const { return m_pulsing; }
    // Opacity of the squares `seconds` into the pulse.
    static double pulseOpacity(double seconds);
    // How many times the path was built (it is kept while nothing it depends on changes).
    int pathBuilds() const { return m_builds; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void apply(const QList<int> &squares, int columns, bool pulse);
    void runFrames();

    QList<int> m_squares;
    int m_columns = 1;
    bool m_pulsing = false;
    double m_drawnScale = 0;
    QPainterPath m_path;
    int m_builds = 0;
    QTimer m_frames;
    QElapsedTimer m_clock;
};

// Three bars rising and falling out of step, a sign that work is under way; under
// Reduce Motion they stand at 55 %, 92 % and 70 % of their height.
class BarsLayer : public QWidget
{
    Q_OBJECT
public:
    explicit BarsLayer(QWidget *parent = nullptr);

    // Moving unless Reduce Motion is on.
    void refresh();
    std::optional<bool> moving() const { return m_moving; }
    // Height factor of bar `index` `seconds` after the bars started moving, or standing.
    static double barScale(int index, double seconds, bool moving);
    // The bar's rectangle at full height, bottom centred (3.5 + 6.5 × i) × s from the
    // left and 0.5 × s above the bottom.
    QRectF barRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setMoving(bool moving);

    std::optional<bool> m_moving;
    QTimer m_frames;
    QElapsedTimer m_clock;
};

} // namespace vellory
