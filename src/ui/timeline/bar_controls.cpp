/*
 * Provides the round play button and the two chips that switch between the voice, the music and
 * the normal mix. The play button holds no link to the player: its owner passes the action in and
 * reports changes through setState(). The chips do hold the player; a press sets its mode, and
 * follow() redraws both chips from the mode the player then reports, so at most one is on.
 */
#include "ui/timeline/bar_controls.h"

#include "playback/player.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/chip.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/menu_entry.h"
#include "ui/playback/playback_symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

namespace {

// Rounds to the nearest pixel instead of cutting: 38 points at scale 1.25 are 47.5 and give 48.
int barControlPixels(double points) { return int(std::lround(points * interfaceScale())); }

// A chip inside a plain button: the button takes the clicks, the chip draws.
class StemChipButton : public PlainWholeButton
{
public:
    StemChipButton(Chip *look, QWidget *parent) : PlainWholeButton(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The button becomes the chip's parent and owner. Letting mouse events through the chip is
        // what brings the presses to the button beneath it.
        look->setParent(this);
        look->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(look);
    }
};

} // namespace

// ---- the play button ---------------------------------------------------------------------

BarPlayButton::BarPlayButton(bool isPlaying, const QString &title, std::function<void()> action, QWidget *parent)
    : PlainWholeButton(parent), m_playing(isPlaying)
{
    registerPlaybackSymbols();
    setObjectName(QStringLiteral("BarPlayButton"));
    setUpPlainControl(this, {.ringRadius = 19, .action = std::move(action)});
    setFixedSize(sizeHint());
    setState(isPlaying, title);
}

void BarPlayButton::setState(bool isPlaying, const QString &title)
{
    m_playing = isPlaying;
    m_title = title;
    // The size is taken again with each state, so a scale changed since the last call is picked up
    // here.
    setFixedSize(sizeHint());
    setToolTip(isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
    setAccessibleName((isPlaying ? QStringLiteral("Pause ") : QStringLiteral("Play ")) + title);
    update();
}

QSize BarPlayButton::sizeHint() const { return QSize(barControlPixels(38), barControlPixels(38)); }

QRectF BarPlayButton::symbolBox() const
{
    const double g = 14 * interfaceScale();
    // At scale 1 the face is 38 wide and its centre at 19, so the pause box starts at 19 - 7 = 12
    // and the play box at 13.
    const QPointF centre = QRectF(rect()).center() + QPointF(m_playing ? 0 : 1, 0);
    return QRectF(centre - QPointF(g / 2, g / 2), QSizeF(g, g));
}

bool BarPlayButton::hitButton(const QPoint &pos) const
{
    const QRectF face(rect());
    const QPointF d = QPointF(pos) - face.center();
    // The corners of the square do not count: at 38 wide, the corner lies about 26.9 from the
    // centre, past the radius of 19.
    return std::hypot(d.x(), d.y()) <= face.width() / 2;
}

void BarPlayButton::paintEvent(QPaintEvent *event)
{
    PlainWholeButton::paintEvent(event);
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(this));
    painter.drawEllipse(face);
    painter.setPen(QPen(Theme::ink.in(this), 2 * s));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so drawing the 2 s ring s further in keeps its outer edge on
    // the edge of the face.
    painter.drawEllipse(face.adjusted(s, s, -s, -s));
    paintSymbol(painter, m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), symbolBox(),
                Theme::paper.in(this));
}

// ---- the stem chips ------------------------------------------------------------------------

StemMode stemChipTarget(StemMode chip, StemMode now) { return now == chip ? StemMode::normal : chip; }

StemToggles::StemToggles(Player &player, QWidget *parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("StemToggles"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(barControlPixels(6));
    // The look is a reference to a pointer, so one call fills m_voiceLook or m_musicLook and also
    // returns the button.
    const auto chip = [this, row](const QString &text, const QString &help, StemMode mode, Chip *&look) {
        look = new Chip(text, Chip::Kind::part);
        auto *button = new StemChipButton(look, this);
        button->setCheckable(false);
        setUpPlainControl(button, {.help = help, .ringRadius = 10, .action = [this, mode] {
                                       // The mode is read at the press, not when the chip is made,
                                       // so a second press on a lit chip goes back to normal.
                                       m_player.setMode(stemChipTarget(mode, m_player.mode()));
                                   }});
        button->setAccessibleName(text);
        button->setAccessibleDescription(help);
        button->setFixedSize(look->sizeHint());
        row->addWidget(button);
        return button;
    };
    m_voice = chip(QStringLiteral("Voice only"), QStringLiteral("Hear just the singing"), StemMode::voice, m_voiceLook);
    m_music = chip(QStringLiteral("No voice"), QStringLiteral("Hear just the instruments"), StemMode::music, m_musicLook);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The chips follow the signal rather than the press, so a mode set elsewhere lights them too.
    connect(&m_player, &Player::modeChanged, this, &StemToggles::follow);
    follow();
}

void StemToggles::follow()
{
    const StemMode mode = m_player.mode();
    m_voiceLook->setActive(mode == StemMode::voice);
    m_musicLook->setActive(mode == StemMode::music);
    // Toggles for assistive tools: checked while on.
    m_voice->setCheckable(true);
    // A button ignores setChecked() while it is not checkable, so the order of these two calls
    // matters.
    m_voice->setChecked(mode == StemMode::voice);
    m_music->setCheckable(true);
    m_music->setChecked(mode == StemMode::music);
}

} // namespace vellory
