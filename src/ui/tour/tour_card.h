#pragma once
// The tour's card: "N of M", the stop's heading and line, at the last stop the switch for
// sorting new memos, and Skip tour, Back and Next (Done on the last stop).
#include "model/tour/tour_state.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace vellory {

class BrandButton;
class BrandToggle;
class Defaults;
class PlainWholeButton;
class TourState;

class TourCard : public QWidget
{
    Q_OBJECT
public:
    // `tour` outlives the card.
    TourCard(TourState &tour, Defaults &defaults, QWidget *parent = nullptr);

    // Redraws from the tour state: texts, counter, which buttons show.
    void refresh();

    QLabel *counter() const { return m_counter; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *lineLabel() const { return m_line; }
    BrandToggle *keepTidy() const { return m_keepTidy; }
    QAbstractButton *skipButton() const;
    BrandButton *backButton() const { return m_back; }
    BrandButton *forwardButton() const { return m_next; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rescale();

    TourState &m_tour;
    Defaults &m_defaults;
    QVBoxLayout *m_column;
    QVBoxLayout *m_texts;
    QHBoxLayout *m_buttons;
    QLabel *m_counter;
    QLabel *m_heading;
    QLabel *m_line;
    BrandToggle *m_keepTidy;
    PlainWholeButton *m_skip;
    BrandButton *m_back;
    BrandButton *m_next;
    int m_focusedIndex = -1;
};

} // namespace vellory
