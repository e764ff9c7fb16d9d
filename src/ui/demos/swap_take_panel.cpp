/*
 * Builds a fixed list of alternative takes for one block and reports the user's choice through
 * signals, without changing the demo itself. The constructor filters the takes once through
 * `listed`, keeps the result in `m_shown` and lays out one row for each. A row's play button emits
 * `heard`, and its "Use" button emits `used` and then `closed`. The close button and Escape emit
 * `closed` too. The panel neither hides nor deletes itself here, so the host must act on that
 * signal.
 */
#include "ui/demos/swap_take_panel.h"

#include "ui/design/controls/tabular_text.h"
#include "ui/demos/demo_card.h"

#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/goodbits/good_bits_section.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

QList<DemoTake> SwapTakePanel::listed(const QList<DemoTake> &takes, const QString &blockMemoID)
{
    QList<DemoTake> out;
    // The limit counts only takes that pass the memo test: with ten takes, one of them from the
    // block's own memo, nine qualify and the first eight are kept. As the order is unchanged, a
    // best-first list loses its weakest takes.
    for (const DemoTake &take : takes)
        if (take.memoID != blockMemoID && out.size() < kMostTakes)
            out.append(take);
    return out;
}

// `titles` is read only while the rows are built and is not kept, so a later change of title or
// takes needs a new panel.
SwapTakePanel::SwapTakePanel(const DemoBlock &block, const QList<DemoTake> &takes,
                             const QHash<QString, QString> &titles, QWidget *parent)
    : QWidget(parent), m_shown(listed(takes, block.memoID))
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("demo:swap"));
    // Reads the object name, so the name has to be set before this call.
    filmMark(this, objectName());
    setMaximumWidth(int(520 * s));
    // A plain QWidget takes no keyboard focus by default; with this policy a click or Tab can
    // bring Escape to `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(14 * s), int(14 * s), int(17 * s), int(17 * s));
    column->setSpacing(int(10 * s));

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Swap take: ") + block.part, this);
    title->setFont(appFont(Face::instrumentSansBold, 15 * s));
    header->addWidget(title);
    header->addStretch(1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(int(24 * s), int(24 * s));
    connect(close, &QToolButton::clicked, this, &SwapTakePanel::closed);
    header->addWidget(close);
    column->addLayout(header);

    if (m_shown.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No other takes of the ") + block.part.toLower() +
                                    QStringLiteral(" in this song."),
                                this);
        none->setFont(appFont(Face::instrumentSansRegular, 13 * s));
        none->setObjectName(QStringLiteral("none"));
        keepColour(none, QPalette::WindowText, Theme::ink, 0.75f);
        column->addWidget(none);
    }
    // The lambdas below copy `take`, because the loop's reference is gone by the time a button is
    // pressed. A memo without an entry in `titles` gets an empty title.
    for (const DemoTake &take : m_shown) {
        auto *row = new QHBoxLayout;
        row->setSpacing(int(10 * s));
        // The row only starts a take: its button always shows play.
        auto *hear = new PlayButton(false, titles.value(take.memoID), 26 * s, [this, take] { Q_EMIT heard(take); }, this);
        hear->setObjectName(QStringLiteral("hear"));
        row->addWidget(hear);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(int(1 * s));
        auto *name = new QLabel(titles.value(take.memoID), this);
        name->setFont(appFont(Face::instrumentSansSemiBold, 13 * s));
        texts->addWidget(name);
        auto *range = new TabularText(GoodBitsSection::clockText(take.lower) + QStringLiteral(" to ") +
                                          GoodBitsSection::clockText(take.upper) +
                                          (take.pick ? QStringLiteral(" · best take") : QString()),
                                      appFont(Face::instrumentSansSemiBold, 11 * s), [](const QWidget *w) {
                                          // The colour is worked out from the widget passed in,
                                          // not fixed when the row is built.
                                          QColor ink = Theme::ink.in(w);
                                          ink.setAlphaF(0.7f);
                                          return ink;
                                      }, Qt::AlignLeft, this);
        range->setObjectName(QStringLiteral("range"));
        texts->addWidget(range);
        row->addLayout(texts);
        row->addStretch(1);
        row->addSpacing(int(10 * s));
        auto *use = new BrandButton(QStringLiteral("Use"), BrandButton::Style::secondary, true, this);
        // `used` goes out first, so a host that drops the panel on `closed` has already received
        // the take.
        connect(use, &QAbstractButton::clicked, this, [this, take] {
            Q_EMIT used(take);
            Q_EMIT closed();
        });
        row->addWidget(use);
        column->addLayout(row);
    }
}

// Returning without calling the base class leaves Escape accepted, so it does not travel on to the
// parent widget. Other keys go to the base class, which lets the parent have those it does not
// use.
void SwapTakePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SwapTakePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDemoPaper(painter, this);
}

} // namespace vellory
