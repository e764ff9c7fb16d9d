#pragma once
// The gold best-take star of a memo: a button that takes the star away. Rows and cards
// show it exactly when the memo has a star and tell it whether the app picked the memo.
#include "ui/design/controls/plain_whole_button.h"

#include <QPainterPath>
#include <QRectF>

namespace vellory {

// The star outline for a rectangle: ten points from the top, clockwise, outer radius half
// the shorter side, inner radius 0.45 of that, centred 0.04 of the height low.
QPainterPath starShape(const QRectF &rect);

class TakeStar : public PlainWholeButton
{
    Q_OBJECT
public:
    static constexpr char kPickedHelp[] = "Best take. Tuning, timing and noise, all checked. Click to remove the star";
    static constexpr char kStarredHelp[] = "Starred. Click to remove the star";

    explicit TakeStar(QWidget *parent = nullptr);

    // Picked by the app (whether or not the user also starred it): the "Best take" words.
    void setPicked(bool picked);
    bool picked() const { return m_picked; }
    bool hovering() const { return m_hovering; }
    // The star's gold.
    static QColor gold();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_picked = false;
    bool m_hovering = false;
};

} // namespace vellory
