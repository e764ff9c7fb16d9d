/*
 * Builds the page around the card carousel: a heading, a row of chips for choosing a year when
 * there are at least two, and the cards on a plain ground. A click on a chip marks it, then sends
 * the year to the page, which passes it to the carousel, where the numbers are remade. The sheet
 * is the same page with an ending that only clears a flag in the navigation model. The start year
 * is read once, while a page is constructed, so it has to be set before that.
 */
#include "ui/wrapped/wrapped_page.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/app_model_wrapped.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/wrapped/wrapped_cards.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vellory {

namespace {

const DynamicColour kWrappedPageInk = dynamicColour(0x0E1430, 0xF5EEDD);
// The same two values as the page ink in swapped order, so the text of a chosen chip stands out
// from its accent ground as plain ink does from the track.
const DynamicColour kWrappedReverseInk = dynamicColour(0xF5EEDD, 0x0E1430);
const DynamicColour kWrappedTrack = dynamicColour(0xF5EEDD, 0x151F49);
const DynamicColour kWrappedSheet = dynamicColour(0xF5EEDD, 0x1B265B);

class WrappedYearChip : public PlainWholeButton
{
public:
    WrappedYearChip(const QString &text, QString tip, QWidget *parent) : PlainWholeButton(parent), m_text(text)
    {
        setText(text);
        setAccessibleName(text);
        setToolTip(tip);
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, 7);
        const QFont font = appFont(Face::instrumentSansSemiBold, 12);
        m_font = font;
        const QFontMetricsF metrics(font);
        // The width is rounded up before 11 is added on each side, and the height before 4 above
        // and below, so the text isn't clipped: an advance of 30.2 gives a chip 53 wide.
        setFixedSize(int(std::ceil(tabularAdvance(metrics, text))) + 22, int(std::ceil(metrics.height())) + 8);
    }
    // Changes the look and what assistive tools are told together. It sends no signal.
    void setSelected(bool selected)
    {
        m_selected = selected;
        setAccessibleSelected(this, selected);
        update();
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r(rect());
            if (m_selected)
                p.fillPath(continuousRoundedRect(r, 7), Tint::shared().accentColour().in(this));
            // The year's digits are of equal width, so the chips of the years are of one size.
            const QFontMetricsF metrics(m_font);
            p.setFont(m_font);
            p.setPen(m_selected ? kWrappedReverseInk.in(this) : kWrappedPageInk.in(this));
            // The text is placed by its baseline, hence the ascent. With a line height of 15 and
            // an ascent of 12, the chip is 23 high, its centre is 11.5 and the baseline falls at
            // 16.
            drawTabular(p,
                            QPointF(r.center().x() - tabularAdvance(metrics, m_text) / 2,
                                    r.center().y() - metrics.height() / 2 + metrics.ascent()),
                            m_text);
        }
        // The block above has closed its painter by now, as the base class may open one of its own
        // on the same widget.
        PlainWholeButton::paintEvent(event);
    }

private:
    QString m_text;
    QFont m_font;
    bool m_selected = false;
};

// The chips' track: a rounded, ink-ringed ground.
class WrappedChipTrack : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawing 2 in from the edge keeps the rounded track and its ring clear of the widget's
        // bounds.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.fillPath(continuousRoundedRect(r, 10), kWrappedTrack.in(this));
        strokeInside(p, r, 10, 1.5, kWrappedPageInk.in(this));
    }
};

} // namespace

std::optional<int> &wrappedStartYear()
{
    static std::optional<int> year;
    return year;
}

// "All time" comes first, then the newest year: 2023, 2025, 2024 gives "All time", "2025", "2024",
// "2023". The switch counts on this order when it matches chips to years.
QStringList wrappedYearLabels(const QList<int> &years)
{
    QList<int> sorted = years;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QStringList labels{QStringLiteral("All time")};
    for (int year : sorted)
        labels << QString::number(year);
    return labels;
}

WrappedYearSwitch::WrappedYearSwitch(const QList<int> &years, std::optional<int> year, QWidget *parent)
    : QWidget(parent), m_years(years), m_year(year)
{
    // Sorted the same way as the labels, so that chip i belongs to m_years[i - 1] and chip 0 to
    // all time. Another order here would put the wrong year behind a label.
    std::sort(m_years.begin(), m_years.end(), std::greater<>());
    setAccessibleName(QStringLiteral("Which years"));
    auto *track = new WrappedChipTrack;
    auto *chips = new QHBoxLayout(track);
    chips->setContentsMargins(5, 5, 5, 5);
    chips->setSpacing(2);
    const QStringList labels = wrappedYearLabels(m_years);
    for (int i = 0; i < int(labels.size()); ++i) {
        const std::optional<int> chipYear = i == 0 ? std::nullopt : std::optional<int>(m_years[i - 1]);
        auto *chip = new WrappedYearChip(labels[i],
                                         chipYear ? QStringLiteral("Just ") + labels[i] : QStringLiteral("Everything you've recorded"),
                                         track);
        // The chips are marked before the signal goes out, so a listener finds the switch already
        // on the new year.
        connect(chip, &QAbstractButton::clicked, this, [this, chipYear] {
            setYear(chipYear);
            emit yearChosen(chipYear);
        });
        chips->addWidget(chip);
        m_chips << chip;
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // From eight years on, nine chips with "All time", the row sits in a scroll area at most 500
    // wide, without visible bars.
    if (m_years.size() >= 8) {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(false);
        scroll->setWidget(track);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        // The scroll area doesn't resize its content, so the track has to take its full size from
        // the finished layout before its width is read. A track of 620 shows 500 at a time; one of
        // 460 shows whole.
        track->adjustSize();
        scroll->setFixedSize(std::min(500, track->width()), track->height());
        layout->addWidget(scroll);
    } else {
        layout->addWidget(track);
    }
    setYear(year);
}

// Marks the chip without emitting yearChosen, so setting the year from code doesn't come back as a
// choice. A year that isn't in the list leaves no chip marked.
void WrappedYearSwitch::setYear(std::optional<int> year)
{
    m_year = year;
    for (int i = 0; i < int(m_chips.size()); ++i) {
        const bool selected = i == 0 ? !year : year && *year == m_years[i - 1];
        static_cast<WrappedYearChip *>(m_chips[i])->setSelected(selected);
    }
}

WrappedPage::WrappedPage(AppModel &model, const QString &doneTitle, std::function<void()> done, QWidget *parent)
    : QWidget(parent), m_model(model), m_year(wrappedStartYear())
{
    setObjectName(QStringLiteral("WrappedPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 22);
    column->setSpacing(14);
    // 560 points wide, or wider when a larger interface scale makes the actions need it.
    column->addItem(new QSpacerItem(560 - 2 * 28, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto *heading = new PixelHeading(QStringLiteral("Your songwriting, wrapped."), 26, this);
    heading->setColour(accentInk());
    heading->setAccessibleName(heading->text());
    markAsHeading(heading);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    const QList<int> years = wrappedYears(model);
    // With fewer than two years there is no real choice, so no switch is made, and the connection
    // further down is left out too.
    if (years.size() >= 2) {
        m_switch = new WrappedYearSwitch(years, m_year, this);
        column->addWidget(m_switch, 0, Qt::AlignHCenter);
    }
    // The callback is moved into the carousel, so `done` must not be used after this line. At 0.7
    // the card is 252 × 448.
    m_cards = new WrappedCards(model, 0.7, std::move(done), doneTitle, m_year, this);
    column->addWidget(m_cards);
    // Connected only once the carousel exists, because the handler calls it.
    if (m_switch)
        connect(m_switch, &WrappedYearSwitch::yearChosen, this, [this](std::optional<int> year) {
            m_year = year;
            m_cards->setYear(year);
        });
}

void WrappedPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kWrappedSheet.in(this));
}

// The callback keeps a pointer to the model, which must outlive the sheet. It doesn't close the
// widget itself; it only tells the navigation model that the review is no longer showing.
WrappedSheet::WrappedSheet(AppModel &model, QWidget *parent)
    : WrappedPage(model, QStringLiteral("Done"), [m = &model] { m->navigation().setShowingWrapped(false); }, parent)
{
    // Replaces the name that the page's constructor has just set, so the sheet can be told from a
    // plain page.
    setObjectName(QStringLiteral("WrappedSheetView"));
}

} // namespace vellory
