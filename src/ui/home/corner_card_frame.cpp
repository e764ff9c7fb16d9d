/*
 * Lays out and paints a card with a hard shadow inside one widget that is larger than the card by
 * the shadow's depth. The margins set in the constructor keep the content off that strip, and
 * cardRect() gives the painting and the close button the same face to work from. Rows go in
 * through addContent() in the order they are to stand. The done card fills such a frame with a
 * heading, a line and a button that dismisses the card through the model.
 */
#include "ui/home/corner_card_frame.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/home_text.h"
#include "ui/tidy/tidy_close_button.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {
namespace {
int cornerScaled(double design) { return int(std::lround(design * interfaceScale())); }
constexpr double kCornerShadowDepth = 4;
} // namespace

int CornerCardFrame::cardWidth(double s) { return int(std::lround(344 * s)); }

CornerCardFrame::CornerCardFrame(const QString &closeHelp, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout)
{
    const double s = interfaceScale();
    auto *outer = new QVBoxLayout(this);
    // The card's inset, plus the shadow's room on the trailing and bottom edges.
    const int depth = cornerScaled(kCornerShadowDepth);
    // The right inset is wider than the left: the close button's side of 22 and its gap of 6 come
    // to 28, within the 30.
    outer->setContentsMargins(cornerScaled(16), cornerScaled(16), cornerScaled(30) + depth, cornerScaled(16) + depth);
    outer->setSpacing(0);
    m_column->setSpacing(cornerScaled(8));
    m_column->setContentsMargins(0, 0, 0, 0);
    // The column was made without a parent; adding it here hands it to the outer layout.
    outer->addLayout(m_column);
    // cardWidth() leaves the shadow out, so at scale 1 the widget is 344 + 4 = 348 wide.
    setFixedWidth(cardWidth(s) + depth);
    // The whole card is one group for screen readers.
    setAccessibleName(QStringLiteral("Corner card"));
    if (close) {
        m_close = new TidyCloseButton({.side = 22, .arm = 3.5, .stroke = 2, .ringRadius = 5}, this);
        m_close->setToolTip(closeHelp);
        connect(m_close, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
    }
}

void CornerCardFrame::addContent(QWidget *row, int spaceAbove)
{
    // `spaceAbove` is in pixels, already scaled, and comes on top of the column's own spacing: the
    // done card's 4 puts its button 12 below the line at scale 1.
    if (spaceAbove > 0)
        m_column->addSpacing(spaceAbove);
    // A row whose height follows its width (wrapped text) takes the card's whole width: aligned,
    // it would be laid at its hinted width and given the height of one line.
    if (row->hasHeightForWidth())
        m_column->addWidget(row);
    else
        m_column->addWidget(row, 0, Qt::AlignLeft);
}

QRectF CornerCardFrame::cardRect() const
{
    // Not rounded, unlike the margins: at scale 1.1 the depth is 4.4 here and 4 in the layout.
    const double depth = kCornerShadowDepth * interfaceScale();
    return QRectF(rect()).adjusted(0, 0, -depth, -depth);
}

// The close button is in no layout, so it is placed by hand on each resize. Raising it keeps it
// above rows added after it. At scale 1 a button 22 wide lands at x = 344 - 22 - 6 = 316.
void CornerCardFrame::resizeEvent(QResizeEvent *)
{
    if (m_close) {
        const QRectF card = cardRect();
        const int gap = cornerScaled(6);
        m_close->move(int(card.right()) - m_close->width() - gap, gap);
        m_close->raise();
    }
}

void CornerCardFrame::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // Shadow, fill, outline, in this order: the fill covers the part of the shadow that lies under
    // the face.
    paintHardShadow(painter, this, card, kCornerShadowDepth * s, 14 * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::panel.in(this));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

// A null close action means no "x", so the button is this card's own way to be dismissed.
DoneCard::DoneCard(AppModel &model, int count, QWidget *parent)
    : CornerCardFrame(QString(), nullptr, parent), m_count(count)
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("DoneCard"));
    m_heading = new PixelHeading(allInLine(count), 22 * s);
    m_heading->setColour(accentInk());
    // setColour() is given a finished colour, so a change of tint has to set it again.
    connect(&Tint::shared(), &Tint::tintChanged, m_heading,
            [this] { m_heading->setColour(accentInk()); });
    markAsHeading(m_heading);
    addContent(m_heading);
    addContent(new HomeText(QStringLiteral("See what I found."), appFont(Face::instrumentSansRegular, 14 * s),
                            [](const QWidget *w) { return Theme::ink.in(w); }));
    m_showMe = new BrandButton(QStringLiteral("Show me"), BrandButton::Style::primary);
    m_showMe->setToolTip(QStringLiteral("See what Vellory found in your memos"));
    // The handler touches the model and not the card, so it does not depend on the card outliving
    // the dismissal.
    connect(m_showMe, &QAbstractButton::clicked, &model, [&model] { model.cornerCards().dismissCornerCard(); });
    addContent(m_showMe, int(std::lround(4 * s)));
}

} // namespace vellory
