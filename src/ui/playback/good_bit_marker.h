#pragma once
// The diamond that marks one good bit on a memo's overview waveform.
#include "ui/design/controls/plain_whole_button.h"

#include <QString>
#include <functional>

namespace vellory {

// A 16 s square holding an 8 s accent diamond: a click plays the bit, a right click offers
// "Not a good bit".
class GoodBitMarker : public PlainWholeButton
{
    Q_OBJECT
public:
    GoodBitMarker(const QString &label, std::function<void()> play, std::function<void()> dismiss,
                  QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellory
