/*
 * Builds a page with a heading, a button to accept everything and a scrolling list with one card
 * per automatically placed memo. setRows() is the one way to change the list: it throws the old
 * cards away and makes new ones from the rows given. A click changes nothing here; the buttons
 * send looksGood(), or putBack() with the memo's id, and leave the work to whoever listens. m_rows
 * and m_rowWidgets are filled together and keep the same order.
 */
#include "ui/newmemos/auto_sorted_view.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/painted_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Rounded to the nearest pixel, not cut off: 14 points at a scale of 1.25 are 17.5 and give 18.
int pts(double points) { return int(std::lround(points * interfaceScale())); }

// A row card: cream with a navy border in light, turned round in dark.
class RowCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        static const DynamicColour fill = dynamicColour(0xF5EEDD, 0x0E1430);
        static const DynamicColour border = dynamicColour(0x0E1430, 0xF5EEDD);
        const double s = interfaceScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(rect()), 8 * s), fill.in(this));
        strokeInside(p, QRectF(rect()), 8 * s, 1.5 * s, border.in(this));
    }
};

// One line of text cut with an ellipsis when the row is too narrow.
class OneLine : public QLabel
{
public:
    OneLine(const QString &text, const QFont &font, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setFont(font);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed); // shrinks, never grows
        setMinimumWidth(0);
        setText(text);
    }
    // A minimum width of zero lets the layout squeeze the label below its text; a plain QLabel
    // would hold the row open at the text's full width.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Cut from m_full every time, so one shortening is never built on another.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
        QLabel::resizeEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Theme::ink.in(this));
        setPalette(pal);
        QLabel::paintEvent(event);
    }

private:
    QString m_full;
};

} // namespace

AutoSortedView::AutoSortedView(QWidget *parent) : QWidget(parent)
{
    auto *page = new QVBoxLayout(this);
    const int side = int(std::lround(pageSideMargin()));
    // No bottom margin here: the list runs down to the page's edge, and the content's own bottom
    // margin of 24 gives the last card room once scrolled.
    page->setContentsMargins(side, pts(22), side, 0);
    page->setSpacing(pts(14));

    auto *header = new QHBoxLayout;
    auto *title = new PaintedText(QStringLiteral("Sorted while you were away"),
                                  appFont(Face::instrumentSansBold, 30 * interfaceScale()),
                                  [](const QWidget *w) { return Theme::ink.in(w); }, this);
    markAsHeading(title);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_looksGood = new BrandButton(QStringLiteral("Looks good"), BrandButton::Style::primary, true, this);
    m_looksGood->setToolTip(QStringLiteral("Keep them all and clear this list"));
    connect(m_looksGood, &QAbstractButton::clicked, this, &AutoSortedView::looksGood);
    header->addWidget(m_looksGood, 0, Qt::AlignVCenter);
    page->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, pts(4), pts(24));
    m_list->setSpacing(pts(8));
    // The stretch stays the last item and pushes the cards to the top; setRows() counts on it.
    m_list->addStretch(1);
    // Set only now, as QScrollArea needs the content's layout to be in place first.
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
}

void AutoSortedView::setRows(const QList<Row> &rows)
{
    m_rows = rows;
    // Deleting a widget also takes it out of its layout, so the stretch alone remains. The list is
    // cleared next, as its pointers are dead.
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    const double s = interfaceScale();
    QWidget *content = m_list->parentWidget();
    for (const Row &row : rows) {
        auto *card = new RowCard(content);
        card->setFixedHeight(pts(52));
        card->setAccessibleName(row.title + QStringLiteral(" \u2192 ") + row.songName);
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(pts(14), 0, pts(14), 0);
        line->setSpacing(pts(10));
        // Both names share a narrow row, each cut to one line.
        line->addWidget(new OneLine(row.title, appFont(Face::instrumentSansSemiBold, 14 * s), card), 0, Qt::AlignVCenter);
        line->addWidget(new PaintedText(QStringLiteral("\u2192"), appFont(Face::instrumentSansSemiBold, 14 * s),
                                        [](const QWidget *w) { return Tint::shared().accentColour().in(w); }, card),
                        0, Qt::AlignVCenter);
        line->addWidget(new OneLine(row.songName, appFont(Face::instrumentSansRegular, 14 * s), card), 0,
                        Qt::AlignVCenter);
        line->addStretch(1);
        auto *undo = new BrandButton(QStringLiteral("Undo"), BrandButton::Style::secondary, true, card);
        // undoButtons() finds the button by this name.
        undo->setObjectName(QStringLiteral("undo"));
        undo->setToolTip(QStringLiteral("Put it back in Loose ideas"));
        // A copy for the lambda, since `row` refers into the caller's list and a click comes
        // later.
        const QString memoID = row.memoID;
        connect(undo, &QAbstractButton::clicked, this, [this, memoID] { Q_EMIT putBack(memoID); });
        line->addWidget(undo, 0, Qt::AlignVCenter);
        // Before the trailing stretch: with no cards count() is 1 and the first card goes to 0,
        // the next one to 1, so the cards keep the order of the rows.
        m_list->insertWidget(m_list->count() - 1, card);
        m_rowWidgets.append(card);
    }
}

QList<BrandButton *> AutoSortedView::undoButtons() const
{
    QList<BrandButton *> buttons;
    for (QWidget *row : m_rowWidgets)
        buttons.append(row->findChild<BrandButton *>(QStringLiteral("undo")));
    return buttons;
}

} // namespace vellory
