/*
 * Lays out a page with a heading block on top and, below it, either a memo list handed in from
 * outside or an empty filler. Both setters end in refresh, which brings the count, the button and
 * the visible lower half into line. The page removes no memos itself: the button sends out their
 * ids, and the page changes when setMemos is called again.
 */
#include "ui/goodbits/junk_view.h"
#include "ui/goodbits/painted_text.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/page_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/page_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

QString JunkView::explanation() { return QStringLiteral("Usually pocket recordings, silence or you talking to yourself."); }
QString JunkView::removeAllText(int count) { return QStringLiteral("Remove all ") + QString::number(count); }

JunkView::JunkView(QWidget *parent) : QWidget(parent)
{
    const double s = interfaceScale();
    m_page = new QVBoxLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);
    m_page->setSpacing(0);

    auto *header = new QWidget(this);
    m_header = header;
    auto *column = new QVBoxLayout(header);
    m_headerColumn = column;
    column->setContentsMargins(int(std::round(28 * s)), int(std::round(12 * s)), int(std::round(28 * s)), int(std::round(12 * s)));
    column->setSpacing(int(std::round(6 * s)));
    m_heading = new PageHeading(QStringLiteral("Probably nothing"), 0, QStringLiteral("memo"), QStringLiteral("memos"), header);
    column->addWidget(m_heading);

    auto *row = new QHBoxLayout;
    auto *line = new PaintedText(explanation(), appFont(Face::instrumentSansRegular, 14 * s),
                                 [](const QWidget *w) { return inkColour(0.75).in(w); }, header);
    row->addWidget(line, 0, Qt::AlignBaseline);
    row->addStretch(1);
    // The zero is a placeholder; refresh at the end of the constructor hides the button until
    // there are memos.
    m_removeAll = new BrandButton(removeAllText(0), BrandButton::Style::secondary, false, header);
    m_removeAll->setToolTip(QStringLiteral("Take them all out of Vellory. Your originals stay in Voice Memos."));
    connect(m_removeAll, &QAbstractButton::clicked, this, [this] {
        // The ids are collected at the click, so they match the memos set last and not those known
        // when the button was made.
        QStringList ids;
        for (const Memo &m : m_memos)
            ids.append(m.id);
        Q_EMIT removeAll(ids);
    });
    row->addWidget(m_removeAll, 0, Qt::AlignBaseline);
    column->addLayout(row);
    m_page->addWidget(header);

    m_space = new QWidget(this);
    m_space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_page->addWidget(m_space, 1);
    refresh();
}

void JunkView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In a wide window the list centres its column: the heading keeps to the same edges.
    const double s = interfaceScale();
    const int side = int(std::round(pageSideMargin(width(), s)));
    const QMargins now = m_headerColumn->contentsMargins();
    // Margins are set only when the side really changes, which spares a new layout pass on each
    // resize. Top and bottom keep their values from the constructor.
    if (now.left() != side)
        m_headerColumn->setContentsMargins(side, now.top(), side, now.bottom());
}

// The button itself exists all along and is merely hidden when the page is empty; callers have to
// check for null.
BrandButton *JunkView::removeAllButton() const { return m_memos.isEmpty() ? nullptr : m_removeAll; }

void JunkView::setMemos(const QList<Memo> &memos)
{
    m_memos = memos;
    refresh();
}

void JunkView::setMemoList(QWidget *list)
{
    if (m_list == list)
        return;
    if (m_list)
        m_page->removeWidget(m_list);
    m_list = list;
    if (m_list) {
        // A change of parent hides a widget, and the refresh below shows it again if there are
        // memos. As a child, the list is deleted with this page unless it has moved to another
        // parent by then.
        m_list->setParent(this);
        // Index 1 is between the header at 0 and the filler.
        m_page->insertWidget(1, m_list, 1);
    }
    refresh();
}

void JunkView::refresh()
{
    const int n = count();
    m_heading->setCount(n);
    m_removeAll->setText(removeAllText(n));
    m_removeAll->setVisible(n > 0);
    // The list and the filler both stretch, so just one of them may show. If both were visible
    // they would split the height; if neither, nothing would hold the header at the top.
    const bool listed = n > 0 && m_list;
    if (m_list)
        m_list->setVisible(listed);
    m_space->setVisible(!listed);
}

} // namespace vellory
