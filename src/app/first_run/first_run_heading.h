#pragma once
#include "app/first_run/first_run_text.h"

namespace vellory {

// The big heading of the welcome and greeting screens: the pixel heading at 44 × s in
// the accent, wrapped onto as many lines as it needs; heard as a heading.
class FirstRunHeading : public FirstRunText
{
    Q_OBJECT
public:
    explicit FirstRunHeading(const QString &text, QWidget *parent = nullptr);

    // The lines the text breaks into at `width`.
    QStringList lines(int width) const;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellory
