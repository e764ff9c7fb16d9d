#pragma once
// The sound mix of a song as one thin capsule of coloured stretches, one per label, each as
// wide as its share; and the percent line screen readers hear for it.
#include "ui/design/art/kept_picture.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

namespace vellory {

using SoundMix = QList<std::pair<QString, int>>;

class SoundMixBar : public QWidget
{
    Q_OBJECT
public:
    // `height` in points at scale 1.
    SoundMixBar(const SoundMix &mix, double height, QWidget *parent = nullptr);

    void setMix(const SoundMix &mix);
    const SoundMix &mix() const { return m_mix; }
    // "No sounds heard yet", or "Sounds: Guitar 50 percent, Vocals 33 percent, …".
    static QString accessibleText(const SoundMix &mix);
    // Each entry's stretch of a bar `width` wide, from the leading edge.
    static QList<std::pair<double, double>> stretches(const SoundMix &mix, double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SoundMix m_mix;
    double m_height;
    KeptPicture m_picture; // the bar as drawn, per mix, appearance and size
};

} // namespace vellory
