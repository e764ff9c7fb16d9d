/*
 * Decides when to offer a tidy of messy memo names, and lays out and paints the strip that does
 * so. refresh() reads the source, the clock and a saved time, then sets the count, the words and
 * the visibility together. The buttons either open the tidy view through the source or save a new
 * time and refresh. Nothing here listens to the source, so a change there shows only at the next
 * refresh().
 */
#include "ui/tidy/messy_names_banner.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tidy/tidy_close_button.h"
#include "ui/tidy/tidy_view_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vellory {

namespace {

const QString kHiddenKey = QStringLiteral("messyBannerHiddenUntil");

double nowSeconds() { return double(Clock::shared().now().toMSecsSinceEpoch()) / 1000.0; }

} // namespace

MessyNamesBanner::MessyNamesBanner(TidyViewSource &source, QWidget *parent) : QWidget(parent), m_source(source)
{
    auto *row = new QHBoxLayout(this);
    m_row = row;
    row->addStretch(1);
    m_label = new QLabel(this);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    m_tidy = new BrandButton(QStringLiteral("Tidy them"), BrandButton::Style::primary, true, this);
    m_tidy->setToolTip(QStringLiteral("Pick a style and rename them"));
    row->addWidget(m_tidy, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Laid over the strip rather than in its row, so the words and the button stay centred.
    m_close = new TidyCloseButton({24, 3.5, 2, 6}, this);
    connect(m_tidy, &QAbstractButton::clicked, this, [this] { m_source.setShowingTidy(true); });
    connect(m_close, &QAbstractButton::clicked, this, &MessyNamesBanner::closeForAWhile);
    // The strip is made once and stays: its line and room follow the scale, as its button does.
    rescale();
    // Follows later scale changes; the call above covers the scale at construction.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &MessyNamesBanner::rescale);
    refresh();
}

void MessyNamesBanner::rescale()
{
    const double s = interfaceScale();
    m_row->setContentsMargins(0, int(6 * s), 0, int(6 * s));
    m_row->setSpacing(int(14 * s));
    m_label->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
    // The button takes its new size first, because placeClose() works from its width and height.
    m_close->rescale();
    placeClose();
}

// Defined here because the header only declares TidyCloseButton, and turning it into its base
// needs the full type.
PlainWholeButton *MessyNamesBanner::closeButton() const { return m_close; }

QString MessyNamesBanner::text() const { return QString::number(m_count) + QStringLiteral(" memos have messy names."); }

void MessyNamesBanner::refresh()
{
    const bool finished = m_source.firstListenFinished();
    const bool listening = m_source.listening();
    // The count is 0 until the names are ready, which also keeps the strip hidden, as 0 is below
    // kAtLeast.
    m_count = finished && !listening && m_source.tidyNamesReady() ? m_source.messyCount() : 0;
    if (finished && !listening)
        m_source.prepareTidyNames(); // returns at once when the names are current
    m_label->setText(text());
    const bool shown = finished && !listening && m_count >= kAtLeast &&
                       nowSeconds() >= Defaults::shared().doubleValue(kHiddenKey);
    setVisible(shown);
}

void MessyNamesBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the close button, so each resize has to place it again.
    placeClose();
}

void MessyNamesBanner::placeClose()
{
    // At scale 1, a strip 800 by 40 with a button 24 by 24 puts it at x = 800 - 16 - 24 = 760 and
    // y = 8.
    m_close->move(width() - int(16 * interfaceScale()) - m_close->width(), (height() - m_close->height()) / 2);
}

void MessyNamesBanner::closeForAWhile()
{
    // Saves the moment the strip may return, not the moment it was closed: closed at 1,000,000 s,
    // it stays away until 2,209,600 s. The refresh that follows reads this value and hides the
    // strip.
    Defaults::shared().setValue(kHiddenKey, nowSeconds() + kHiddenSeconds);
    refresh();
}

void MessyNamesBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tint::shared().washColour().in(this));
}

} // namespace vellory
