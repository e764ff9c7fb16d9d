#pragma once
// A memo's good bits in its side panel: a row per bit in time order that plays the memo
// from there, and a button that plays its best bit. Fed the shown bits' starts; shows
// nothing at all without them.
#include <QWidget>
#include <vector>

namespace vellory {

// The small accent diamond that marks a good bit; silent to screen readers.
class GoodBitDiamond : public QWidget
{
    Q_OBJECT
public:
    explicit GoodBitDiamond(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class GoodBitsSection : public QWidget
{
    Q_OBJECT
public:
    explicit GoodBitsSection(QWidget *parent = nullptr);

    // Starts in seconds of the bits still shown, in time order.
    void setStarts(const std::vector<double> &starts);
    const std::vector<double> &starts() const { return m_starts; }

    // "Good bit 2 of 3", and what a row says to screen readers.
    static QString rowText(int number, int count);
    static QString rowAccessibleName(int number, int count, double start);
    // Seconds, rounded, as 1:04 under an hour and 1:02:05 from an hour up.
    static QString clockText(double seconds);

Q_SIGNALS:
    void playFrom(double seconds);
    void jumpToGoodBit();

private:
    void rebuild();

    std::vector<double> m_starts;
};

} // namespace vellory
