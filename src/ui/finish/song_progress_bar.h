#pragma once
// How far a song is: a capsule track with a capsule fill as wide as the fraction, never
// narrower than it is high. On a blue surface both are drawn in the paper colour.
#include <QWidget>

namespace vellory {

class SongProgressBar : public QWidget
{
    Q_OBJECT
public:
    // `height` in points (scaled here).
    SongProgressBar(double fraction, bool onBlue, double height, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // "67 percent": the fraction in whole percent, halves away from zero.
    static QString percentText(double fraction);
    QSize sizeHint() const override;
    // The bar drawn without the kept picture its paint event shares (tests compare the two).
    void paintUncached(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    bool m_onBlue;
    double m_height;
};

} // namespace vellory
