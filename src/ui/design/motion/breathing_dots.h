#pragma once
#include <QElapsedTimer>
#include <QGradient>
#include <QLinearGradient>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

namespace vellory {

// The quiet busy indicator: a field of faint dots over which, while work is under way,
// a soft diagonal band of larger dots drifts up and to the right. It fills whatever
// it is given. The band moves only while the user can see it and motion is welcome
// (app active, window shown, exposed and not minimised, Reduce Motion off, no developer
// snapshot run); otherwise the still field shows. Its frame timer runs only while the
// band moves.
class BreathingDotsView : public QWidget
{
    Q_OBJECT
public:
    explicit BreathingDotsView(QWidget *parent = nullptr);
    ~BreathingDotsView() override;

    // Every live view (self-checks look for the ones that breathe).
    static QList<BreathingDotsView *> live();

    bool isBreathing() const { return m_breathing; }
    // The band's spacing along its axis, 480 × s.
    double period() const { return m_period; }
    bool shouldBreathe() const;
    // Re-checks whether to breathe; starts or stops the band when that changed.
    void recheck();

    // The band layer's size (u spacings long, 2P + diagonal tall) and its gradient's stop count.
    QSizeF bandSize() const;
    int gradientStopCount() const;
    // Pixels per point the dot patterns are rendered for: the window's, or 2 without one.
    double backingScale() const;
    // One tile of a dot pattern: a dot of `radius` points at `opacity` in the ink of
    // this view's appearance, in a 20 × s tile rendered at `backingScale`.
    QImage dotPattern(double radius, double opacity, double backingScale) const;
    // The opacity the small dots are drawn at now: fainter while the band should run.
    double smallDotOpacity() const { return m_smallOpacity; }

    // The band's opacity ((1 − cos 2πx/P) / 2)² squared raised cosine share above 0.5 is a third.
    static bool breathingThirdHolds();

    // Draws the view as it looks `seconds` into the band's loop (tests and pictures).
    void renderAt(QPainter &painter, double seconds, bool breathing) const;
    // Paints a frame `seconds` into the band's loop as the view does on screen, from its kept
    // dot fields; the band shows only while the view breathes.
    void paintFrameAt(QPainter &painter, double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshColours();
    void restartBand();
    void watchWindow();
    void paintField(QPainter &painter, const QImage &small, const QImage &big, double seconds, bool breathing) const;
    // `tile` repeated over the view's size, at `ratio` pixels a point.
    QImage tiledField(const QImage &tile, qreal ratio) const;
    // Keeps of `big` only what lies under the band `seconds` into its loop, in the rows of
    // `strips` (device pixels; all rows when empty). With Source, writes the band itself there.
    void maskBand(QImage &big, double seconds, const QList<QRect> &strips = {},
                  QPainter::CompositionMode mode = QPainter::CompositionMode_DestinationIn) const;
    const QGradientStops &bandStops(int bands) const;
    QLinearGradient bandGradient(double seconds) const;
    // The alpha of each entry of the painter's table of the band's colours.
    const std::array<quint8, 1024> &bandAlphas(int bands) const;
    // Masks the inked pixels of the band frame `seconds` into the loop, each as the painter
    // would; false when the painter would work the band out another way.
    bool maskInkedDots(double seconds, qreal ratio);

    double m_period;
    bool m_breathing = false;
    double m_smallOpacity = 0.16;
    QImage m_smallTile;
    QImage m_bigTile;
    // The two dot fields at the view's size, and the tiles they were made from.
    QImage m_smallField;
    qint64 m_smallFieldTile = 0;
    QImage m_bigField;
    qint64 m_bigFieldTile = 0;
    // The runs of rows of each field that hold any dot, in device pixels: the rows between
    // are wholly clear, and clear pixels neither take a mask nor change what lies under them.
    QList<QRect> m_smallStrips;
    QList<QRect> m_bigStrips;
    QImage m_bandFrame; // the big field masked by the band, drawn anew each frame
    QImage m_bandMask;  // the band itself, in the big field's dotted rows
    std::vector<quint32> m_bigInked; // the big field's pixels that are not clear
    // The same by rows: each row's part within one of the painter's runs, its first inked
    // column, and its pixels' columns in m_bigInkedX[from, to).
    struct InkedRun
    {
        int y = 0;
        int x = 0;
        quint32 from = 0;
        quint32 to = 0;
    };
    std::vector<InkedRun> m_bigInkedRuns;
    std::vector<int> m_bigInkedX;
    // The band's stops, for the number of bands across they were made for.
    mutable QGradientStops m_bandStops;
    mutable int m_bandStopsFor = 0;
    mutable std::array<quint8, 1024> m_bandAlphas{};
    mutable int m_bandAlphasFor = 0;
    QTimer m_frames;
    QElapsedTimer m_bandClock;
    QPointer<QObject> m_watchedWindow;
};

// In Qt the view is its own wrapper.
using BreathingDots = BreathingDotsView;

} // namespace vellory
