#include "ui/songs/song_page_controls.h"

#include "model/app_model.h"
#include "model/model_records.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/songs/gold_look.h"

#include <QPainter>
#include <cmath>

namespace vellory {

BackPill *makeBackToSongsButton(AppModel &model, BackPill::Colour colour, QWidget *parent)
{
    AppModel *m = &model;
    return new BackPill(QStringLiteral("Songs"), std::move(colour), QStringLiteral("Back to every song (Esc)"),
                        QStringLiteral("Back to Songs"), [m] { m->backFromSongPage(); }, parent);
}

SongInfoButton::SongInfoButton(AppModel &model, const QUuid &songID, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_songID(songID)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Song info"));
    filmMark(this, ("songinfo:" + songKey(songID)).toUtf8().constData());
    setUpPlainControl(this, {.help = QStringLiteral("Song info"), .ringRadius = 12, .action = [this] {
                                 const Detail mine = Detail::song(m_songID);
                                 m_model.setDetail(m_model.detail() == mine ? std::nullopt : std::optional(mine));
                             }});
}

QSize SongInfoButton::sizeHint() const
{
    const int side = int(std::ceil(24 * interfaceScale()));
    return QSize(side, side);
}

bool SongInfoButton::hitButton(const QPoint &pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    const double r = std::min(width(), height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void SongInfoButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool dark = isDarkAppearance(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = 24 * s;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::buttonFill.resolve(dark));
    p.drawEllipse(circle);
    const QColor ink = Theme::ink.resolve(dark);
    p.setPen(QPen(ink, 1.5 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
    // The "info" symbol: a dot over a short stem.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF c = circle.center();
    p.drawEllipse(QPointF(c.x(), c.y() - 3.6 * s), 1.3 * s, 1.3 * s);
    p.drawRoundedRect(QRectF(c.x() - 1.1 * s, c.y() - 1.2 * s, 2.2 * s, 6 * s), 1 * s, 1 * s);
}

FinishedTag::FinishedTag(QWidget *parent) : QWidget(parent)
{
    filmMark(this, "finished:tag");
    setAccessibleName(QStringLiteral("Finished"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QSize FinishedTag::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(std::ceil(72 * s)), int(std::ceil(20 * s)));
}

void FinishedTag::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tag(0, 0, 72 * s, 20 * s);
    p.fillPath(continuousRoundedRect(tag, tag.height() / 2), goldGradient(tag));
    QColor edge = goldInk();
    edge.setAlphaF(0.6f);
    strokeInside(p, tag, tag.height() / 2, 1 * s, edge);
    p.setFont(appFont(Face::instrumentSansBold, 11 * s));
    p.setPen(goldInk());
    p.drawText(tag, Qt::AlignCenter, QStringLiteral("Finished"));
}

} // namespace vellory
