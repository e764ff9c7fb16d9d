#include "ui/finish/finish_card.h"

#include "ui/design/controls/section_header.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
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
        connect(m_close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
        header->addWidget(m_close);
    }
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
    p.fillPath(continuousRoundedRect(QRectF(rect()), 14 * s), Theme::paper.resolve(dark));
    paintOutlineCard(p, this, QRectF(rect()), 1.5 * s, 14 * s);
}

CardPlayButton::CardPlayButton(double side, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_side(side * interfaceScale())
{
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void CardPlayButton::setPlaying(bool playing)
{
    m_playing = playing;
    update();
}

QSize CardPlayButton::sizeHint() const { return QSize(int(std::ceil(m_side)), int(std::ceil(m_side))); }

void CardPlayButton::paintEvent(QPaintEvent *)
{
    const bool dark = isDarkAppearance(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, m_side - 1.5, m_side - 1.5);
    p.setPen(QPen(Theme::ink.resolve(dark), 1.5));
    p.setBrush(Tint::shared().accentColour().resolve(dark));
    p.drawEllipse(box);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::paper.resolve(dark));
    const QPointF c = box.center();
    const double r = m_side * 0.2;
    if (m_playing) {
        p.drawRect(QRectF(c.x() - r * 0.8, c.y() - r, r * 0.55, 2 * r));
        p.drawRect(QRectF(c.x() + r * 0.25, c.y() - r, r * 0.55, 2 * r));
    } else {
        const QPointF tri[] = {{c.x() - r * 0.6, c.y() - r}, {c.x() + r, c.y()}, {c.x() - r * 0.6, c.y() + r}};
        p.drawPolygon(tri, 3);
    }
}

QLabel *finishCardLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(Face::instrumentSansMedium, 12));
    label->setWordWrap(true);
    return label;
}

FinishCard *makeThisWeekCard(const QString &line, std::function<void()> onClose, QWidget *parent)
{
    auto *card = new FinishCard(QStringLiteral("This week"), std::move(onClose), nullptr, parent);
    static_cast<QVBoxLayout *>(card->layout())->addWidget(finishCardLine(line, card));
    return card;
}

FinishCard *makeOnThisDayCard(const QString &line, const QString &memoTitle, bool playing, std::function<void()> play,
                              std::function<void()> onClose, QWidget *parent)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(10 * interfaceScale()));
    auto *button = new CardPlayButton(32, memoTitle, row);
    button->setPlaying(playing);
    QObject::connect(button, &QAbstractButton::clicked, row, [play = std::move(play)] {
        if (play)
            play();
    });
    layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addWidget(finishCardLine(line, row), 1, Qt::AlignVCenter);
    return new FinishCard(QStringLiteral("On this day"), std::move(onClose), row, parent);
}

} // namespace vellory
