#pragma once
// The bar waveform on a song's cover: thin rounded bars from cached overview levels, centred
// on the middle, 2 × s wide with 2 × s gaps, in one colour at 90 %. Reads no model.
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace vellory {

class CoverWaveform : public QWidget
{
    Q_OBJECT
public:
    CoverWaveform(std::vector<float> levels, const QColor &colour, QWidget *parent = nullptr);

    void setLevels(std::vector<float> levels);
    void setColour(const QColor &colour);
    const std::vector<float> &levels() const { return m_levels; }

    // The bars for an area of `size` at scale `s`: none when the area holds no bar.
    static std::vector<QRectF> bars(const std::vector<float> &levels, QSizeF size, double s);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<float> m_levels;
    QColor m_colour;
    // The bars drawn once for the present levels, colour, size and scale; painting only
    // copies them while the page scrolls.
    QPixmap m_picture;
    QString m_pictureKey;
    size_t m_levelsHash = 0; // names the levels in the pictures shared by every cover
};

} // namespace vellory
