#pragma once
// A one-line label of plain text whose digits are of equal width (times, lengths, counts), so
// "1:11" beside "2:08" lines up and a time that ticks over keeps its place. Its font, colour
// (the palette's window text) and alignment are a label's.
#include <QLabel>

namespace vellory {

class EqualDigitsLabel : public QLabel
{
public:
    explicit EqualDigitsLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellory
