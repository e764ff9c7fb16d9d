#pragma once
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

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
    // A colour asked for at each drawing, so it follows the appearance and the accent.
    void setColour(std::function<QColor(const QWidget *)> colour);
    QString text() const { return m_text; }
    double size() const { return m_size; }
    // A new size, already scaled as the one given at the start.
    void setSize(double size);
    // Keeps the heading on one line: too wide for its room, it is drawn smaller, down to
    // `minScale` of its size, and only then cut at the end with "…".
    void setOneLine(double minScale);
    // The size `text` is drawn at to fit `width` on one line, no less than `minScale` of `size`.
    static double sizeToFit(const QString &text, double size, double width, double minScale, bool equalDigits = false);
    // What of the text is drawn now, and at which size (the whole text at the heading's size
    // unless it is kept on one line in too little room).
    std::pair<QString, double> drawnLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The heading's lines at `width`: one when the whole text fits, else broken between words.
    QStringList linesAt(int width) const;

    // The 24 offsets of the copies, for a heading of `size`.
    static QList<QPointF> copyOffsets(double size);
    // Draws the heading's copies and text with its baseline's left end at `origin`.
    // With `equalDigits` every digit takes a cell as wide as the widest (a count that rolls).
    static void paint(QPainter &painter, const QPointF &origin, const QString &text, double size, const QColor &colour,
                      bool equalDigits = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    double m_size;
    std::optional<double> m_oneLineMinScale;
    std::optional<QColor> m_colour;
    std::function<QColor(const QWidget *)> m_colourOf;
};

} // namespace vellory
