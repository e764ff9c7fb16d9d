#pragma once
#include "app/first_run/first_run_text.h"
#include "ui/design/tokens/fonts.h"

class QTextLayout;

namespace vellory {

// A text of the first-run screens in ink at an opacity, wrapped to its width, with extra
// room between its lines when asked. Its face, design size and line room are scaled at
// every drawing.
class InkText : public FirstRunText
{
    Q_OBJECT
public:
    InkText(const QString &text, Face face, double designSize, double opacity = 1, QWidget *parent = nullptr);

    // Design points added between two lines (0 by default).
    void setLineSpacing(double designPoints);
    double lineSpacing() const { return m_lineSpacing; }
    QFont font() const;
    // The top of each line laid out at `width`.
    QList<double> lineTops(int width) const;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out at `width`; returns the height it takes.
    double layOut(QTextLayout &layout, int width) const;

    Face m_face;
    double m_designSize;
    double m_opacity;
    double m_lineSpacing = 0;
};

} // namespace vellory
