#pragma once
// The help-finish mark: a large four-pointed star low on the left and a small one high on the
// right, sized by the shorter side of the rectangle and kept at its left and top edges.
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

namespace vellory {

QPainterPath sparklePath(const QRectF &rect);

// The mark filled with the widget's text colour (its palette's WindowText), hidden from
// screen readers.
class SparkleMark : public QWidget
{
public:
    explicit SparkleMark(double side, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_side;
};

} // namespace vellory
