#pragma once
#include <QAbstractButton>

class QGraphicsOpacityEffect;

namespace vellory {

// A button with no chrome of its own: its label (what it paints, and any child
// widgets laid out in it) is drawn as one composited group, at 0.75 opacity while the
// button is pressed and fully opaque otherwise. It adds no background, padding or hit shape.
// A fade that shows it (`labelFade`, 0 to 1) dims the same group, the press's dimming on top.
class PlainWholeButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(double labelFade READ labelFade WRITE setLabelFade)
public:
    explicit PlainWholeButton(QWidget *parent = nullptr);

    // The opacity the label is drawn at now.
    double labelOpacity() const;
    double labelFade() const { return m_fade; }
    void setLabelFade(double fade);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restateDim();

    QGraphicsOpacityEffect *m_dim;
    double m_fade = 1;
};

} // namespace vellory
