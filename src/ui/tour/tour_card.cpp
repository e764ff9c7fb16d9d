/*
 * Builds the tour's card once and afterwards rewrites it from the tour state. The buttons change
 * nothing on the card directly: they call the tour, whose signals come back to refresh(), which
 * sets the texts, the visible buttons and the keyboard focus. A change of interface scale goes
 * through rescale(), which resets margins and fonts and then refreshes, as the size depends on
 * both. The tidy switch is the one control tied to a stored setting, read on refresh and written
 * when toggled. Where the card stands and when it shows is decided by its owner.
 */
#include "ui/tour/tour_card.h"

#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/settings/brand_toggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {

// The stored setting behind the switch; the constructor, the toggle handler and refresh() have to
// use the same key.
const QString kTourKeepTidyKey = QStringLiteral("keepNewMemosTidy");

// "Skip tour": a quiet text button.
class TourSkipButton : public PlainWholeButton
{
public:
    explicit TourSkipButton(QWidget *parent) : PlainWholeButton(parent)
    {
        setText(QStringLiteral("Skip tour"));
        setAccessibleName(text());
        setToolTip(QStringLiteral("End the tour"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Measured with the same font that paintEvent() draws with, plus 4 across and 8 down. If one
    // of the two fonts changes, the other must follow or the text no longer fits its button.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
        return QSize(fm.horizontalAdvance(text()) + 4, fm.height() + 8);
    }

protected:
    // The base class's painting is not called, so the button shows as bare text at 65 % ink.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor ink = Theme::ink.in(this);
        ink.setAlphaF(0.65);
        p.setPen(ink);
        p.setFont(appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

TourCard::TourCard(TourState &tour, Defaults &defaults, QWidget *parent)
    : QWidget(parent), m_tour(tour), m_defaults(defaults)
{
    setObjectName(QStringLiteral("tour:card"));
    filmMark(this, objectName());
    m_column = new QVBoxLayout(this);
    m_counter = new QLabel(this);
    // The reader gets the position from the card's own accessible name, set in refresh(), so the
    // counter would say it twice.
    hideFromAccessibility(m_counter);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("tour:heading"));
    filmMark(m_heading, m_heading->objectName());
    m_heading->setWordWrap(true);
    markAsHeading(m_heading);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("tour:line"));
    filmMark(m_line, m_line->objectName());
    m_line->setWordWrap(true);
    m_texts = new QVBoxLayout;
    m_texts->setContentsMargins(0, 0, 0, 0);
    m_texts->addWidget(m_heading);
    m_texts->addWidget(m_line);
    m_keepTidy = new BrandToggle(QStringLiteral("Sort and name new memos for me"),
                                 m_defaults.boolValue(kTourKeepTidyKey), this);
    m_keepTidy->setObjectName(QStringLiteral("tour:keeptidy"));
    filmMark(m_keepTidy, m_keepTidy->objectName());
    m_keepTidy->setToolTip(QStringLiteral("New recordings go into the right song, named your way."));
    // Saves at once on a toggle, with no confirm step: leaving the tour by Skip afterwards keeps
    // the choice.
    connect(m_keepTidy, &QAbstractButton::toggled, this, [this](bool on) { m_defaults.setValue(kTourKeepTidyKey, on); });

    m_skip = new TourSkipButton(this);
    m_skip->setObjectName(QStringLiteral("tour:skip"));
    filmMark(m_skip, m_skip->objectName());
    m_back = new BrandButton(QStringLiteral("Back"), BrandButton::Style::secondary, true, this);
    m_back->setObjectName(QStringLiteral("tour:back"));
    filmMark(m_back, m_back->objectName());
    m_back->setToolTip(QStringLiteral("The stop before"));
    m_next = new BrandButton(QStringLiteral("Next"), BrandButton::Style::primary, true, this);
    m_next->setObjectName(QStringLiteral("tour:next"));
    filmMark(m_next, m_next->objectName());
    connect(m_skip, &QAbstractButton::clicked, this, [this] { m_tour.end(false); });
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_tour.back(); });
    // Also the handler for "Done": refresh() changes just the label at the last stop, and ending
    // there is left to the tour's next().
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_tour.next(); });
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_skip);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_back);
    m_buttons->addWidget(m_next);

    m_column->addWidget(m_counter);
    m_column->addLayout(m_texts);
    m_column->addWidget(m_keepTidy);
    m_column->addLayout(m_buttons);
    m_column->addStretch(1);

    // One loop can connect all five because the signals share a single signature. Several may fire
    // for one step, so refresh() has to be harmless when repeated.
    for (auto signal : {&TourState::indexChanged, &TourState::stopsChanged, &TourState::headingChanged,
                        &TourState::lineChanged, &TourState::shownChanged})
        connect(&tour, signal, this, &TourCard::refresh);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &TourCard::rescale);
    rescale();
    refresh();
}

// Defined here and not in the header, which merely declares PlainWholeButton: the conversion to
// QAbstractButton needs the full class.
QAbstractButton *TourCard::skipButton() const { return m_skip; }

// Runs at construction and again on each scale change, so a size that depends on the scale belongs
// here and not in the constructor. Some values truncate and others round: at scale 1.25 the column
// spacing of 12.5 becomes 12, while the text spacing of 7.5 becomes 8.
void TourCard::rescale()
{
    const double s = interfaceScale();
    m_column->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), int(16 * s));
    m_column->setSpacing(int(10 * s));
    m_texts->setSpacing(int(std::round(6 * s)));
    // The buttons sit a little apart from the words above them.
    m_buttons->setContentsMargins(0, int(std::round(2 * s)), 0, 0);
    m_buttons->setSpacing(int(std::round(10 * s)));
    m_counter->setFont(appFont(Face::instrumentSansSemiBold, 12 * s));
    m_heading->setFont(appFont(Face::instrumentSansBold, 17 * s));
    m_line->setFont(appFont(Face::instrumentSansRegular, 15 * s));
    setFixedWidth(int(360 * s));
    // New fonts change how the text wraps, so the height must be worked out again; refresh() ends
    // with adjustSize() for that.
    refresh();
}

// Reads everything from the tour state and keeps nothing but the focused index, so it can be
// called at any time and as often as needed. Palettes are set here too, from the theme's present
// ink.
void TourCard::refresh()
{
    TourState &tour = m_tour;
    // The index counts from 0 and the counter from 1: index 4 of 5 stops reads "5 of 5", and n ==
    // m then marks the last stop.
    const int n = tour.index() + 1, m = int(tour.stops().size());
    QColor ink = Theme::ink.in(this);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ink);
    m_heading->setPalette(pal);
    m_line->setPalette(pal);
    ink.setAlphaF(0.6);
    QPalette faint = pal;
    faint.setColor(QPalette::WindowText, ink);
    m_counter->setPalette(faint);
    m_counter->setText(QStringLiteral("%1 of %2").arg(n).arg(m));
    m_heading->setText(tour.heading());
    m_line->setText(tour.line());
    const bool last = n == m;
    m_keepTidy->setVisible(tour.currentStop() == TourState::Stop::sortSwitch);
    // isVisible() is false as long as the card itself is hidden, whatever setVisible() was just
    // told. Testing the stop as well gets the switch right before the card appears. The value is
    // read anew since the setting may have changed after construction.
    if (m_keepTidy->isVisible() || tour.currentStop() == TourState::Stop::sortSwitch)
        m_keepTidy->setChecked(m_defaults.boolValue(kTourKeepTidyKey));
    // The first stop has nothing before it, so Back is left out there.
    m_back->setVisible(tour.index() >= 1);
    m_next->setText(last ? QStringLiteral("Done") : QStringLiteral("Next"));
    m_next->setAccessibleName(m_next->text());
    m_next->setToolTip(last ? QStringLiteral("End the tour") : QStringLiteral("The next stop"));
    setAccessibleName(QStringLiteral("Tour, stop %1 of %2").arg(n).arg(m));
    // A new stop on show puts the keyboard (and the screen reader) on the forward button.
    if (tour.shown() && isVisible() && m_focusedIndex != tour.index()) {
        // Remembering the index moves the focus once per stop: later refreshes of the same stop
        // leave it where the user has put it. While the card is hidden the index is not stored, so
        // the first refresh after show() does the focusing.
        m_focusedIndex = tour.index();
        m_next->setFocus(Qt::OtherFocusReason);
    }
    // Forgetting the index when the tour is not shown lets the same stop take the focus again when
    // it returns.
    if (!tour.shown())
        m_focusedIndex = -1;
    // The width is fixed by rescale(), so what changes here is the height, which follows the
    // length of the wrapped texts.
    adjustSize();
    update();
}

void TourCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0, 0, 0, 0);
    p.fillPath(continuousRoundedRect(r, 8 * s), Theme::raisedCard.in(this));
    // The line is drawn within the edge, so its full 1.5 points fit inside the widget's rectangle.
    strokeInside(p, r, 8 * s, 1.5 * s, Theme::ink.in(this));
}

} // namespace vellory
