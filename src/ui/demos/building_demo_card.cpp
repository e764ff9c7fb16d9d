/*
 * Shows a line of words, a progress bar and a Cancel button whose click is passed on as
 * cancelled(). setProgress() keeps the true value for the accessible name and eases a second,
 * shown value towards it. Each step of that easing repaints the bar, which asks the card for its
 * filled width, so the bar holds no progress of its own.
 */
#include "ui/demos/building_demo_card.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

constexpr int kBarEaseMs = 250;

class BuildProgressBar : public QWidget
{
public:
    explicit BuildProgressBar(const BuildingDemoCard *card, QWidget *parent) : QWidget(parent), m_card(card)
    {
        const double s = interfaceScale();
        // Rounded up so that a fractional size is not cut: at scale 1.25 the bar is 7.5 high and
        // the widget 8.
        setFixedSize(int(std::ceil(220 * s)), int(std::ceil(6 * s)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor track = Theme::ink.in(this);
        track.setAlphaF(0.12f);
        const QRectF all(0, 0, 220 * s, 6 * s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(track);
        painter.drawRoundedRect(all, 3 * s, 3 * s);
        painter.setBrush(Tint::shared().accentColour().in(this));
        painter.drawRoundedRect(QRectF(0, 0, m_card->filledWidth(), 6 * s), 3 * s, 3 * s);
    }

private:
    // The card is also the bar's parent, so the pointer stays good for the bar's whole life.
    const BuildingDemoCard *m_card;
};

} // namespace

BuildingDemoCard::BuildingDemoCard(QWidget *parent) : QWidget(parent)
{
    const double s = interfaceScale();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(14 * s), int(14 * s), int(14 * s), int(14 * s));
    row->setSpacing(int(14 * s));
    auto *column = new QVBoxLayout;
    column->setSpacing(int(8 * s));
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("words"));
    label->setFont(appFont(Face::instrumentSansSemiBold, 14 * s));
    column->addWidget(label);
    m_bar = new BuildProgressBar(this, this);
    column->addWidget(m_bar);
    row->addLayout(column);
    m_cancel = new BrandButton(QStringLiteral("Cancel"), BrandButton::Style::secondary, true, this);
    m_cancel->setToolTip(QStringLiteral("Stop building"));
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QAbstractButton::clicked, this, &BuildingDemoCard::cancelled);
    m_ease.setDuration(kBarEaseMs);
    m_ease.setEasingCurve(easeOut());
    connect(&m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shownProgress = value.toDouble();
        m_bar->update();
    });
    // Sets the first words and accessible name. It has to follow the making of the label, which
    // setFinding() looks up by its object name.
    setFinding(false);
}

void BuildingDemoCard::setFinding(bool finding)
{
    m_words = finding ? QStringLiteral("Finding your best takes…") : QStringLiteral("Building your demo…");
    if (auto *label = findChild<QLabel *>(QStringLiteral("words")))
        label->setText(m_words);
    updateAccessibleName();
}

void BuildingDemoCard::setProgress(double progress)
{
    // 1.4 becomes 1, while NaN and infinity become 0. A NaN let through would never equal
    // m_progress and would spoil the bar's width.
    const double next = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // A repeated value leaves a running ease alone instead of starting its time again.
    if (next == m_progress)
        return;
    m_progress = next;
    updateAccessibleName();
    m_ease.stop();
    if (reduceMotion()) {
        m_shownProgress = m_progress;
        m_bar->update();
        return;
    }
    // From where the bar stands now, so a change during a change carries on smoothly.
    m_ease.setStartValue(m_shownProgress);
    m_ease.setEndValue(m_progress);
    m_ease.start();
}

double BuildingDemoCard::filledWidth() const
{
    const double s = interfaceScale();
    // Never narrower than the bar is high, so the round ends keep their shape. At scale 1,
    // progress 0 gives 6, 0.02 also gives 6 and 0.5 gives 110.
    return std::max(6 * s, 220 * s * m_shownProgress);
}

void BuildingDemoCard::updateAccessibleName()
{
    // Reads the true progress, not the eased one, and cuts off the fraction: 0.999 is still 99
    // percent.
    setAccessibleName(m_words + u' ' + QString::number(int(m_progress * 100)) + QStringLiteral(" percent"));
}

void BuildingDemoCard::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::card.in(this));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
