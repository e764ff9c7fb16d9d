#pragma once
#include "ui/design/art/picture.h"
#include "ui/design/tokens/accent_choice.h"

#include <QWidget>
#include <optional>

namespace vellory {

// Shows a logo picture recoloured into the current accent, at the interface scale.
class LogoImage : public QWidget
{
    Q_OBJECT
public:
    explicit LogoImage(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QSize sizeHint() const override;

    // The named resource picture in the accent's hue (the current accent when none is
    // given): the picture itself for blue, else a copy recoloured once and kept. Null
    // when the resources hold no picture of that name.
    static std::shared_ptr<const Picture> tinted(const QString &name, std::optional<AccentChoice> accent = std::nullopt);

    // Moves every art-blue pixel of `image` into the hue of `target`, keeping its
    // lighter and darker steps and its soft edges; other pixels are left alone.
    static QImage recoloured(const QImage &image, const QColor &target);
    // The art blue the pictures are drawn in, and the test of a pixel that counts as it.
    static QColor artBlue();
    static bool inRecolouringWindow(double hue, double saturation, double brightness);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

// How far the box around what a logo's bitmaps draw moves when it is recoloured: the number
// of bitmap copies the picture holds, and the largest difference in pixels, over every
// accent and copy, between an edge of the drawn box and the same edge in blue. None when the
// picture is missing or an accent's copies differ from blue's in number or size.
struct LogoBoxSpread
{
    int copies = 0;
    double largest = 0;
};
std::optional<LogoBoxSpread> logoBoxSpread(const QString &name);
// The box around a bitmap's drawn (not wholly clear) pixels; empty when nothing is drawn.
QRect drawnBox(const QImage &image);

} // namespace vellory
