#pragma once
// Digits of equal width. Our faces set their figures proportionally, so a count that ticks
// over jiggles and times in a column don't line up; here every digit takes a cell as wide as
// the face's widest digit, centred in it, and every other character its own advance.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace vellory {

double digitCell(const QFontMetricsF &metrics);
// The width `text` takes when drawn with digits of equal width.
double tabularAdvance(const QFontMetricsF &metrics, const QString &text);
// Draws `text` in the painter's font and pen from `baselineStart` (its left end on the baseline).
void drawTabular(QPainter &painter, QPointF baselineStart, const QString &text);
// `text` as it fits in `width` drawn so: whole, or cut at the end with "…".
QString tabularElided(const QFontMetricsF &metrics, const QString &text, double width);
// Draws `text` on one line in `box`, centred down it and against the side `alignment` names;
// too long for the box, it is cut at the end with "…".
void drawTabularIn(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text);

// One line of text in a face, its digits of equal width, in a colour asked for at each drawing
// (so the appearance can change), against the edge `alignment` names.
class TabularText : public QWidget
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    TabularText(const QString &text, const QFont &font, Colour colour, Qt::Alignment alignment = Qt::AlignLeft,
                QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFont(const QFont &font);
    void setColour(Colour colour);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    Colour m_colour;
    Qt::Alignment m_alignment;
};

} // namespace vellory
