#pragma once
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

// A small celebration over a picked row: five pixel notes start on the row's middle line,
// rise and fade. They float in a window of their own that takes no clicks and goes 0.65 s
// later, so they outlive the menu that closes at the same moment.
class RisingNotes : public QWidget
{
    Q_OBJECT
public:
    // `appearanceSource`: the root menu panel, so the notes match its look (may be null).
    static RisingNotes *show(QRectF rowFrame, QWidget *appearanceSource);

    // The note centres at this progress (0 on the row, 1 risen), in the window's coordinates.
    QList<QPointF> noteCentres(double progress) const;
    QRectF screenFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RisingNotes(QRectF frame, double rowHeight, QWidget *appearanceSource);
    QRectF m_frame;
    double m_rowHeight;
    QWidget *m_appearanceSource;
    QVariantAnimation m_rise;
};

} // namespace vellory
