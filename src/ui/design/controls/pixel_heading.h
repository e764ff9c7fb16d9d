#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

class QPainter;

namespace vellory {

// A heading in the pixel font, "Doto-ExtraBold", thickened into a solid outline by 24
// offset copies of itself behind it (16 at 0.026 × size, 8 at 0.013 × size); the
// copies leave the layout size alone and are not read out.
class PixelHeading : public QWidget
{
    Q_OBJECT
public:
    // `size` is used as given (callers have already scaled it); the colour defaults to ink.
    PixelHeading(const QString &text, double size, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setColour(std::optional<QColor> colour);
    QString text() const { return m_text; }
    double size() const { return m_size; }

    QSize sizeHint() const override;

    // The 24 offsets of the copies, for a heading of `size`.
    static QList<QPointF> copyOffsets(double size);
    // Draws the heading's copies and text with its baseline's left end at `origin`.
    static void paint(QPainter &painter, const QPointF &origin, const QString &text, double size, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    double m_size;
    std::optional<QColor> m_colour;
};

} // namespace vellory
