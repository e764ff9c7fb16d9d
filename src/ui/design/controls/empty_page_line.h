#pragma once
#include "ui/design/controls/decoration_overlay.h"
#include "ui/design/tokens/fonts.h"

#include <optional>

namespace vellory {

// One line of text centred over a page that has nothing to show: wrapped onto
// centred lines no wider than 560 × s, with 28 × s of padding left and right. With no
// text the page shows alone.
class EmptyPageLine : public DecorationOverlay
{
    Q_OBJECT
public:
    // `size` is used as given; the text is drawn in ink at `opacity`. Calling it again
    // on the same page changes the line.
    static EmptyPageLine *attach(QWidget *page, std::optional<QString> text, double size, BodyWeight weight, double opacity);

    // The rectangle the text takes in the page (empty when there is no text).
    QRectF textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    EmptyPageLine(QWidget *page);
    QFont font() const;
    void placeMark();

    // The child that carries the text's frame mark; shown only while there is a text.
    QWidget *m_mark = nullptr;
    std::optional<QString> m_text;
    double m_size = 13;
    BodyWeight m_weight = BodyWeight::regular;
    double m_opacity = 0.5;
};

} // namespace vellory
