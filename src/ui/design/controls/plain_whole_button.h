#pragma once
#include <QAbstractButton>

class QGraphicsOpacityEffect;

namespace vellory {

// A button with no chrome of its own: its label (what it paints, and any child
// widgets laid out in it) is drawn as one composited group, at 0.75 opacity while the
// button is pressed and fully opaque otherwise. It adds no background, padding or hit shape.
class PlainWholeButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainWholeButton(QWidget *parent = nullptr);

    // The opacity the label is drawn at now.
    double labelOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_dim;
};

} // namespace vellory
