#pragma once
// Small controls of the song page: the pill back to the Songs grid, and the gold "Finished"
// tag by a finished song's title.
#include "ui/design/controls/back_pill.h"

#include <QWidget>

namespace vellory {

class AppModel;

// "Songs", read as "Back to Songs"; a click takes one step back from the song page.
BackPill *makeBackToSongsButton(AppModel &model, BackPill::Colour colour, QWidget *parent = nullptr);

// "Finished" in gold ink on the gold gradient, 72 × 20 × s.
class FinishedTag : public QWidget
{
    Q_OBJECT
public:
    explicit FinishedTag(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vellory
