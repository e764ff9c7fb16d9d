#include "ui/tidy/song_rename_card.h"
#include "ui/tidy/tidy_close_button.h"

#include "songs/song_renames.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Response 0.36 s, damping fraction 0.86, starting at rest: settled within 0.1 % by 0.5 s.
constexpr double kRenameSpringResponse = 0.36;
constexpr double kRenameSpringDamping = 0.86;
constexpr int kRenameSpringMs = 500;

qreal renameCardSpringCurve(qreal progress)
{
    return progress >= 1 ? 1.0 : SongRenameCard::springProgress(progress * kRenameSpringMs / 1000.0);
}

// Draws the card shifted right by `offset` at `opacity`, as one picture, while it comes or goes.
class RenameCardEntryEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;
    double offset = 0;
    double opacity = 1;

protected:
    QRectF boundingRectFor(const QRectF &rect) const override { return rect.translated(std::max(0.0, offset), 0); }
    void draw(QPainter *painter) override
    {
        QPoint at;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp(opacity, 0.0, 1.0));
        painter->drawPixmap(QPointF(at) + QPointF(offset, 0), picture);
        painter->restore();
    }
};

} // namespace

double SongRenameCard::springProgress(double seconds)
{
    if (seconds <= 0)
        return 0;
    const double w0 = 2 * M_PI / kRenameSpringResponse;
    const double zeta = kRenameSpringDamping;
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double left = std::exp(-zeta * w0 * seconds) * (std::cos(wd * seconds) + zeta * w0 / wd * std::sin(wd * seconds));
    return 1 - left;
}

SongRenameCard::SongRenameCard(SongRenames &renames, std::function<QString(const QUuid &)> songName,
                               std::function<void(const QUuid &, const QString &)> update, QWidget *parent)
    : QWidget(parent), m_renames(renames), m_songName(std::move(songName))
{
    const double s = interfaceScale();
    setMaximumWidth(int(340 * s));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(14 * s), int(12 * s), int(14 * s), int(12 * s));
    column->setSpacing(int(10 * s));
    m_question = new QLabel(this);
    m_question->setFont(appFont(Face::instrumentSansBold, 15 * s));
    m_question->setWordWrap(true);
    column->addWidget(m_question);
    auto *row = new QHBoxLayout;
    row->setSpacing(int(10 * s));
    row->addStretch(1);
    m_notNow = new BrandButton(QStringLiteral("Not now"), BrandButton::Style::secondary, true, this);
    m_notNow->setToolTip(QStringLiteral("Leave the memo names as they are"));
    m_update = new BrandButton(QStringLiteral("Update"), BrandButton::Style::primary, true, this);
    m_update->setToolTip(QStringLiteral("Swap the old song name for the new one in each memo's name"));
    row->addWidget(m_notNow);
    row->addWidget(m_update);
    column->addLayout(row);

    filmMark(this, "songrename:card");
    filmMark(m_question, "songrename:question");
    filmMark(m_notNow, "songrename:notnow");
    filmMark(m_update, "songrename:update");
    connect(m_notNow, &QAbstractButton::clicked, this, [this] { m_renames.setAsking(std::nullopt); });
    connect(m_update, &QAbstractButton::clicked, this, [this, update = std::move(update)] {
        const auto ask = m_renames.asking();
        m_renames.setAsking(std::nullopt);
        if (ask && update)
            update(ask->songID, ask->oldName);
    });
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // Going away runs the same motion backwards: back out past the trailing edge, clearing.
        showEntry(m_leaving ? 1 - v.toDouble() : v.toDouble());
    });
    connect(&m_motion, &QAbstractAnimation::finished, this, [this] {
        if (m_leaving)
            hideNow();
    });
    connect(&m_renames, &SongRenames::askingChanged, this, [this] { refresh(m_onSongs); });
    refresh(true);
}

void SongRenameCard::showEntry(double progress)
{
    if (progress >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = dynamic_cast<RenameCardEntryEffect *>(graphicsEffect());
    if (!effect) {
        effect = new RenameCardEntryEffect(this);
        setGraphicsEffect(effect);
    }
    effect->opacity = std::clamp(progress, 0.0, 1.0);
    // From just past the trailing edge: the card's own width plus its corner gap.
    effect->offset = m_slides ? (1 - progress) * (width() + 16 * interfaceScale()) : 0;
    effect->update();
}

double SongRenameCard::opacity() const
{
    const auto *effect = dynamic_cast<const RenameCardEntryEffect *>(graphicsEffect());
    return effect ? std::clamp(effect->opacity, 0.0, 1.0) : 1.0;
}

double SongRenameCard::slideOffset() const
{
    const auto *effect = dynamic_cast<const RenameCardEntryEffect *>(graphicsEffect());
    return effect ? effect->offset : 0.0;
}

void SongRenameCard::seekMotion(int ms)
{
    if (m_motion.state() == QAbstractAnimation::Running)
        m_motion.setCurrentTime(std::clamp(ms, 0, m_motion.duration()));
}

void SongRenameCard::finishMotion() { seekMotion(m_motion.duration()); }

QString SongRenameCard::question(int count, const QString &name)
{
    return QStringLiteral("Update ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo name to ") : QStringLiteral(" memo names to ")) + name +
           QStringLiteral("?");
}

QString SongRenameCard::applyLine(int count)
{
    return QStringLiteral("Apply to ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" memo") : QStringLiteral(" memos"));
}

QString SongRenameCard::text() const { return m_question->text(); }

void SongRenameCard::refresh(bool onSongsScreen)
{
    const bool wasOnSongs = m_onSongs;
    m_onSongs = onSongsScreen;
    const auto &ask = m_renames.asking();
    const bool shown = ask && onSongsScreen && m_songName && m_songName(ask->songID) == ask->newName;
    if (!shown) {
        // The offer itself went while in view: it leaves as it came. Leaving the page, or a
        // card never seen, just hides.
        const bool inView = isVisible() && window()->isVisible() && wasOnSongs && onSongsScreen;
        if (m_shownID && inView && !m_leaving)
            startMotion(true);
        else if (!m_leaving || !inView)
            hideNow();
        m_shownID.reset();
        return;
    }
    m_question->setText(question(ask->count, ask->newName));
    if (m_leaving || m_shownID != ask->id) {
        m_shownID = ask->id;
        m_motion.stop();
        m_leaving = false;
        setVisible(true);
        adjustSize();
        if (window()->isVisible())
            startMotion(false);
        else
            showEntry(1);
        return;
    }
    setVisible(true);
    adjustSize();
}

void SongRenameCard::startMotion(bool leaving)
{
    m_motion.stop();
    m_leaving = leaving;
    m_slides = !reduceMotion();
    if (m_slides) {
        m_motion.setDuration(kRenameSpringMs);
        QEasingCurve spring;
        spring.setCustomType(renameCardSpringCurve);
        m_motion.setEasingCurve(spring);
    } else {
        m_motion.setDuration(120);
        m_motion.setEasingCurve(easeOut());
    }
    showEntry(leaving ? 1 : 0);
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.start();
}

void SongRenameCard::hideNow()
{
    m_motion.stop();
    const bool wasLeaving = m_leaving;
    m_leaving = false;
    showEntry(1);
    setVisible(false);
    if (wasLeaving)
        emit gone();
}

void SongRenameCard::paintEvent(QPaintEvent *)
{ paintTidyCornerCard(*this); }

} // namespace vellory
