#pragma once
// One line of text in a colour worked out when it is drawn, so it follows the appearance
// and the accent of wherever it sits.
#include <QFont>
#include <QWidget>
#include <functional>

namespace vellory {

class PaintedText : public QWidget
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    PaintedText(const QString &text, const QFont &font, Colour colour, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Colour m_colour;
};

} // namespace vellory
