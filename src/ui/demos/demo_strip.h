#pragma once
// The miniature on every demo card: one segment per block in its part's colour, as wide as
// the block's share of the demo, the part's name on segments wide enough to hold it.
#include "study/marks_file.h"

#include <QWidget>

namespace vellory {

class DemoStrip : public QWidget
{
    Q_OBJECT
public:
    // `width` in points before scaling.
    explicit DemoStrip(QList<DemoBlock> blocks = {}, double width = 240, QWidget *parent = nullptr);
    void setBlocks(const QList<DemoBlock> &blocks);
    QSize sizeHint() const override;
    // Each segment's rectangle in widget coordinates, in block order.
    QList<QRectF> segments() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DemoBlock> m_blocks;
    double m_width;
};

} // namespace vellory
