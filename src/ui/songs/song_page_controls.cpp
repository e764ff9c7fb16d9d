#include "ui/songs/song_page_controls.h"
#include "ui/design/environment/environment.h"

#include "model/app_model.h"
#include "model/model_records.h"
#include "model/songspage/songs_page_model.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "songs/song_naming.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/songs/gold_look.h"
#include "ui/songs/song_settings_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace vellory {

namespace {

// The face both round buttons share: an inset-fill circle 24 × s with an ink edge inside it
// and the symbol centred in ink.
void paintRoundIconLabel(QWidget *button, const std::function<void(QPainter &, QPointF, double, const QColor &)> &symbol)
{
    const double s = interfaceScale();
    QPainter p(button);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = 24 * s;
    const QRectF circle((button->width() - side) / 2, (button->height() - side) / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::card.in(button));
    p.drawEllipse(circle);
    const QColor ink = Theme::ink.in(button);
    p.setPen(QPen(ink, 1.5 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    symbol(p, circle.center(), s, ink);
}

bool insideRoundIcon(const QWidget *button, const QPoint &pos)
{
    const QPointF d = QPointF(pos) - QRectF(button->rect()).center();
    const double r = std::min(button->width(), button->height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

QSize roundIconSize()
{
    const int side = int(std::ceil(24 * interfaceScale()));
    return QSize(side, side);
}

// The popup the settings panel hangs in, its arrow pointing up at the gear. A left press
// outside it only closes it: the press is not passed on to what lies under it (the gear is
// not pressed again, a tab does not change). The page guard keeps the rest of the pointer
// outside it off the page.
class GearPopover : public QWidget
{
public:
    GearPopover(QWidget *gear, std::function<void()> hidden)
        : QWidget(gear, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_gear(gear),
          m_hidden(std::move(hidden))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("songsettings:popover"));
        // The page guard's mark of a popover over the window it stands on.
        setProperty("vellory.popover", true);
    }
    static double arrow(double s) { return 8 * s; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!rect().contains(event->position().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
        QWidget::mousePressEvent(event);
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        if (m_hidden)
            std::exchange(m_hidden, {})();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Without a compositor the see-through corners and the strip beside the arrow would
        // show black: the window is cut to the panel's outline, border included.
        if (!BrandMenuPanel::windowMasksWork())
            return;
        const double s = interfaceScale();
        QPainterPathStroker border;
        border.setWidth(1.5 * s);
        const QPainterPath outline = shape(s);
        setMask(QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill)
                    .united(QRegion(border.createStroke(outline).toFillPolygon().toPolygon(), Qt::WindingFill)));
    }
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = shape(s);
        p.fillPath(outline, Theme::panel.in(this));
        p.setPen(QPen(Theme::ink.in(this), 1.5 * s));
        p.drawPath(outline);
    }

private:
    // The rounded panel with its arrow up at the gear, its border drawn along this line.
    QPainterPath shape(double s) const
    {
        const double a = arrow(s);
        const QRectF body(0.75 * s, a, width() - 1.5 * s, height() - a - 0.75 * s);
        QPainterPath outline = continuousRoundedRect(body, 12 * s);
        QPainterPath tip;
        const double x = width() / 2.0;
        tip.moveTo(x - a, a + 0.5);
        tip.lineTo(x, 0.75 * s);
        tip.lineTo(x + a, a + 0.5);
        tip.closeSubpath();
        return outline.united(tip);
    }

    QPointer<QWidget> m_gear;
    std::function<void()> m_hidden;
};

} // namespace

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

QSize SongInfoButton::sizeHint() const { return roundIconSize(); }

bool SongInfoButton::hitButton(const QPoint &pos) const { return insideRoundIcon(this, pos); }

void SongInfoButton::paintEvent(QPaintEvent *)
{
    // The "info" symbol: a dot over a short stem.
    paintRoundIconLabel(this, [](QPainter &p, QPointF c, double s, const QColor &) {
        p.drawEllipse(QPointF(c.x(), c.y() - 3.6 * s), 1.3 * s, 1.3 * s);
        p.drawRoundedRect(QRectF(c.x() - 1.1 * s, c.y() - 1.2 * s, 2.2 * s, 6 * s), 1 * s, 1 * s);
    });
}

// ---- the gear --------------------------------------------------------------------------------

SongSettingsButton::SongSettingsButton(AppModel &model, const QUuid &songID, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_songsPage(&model.songsPage()), m_songID(songID)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Song settings"));
    filmMark(this, ("songsettings:gear:" + songKey(songID)).toUtf8().constData());
    setUpPlainControl(this, {.help = QStringLiteral("Song settings"), .ringRadius = 12, .action = [this] {
                                 SongNaming &naming = SongNaming::shared();
                                 naming.setPanelSong(naming.panelSong() == m_songID ? std::nullopt
                                                                                    : std::optional(m_songID));
                             }});
    connect(&SongNaming::shared(), &SongNaming::panelSongChanged, this, &SongSettingsButton::follow);
}

SongSettingsButton::~SongSettingsButton()
{
    tellArea(false);
    if (m_popover)
        m_popover->hide();
}

QSize SongSettingsButton::sizeHint() const { return roundIconSize(); }

bool SongSettingsButton::hitButton(const QPoint &pos) const { return insideRoundIcon(this, pos); }

SongSettingsPanel *SongSettingsButton::panel() const
{
    return m_popover ? m_popover->findChild<SongSettingsPanel *>() : nullptr;
}

void SongSettingsButton::showEvent(QShowEvent *event)
{
    PlainWholeButton::showEvent(event);
    tellArea(true);
    follow();
}

void SongSettingsButton::hideEvent(QHideEvent *event)
{
    PlainWholeButton::hideEvent(event);
    tellArea(false);
    follow();
}

void SongSettingsButton::tellArea(bool onScreen)
{
    if (m_songsPage)
        m_songsPage->gearShown(m_songID, onScreen);
}

void SongSettingsButton::follow()
{
    const bool shown = SongNaming::shared().panelSong() == m_songID && isVisible();
    if (shown == bool(m_popover))
        return;
    if (!shown) {
        m_popover->hide();
        return;
    }
    const double s = interfaceScale();
    auto *popover = new GearPopover(this, [this] { dismissed(); });
    // The popup hangs from the page, which stands dimmed while the popup is up: its own
    // controls still light under the pointer.
    setEnvironmentValue(popover, env::behindDim, false);
    auto *holder = new QVBoxLayout(popover);
    const int a = int(std::ceil(GearPopover::arrow(s)));
    holder->setContentsMargins(int(2 * s), a + int(2 * s), int(2 * s), int(2 * s));
    holder->setSizeConstraint(QLayout::SetFixedSize);
    holder->addWidget(new SongSettingsPanel(m_model, m_songID, popover));
    popover->adjustSize();
    // Hanging from the gear's bottom edge, centred on it, kept inside the window and the screen.
    const QPoint under = mapToGlobal(QPoint(width() / 2, height()));
    QPoint at(under.x() - popover->width() / 2, under.y());
    if (const QScreen *screen = this->screen()) {
        // Each way, the window bounds it only where the window is large enough to hold it.
        const QRect onScreen = screen->availableGeometry();
        const QRect inWindow = window()->geometry();
        // Across, the panel keeps clear of the window's sides, so its border never lies on the
        // window's own edge.
        const int clear = int(std::lround(12 * s));
        const QRect shared = onScreen.intersected(inWindow.adjusted(clear, 0, -clear, 0));
        const QRect across = !shared.isEmpty() && shared.width() >= popover->width() ? shared : onScreen;
        const QRect down = !shared.isEmpty() && shared.height() >= popover->height() ? shared : onScreen;
        at.setX(std::clamp(at.x(), across.left(), std::max(across.left(), across.right() + 1 - popover->width())));
        at.setY(std::min(at.y(), std::max(down.top(), down.bottom() + 1 - popover->height())));
    }
    popover->move(at);
    m_popover = popover;
    popover->show();
}

void SongSettingsButton::dismissed()
{
    // A popup closed by a press outside it leaves the switch naming no song.
    if (m_popover)
        m_popover->deleteLater();
    m_popover = nullptr;
    SongNaming &naming = SongNaming::shared();
    if (naming.panelSong() == m_songID)
        naming.setPanelSong(std::nullopt);
}

void SongSettingsButton::paintEvent(QPaintEvent *)
{
    // The filled gear: eight teeth round a ring with a hole.
    paintRoundIconLabel(this, [](QPainter &p, QPointF c, double s, const QColor &) {
        QPainterPath gear;
        const double outer = 5.6 * s, inner = 4.1 * s;
        for (int i = 0; i < 16; ++i) {
            const double r = (i / 2) % 2 == 0 ? outer : inner;
            const double angle = (i + 0.5) * M_PI / 8;
            const QPointF point(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
            if (i == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
        gear.closeSubpath();
        gear.addEllipse(c, 1.9 * s, 1.9 * s);
        gear.setFillRule(Qt::OddEvenFill);
        p.drawPath(gear);
    });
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
