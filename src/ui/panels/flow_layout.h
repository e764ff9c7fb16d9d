#pragma once
// The app's wrapping layout: children left to right in rows, a new row when the next child
// would pass the right edge, the way words fill lines of text. Every child keeps its ideal size
// (its size hint); a child wider than the row sits alone on it and overflows instead of shrinking.
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <limits>

namespace vellory {

class FlowLayout : public QLayout
{
public:
    // `spacing` (pixels): the gap between neighbours in a row and between rows.
    explicit FlowLayout(double spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    double flowSpacing() const { return m_spacing; }

    // The size the children take within `limit` (infinite: one row). No children: zero by zero.
    static QSizeF measure(const QList<QSizeF> &sizes, double limit, double spacing);
    // Where each child stands in `bounds`; rows break at the same children as `measure` when
    // the bounds are the measured width.
    static QList<QRectF> place(const QList<QSizeF> &sizes, const QRectF &bounds, double spacing);
    static constexpr double openWidth = std::numeric_limits<double>::infinity();

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> idealSizes() const;
    QList<QLayoutItem *> shownItems() const;

    double m_spacing;
    QList<QLayoutItem *> m_items;
};

} // namespace vellory
