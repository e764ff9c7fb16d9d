#pragma once
// The "x" that closes a tidy view (the sheet, the messy-names strip, the big-change card):
// one square that takes the whole click, "Close" to the eye and the ear, the hand pointer and
// a focus ring. Lengths are design points, scaled when made and drawn. Main thread.
#include "ui/design/controls/plain_whole_button.h"

namespace vellory {

class TidyCloseButton : public PlainWholeButton
{
    Q_OBJECT
public:
    struct Look
    {
        double side;         // the square
        double arm;          // half the "x"'s reach
        double stroke;       // the "x"'s line
        double ringRadius;   // the focus ring's corners
        bool framed = false; // a paper square outlined in ink behind the "x"
    };

    TidyCloseButton(const Look &look, QWidget *parent = nullptr);
    // Takes the size of its square at the scale of now.
    void rescale();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

// The paper of a tidy corner card (the rename offer, the big-change card): a card-coloured
// rounded rectangle outlined in ink, drawn over the whole widget.
void paintTidyCornerCard(QWidget &card);

} // namespace vellory
