#include "ui/songs/song_page_controls.h"

#include "model/app_model.h"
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
