#pragma once
// Two pieces side by side when the width allows (the main piece's least width 706 × s, a
// 28 × s gap and the 380 × s side piece), else the side piece 34 × s under the main one and
// 6 × s narrower. With any number of pieces other than two it takes no room.
#include <QLayout>
#include <QList>

namespace vellory {

class SideOrUnder : public QLayout
{
public:
    explicit SideOrUnder(QWidget *parent = nullptr);
    ~SideOrUnder() override;

    // The width from which the pieces stand side by side.
    static double sideBySideFrom(double s);
    bool sideBySideAt(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    struct Placed
    {
        QRect main, side;
        int height = 0;
    };
    Placed placeAt(int width) const;
    QList<QLayoutItem *> m_items;
};

} // namespace vellory
