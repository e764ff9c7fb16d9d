/*
 * Draws one song's row of round colour buttons and keeps it in step with the model. A click only
 * sends a colour, or no colour, to the page model; the swatches change when a model signal runs
 * follow(), which reads the pick back and marks the match. That mark sets a swatch's ring and
 * tooltip, and decides whether its next click picks or clears.
 */
#include "ui/songs/song_colour_picker.h"

#include "model/songspage/songs_page_model.h"
#include "songs/songs_model.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace vellory {

SongColourSwatch::SongColourSwatch(SongColour colour, QWidget *parent) : PlainWholeButton(parent), m_colour(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title(colour) + QStringLiteral(" song"));
    setUpPlainControl(this, {.help = QStringLiteral("Make this song ") + title(colour).toLower(), .ringRadius = 11});
}

void SongColourSwatch::setPicked(bool picked)
{
    m_picked = picked;
    setToolTip(picked ? QStringLiteral("Take the colour off") : QStringLiteral("Make this song ") + title(m_colour).toLower());
    setAccessibleSelected(this, picked);
    update();
}

QSize SongColourSwatch::sizeHint() const
{
    // Rounded up so the circle fits: at scale 1.25 it is 27.5 across and gets a 28 square, in
    // which paintEvent() centres it.
    const int side = int(std::ceil(22 * interfaceScale()));
    return QSize(side, side);
}

bool SongColourSwatch::hitButton(const QPoint &pos) const
{
    // The square's corners don't count as the button: at 22 by 22, point (0, 0) lies (-11, -11)
    // from the centre, and 242 is more than 121.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void SongColourSwatch::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = 22 * s;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(songColour(m_colour));
    p.drawEllipse(circle);
    const double line = (m_picked ? 3 : 1.5) * s;
    p.setPen(QPen(Theme::ink.in(this), line));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the ellipse shrinks by half the line to keep the ring inside
    // the fill: at scale 1 the picked ring runs from radius 11 in to 8.
    p.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
}

SongColourPicker::SongColourPicker(SongsPageModel &page, const SongsModel &songs, const QUuid &songID, QWidget *parent)
    : QWidget(parent), m_page(page), m_songID(songID)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::round(8 * interfaceScale())));
    for (const SongColour colour : allSongColours()) {
        auto *swatch = new SongColourSwatch(colour, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] {
            // The picked swatch takes the pick off; any other picks its colour.
            m_page.setPickedColour(swatch->picked() ? std::nullopt : std::optional(swatch->colour()), m_songID);
        });
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        m_swatches.append(swatch);
    }
    row->addStretch(1);
    connect(&page, &SongsPageModel::changed, this, &SongColourPicker::follow);
    connect(&songs, &SongsModel::stateChanged, this, &SongColourPicker::follow);
    follow();
}

void SongColourPicker::follow()
{
    const std::optional<SongColour> picked = m_page.pickedColour(m_songID);
    // An empty pick equals no colour, so it unmarks the whole row. Swatches already in the right
    // state are skipped and don't repaint.
    for (SongColourSwatch *swatch : m_swatches)
        if (swatch->picked() != (picked == swatch->colour()))
            swatch->setPicked(picked == swatch->colour());
}

} // namespace vellory
