#pragma once
#include "ui/design/tokens/fonts.h"

#include <QWidget>

namespace vellory {

// A text of the first-run screens in ink at an opacity, wrapped to its width. Its
// face and design size are scaled at every drawing.
class InkText : public QWidget
{
    Q_OBJECT
public:
    InkText(const QString &text, Face face, double designSize, double opacity = 1, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    QFont font() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Face m_face;
    double m_designSize;
    double m_opacity;
};

} // namespace vellory
