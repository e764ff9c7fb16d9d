#pragma once
// The app's own checkbox: a small rounded box (accent filled with a check when on) and its
// title; a click anywhere on the row flips it. Screen readers hear one toggle named by the
// title with the value "On" or "Off".
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/fonts.h"

#include <QString>

class QPainter;

namespace vellory {

// The heavy check mark of tick boxes and checkboxes, filling `box`.
void paintTickMark(QPainter &painter, const QRectF &box, const QColor &colour);

class BrandCheckbox : public PlainWholeButton
{
    Q_OBJECT
public:
    BrandCheckbox(const QString &title, bool on, bool small = false, QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    bool small() const { return m_small; }
    QString title() const { return text(); }
    // "On" or "Off".
    QString valueText() const;
    // The box's side and the title's size, at scale 1.
    double boxSide() const { return m_small ? 14 : 16; }
    double titleSize() const { return m_small ? 12 : 13; }
    // The title's face; medium unless a page asks for its own.
    void setTitleFace(Face face);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restate();
    bool m_small;
    Face m_face = Face::instrumentSansMedium;
};

} // namespace vellory
