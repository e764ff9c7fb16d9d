#pragma once
// The app's switch: its title in the accent colour beside a painted switch, both sized by the
// interface scale. Screen readers hear it as a check box with the title as its name.
#include <QAbstractButton>

namespace vellory {

class BrandToggle : public QAbstractButton
{
    Q_OBJECT
public:
    explicit BrandToggle(const QString &title, bool on = false, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The knob's rectangle (tests look for it in pictures).
    QRectF knobRect() const;
    QRectF trackRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QFont titleFont() const;
};

} // namespace vellory
