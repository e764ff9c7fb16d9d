/*
 * Builds and paints the rounded paper card, then fills it in two ways. The constructor lays an
 * optional header over optional content. The week card adds its line afterwards through the card's
 * own layout, while the day card hands over a finished row. OnScreenWatch filters the week card's
 * events to report when it is shown.
 */
#include "ui/finish/finish_card.h"

#include "ui/design/controls/play_button.h"
#include "ui/design/controls/section_header.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/kept_font.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/tidy/tidy_close_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

FinishCard::FinishCard(const QString &title, std::function<void()> onClose, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    const double s = interfaceScale();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(12 * s), int(9 * s), int(12 * s), int(9 * s));
    column->setSpacing(int(4 * s));
    auto *header = new QHBoxLayout;
    if (!title.isEmpty())
        header->addWidget(new SectionHeader(title, this));
    header->addStretch();
    if (onClose) {
        m_close = new TidyCloseButton({20, 3.5, 2, 6}, this);
        m_close->setToolTip(QStringLiteral("Close"));
        m_close->setAccessibleName(QStringLiteral("Close ") + title);
        // The click handler owns the callback from here, so `onClose` must not be read again; the
        // header test below asks m_close instead.
        connect(m_close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
        header->addWidget(m_close);
    }
    // The header has no owner until addLayout() takes it, so an unused one has to be deleted by
    // hand.
    if (!title.isEmpty() || m_close)
        column->addLayout(header);
    else
        delete header;
    if (content) {
        content->setParent(this);
        column->addWidget(content);
    }
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void FinishCard::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Fill and outline share the 14-unit corner; change both together or the paper shows past the
    // line.
    p.fillPath(continuousRoundedRect(QRectF(rect()), 14 * s), Theme::paper.resolve(dark));
    paintOutlineCard(p, this, QRectF(rect()), 1.5 * s, 14 * s);
}

QLabel *finishCardLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    keepScaledFont(label, Face::instrumentSansMedium, 12);
    label->setWordWrap(true);
    return label;
}

namespace {

// Calls `shown` when the card comes on screen; a page drawn ahead off screen is not on screen.
class OnScreenWatch : public QObject
{
public:
    OnScreenWatch(QWidget *card, std::function<void()> shown) : QObject(card), m_shown(std::move(shown))
    {
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *card = static_cast<QWidget *>(watched);
        // Show also arrives when a hidden card is shown again, so `shown` can run many times. The
        // filter returns false so that the card still gets its event.
        if (event->type() == QEvent::Show && m_shown && card->isVisible() && !beingDrawnAhead(card))
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

FinishCard *makeThisWeekCard(const QString &line, std::function<void()> onClose, std::function<void()> shown, QWidget *parent)
{
    auto *card = new FinishCard(QStringLiteral("This week"), std::move(onClose), nullptr, parent);
    // The line needs the card as its parent, so the card is made without content first. The cast
    // relies on the constructor having set a QVBoxLayout.
    static_cast<QVBoxLayout *>(card->layout())->addWidget(finishCardLine(line, card));
    // The watch is a child of the card and goes with it. It is attached before the card is first
    // shown, so that first Show is not missed.
    new OnScreenWatch(card, std::move(shown));
    return card;
}

FinishCard *makeOnThisDayCard(const QString &line, const QString &memoTitle, bool playing, std::function<void()> play,
                              std::function<void()> onClose, QWidget *parent)
{
    // Made without a parent: the FinishCard constructor takes the row, and the button and line
    // with it.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(10 * interfaceScale()));
    auto *button = new PlayButton(playing, memoTitle, 32 * interfaceScale(), std::move(play), row);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addWidget(finishCardLine(line, row), 1, Qt::AlignVCenter);
    return new FinishCard(QStringLiteral("On this day"), std::move(onClose), row, parent);
}

} // namespace vellory
