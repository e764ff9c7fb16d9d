/*
 * Builds, paints and wires the logo, Home, Settings and menu buttons of the top bar. The Home
 * button and the cog keep what they draw, such as a wash opacity, in a plain member: easeOver ties
 * it to an animation once in the constructor, glide sends it to a new target when the pointer
 * comes or goes, and paintEvent draws the value it finds. Page state is read from the model at
 * paint time, so a model change needs just a repaint and, for Home, a fresh wash target. The
 * symbols must be registered by registerBarSymbols before the first paint.
 */
#include "app/top_bar/bar_buttons.h"

#include "app/settings_window.h"
#include "app/top_bar/bar_colours.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/user_focus.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/app_menu_items.h"
#include "ui/menus/menu_entry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

namespace vellory {
namespace {

// Absolute letter spacing does not grow with the font, so it is scaled here together with the
// size. naturalWidth measures with this font and paintEvent draws with it, which keeps the
// measured and the drawn word equally wide.
QFont wordmarkFont()
{
    const double s = interfaceScale();
    QFont font = appFont(Face::instrumentSansBold, 22.7 * s);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.91 * s);
    return font;
}

const QString kWordmark = QStringLiteral("vellory");

// Eases `value` to `target` on `animation`, or sets it at once when told not to animate or
// the widget is not on screen.
void glide(QWidget *widget, QVariantAnimation &animation, double &value, double target, bool animate)
{
    // Stopping first keeps a running ease from writing over the value set below. An animated
    // change starts from the value now shown, so a wash left at 0.06 fades from 0.06 to 0 without
    // a jump.
    animation.stop();
    if (!animate || !widget->isVisible()) {
        value = target;
        widget->update();
        return;
    }
    animation.setStartValue(value);
    animation.setEndValue(target);
    animation.start();
}

// The connection keeps a reference to `value`, so callers pass a member of the same widget. Call
// it once for each animation, since a second call would add a second connection.
void easeOver(QWidget *widget, QVariantAnimation &animation, int ms, double &value)
{
    animation.setDuration(ms);
    animation.setEasingCurve(easeOut());
    QObject::connect(&animation, &QVariantAnimation::valueChanged, widget, [widget, &value](const QVariant &v) {
        value = v.toDouble();
        widget->update();
    });
}

} // namespace

void registerBarSymbols()
{
    if (!hasSymbol(QStringLiteral("house.fill")))
        registerSymbol(QStringLiteral("house.fill"), [](QPainter &p, const QRectF &box, const QColor &colour) {
            const double w = box.width(), h = box.height();
            // The outline is given in fractions of the box and so fits any size: in a 15 by 15 box
            // the roof's tip is at (7.5, 1.2). The steps at 0.60 and 0.40 cut the door out of the
            // bottom edge.
            QPainterPath house;
            house.moveTo(box.left() + 0.5 * w, box.top() + 0.08 * h);
            house.lineTo(box.left() + 0.96 * w, box.top() + 0.48 * h);
            house.lineTo(box.left() + 0.84 * w, box.top() + 0.48 * h);
            house.lineTo(box.left() + 0.84 * w, box.top() + 0.92 * h);
            house.lineTo(box.left() + 0.60 * w, box.top() + 0.92 * h);
            house.lineTo(box.left() + 0.60 * w, box.top() + 0.66 * h);
            house.lineTo(box.left() + 0.40 * w, box.top() + 0.66 * h);
            house.lineTo(box.left() + 0.40 * w, box.top() + 0.92 * h);
            house.lineTo(box.left() + 0.16 * w, box.top() + 0.92 * h);
            house.lineTo(box.left() + 0.16 * w, box.top() + 0.48 * h);
            house.lineTo(box.left() + 0.04 * w, box.top() + 0.48 * h);
            house.closeSubpath();
            p.fillPath(house, colour);
        });
    if (!hasSymbol(QStringLiteral("gearshape")))
        registerSymbol(QStringLiteral("gearshape"), [](QPainter &p, const QRectF &box, const QColor &colour) {
            const QPointF c = box.center();
            const double r = box.width() * 0.42;
            QPainterPath gear;
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                QPainterPath tooth;
                // Each tooth spans from r down to 0.6 r and so overlaps the 0.75 r body. The
                // transform turns it about the origin first and moves it to the centre afterwards,
                // in steps of 45 degrees.
                tooth.addRect(QRectF(-r * 0.16, -r, r * 0.32, r * 0.4));
                gear.addPath(QTransform().translate(c.x(), c.y()).rotateRadians(a).map(tooth));
            }
            gear.addEllipse(c, r * 0.75, r * 0.75);
            // Merges teeth and body into one outline; otherwise the stroke would also draw the
            // edges where they overlap.
            gear = gear.simplified();
            p.save();
            p.setPen(QPen(colour, box.width() * 0.1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(gear);
            p.drawEllipse(c, r * 0.28, r * 0.28);
            p.restore();
        });
}

LogoButton::LogoButton(AppModel *model, QWidget *parent)
    : PlainWholeButton(parent), m_model(model), m_picture(new LogoImage(QStringLiteral("Logo"), this))
{
    setObjectName(QStringLiteral("logo"));
    filmMark(this, "logo");
    // The picture covers part of the button and could otherwise take the clicks meant for it.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setAccessibleName(QString());
    setFocusPolicy(Qt::TabFocus);
    // The page that goes on a page switch hands its focus on along the chain: the logo, first
    // in it, takes it (and its ring) only when the user sends it there.
    takeFocusOnlyFromUser(this);
    handPointer(this);
    focusRingModifier(this, 6);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_centred && m_model)
            m_model->navigation().showTab(AppTab::home);
    });
    // Gives the tooltip, spoken name and pointer shape their first values. setCentred has no early
    // return, so this works though m_centred is already false.
    setCentred(false);
}

void LogoButton::setWordmark(bool shown)
{
    if (m_wordmark == shown)
        return;
    m_wordmark = shown;
    updateGeometry();
    update();
}

void LogoButton::setCentred(bool centred)
{
    m_centred = centred;
    setToolTip(centred ? QStringLiteral("Go Home") : QString());
    setAccessibleName(centred ? QStringLiteral("Vellory. Go Home") : QStringLiteral("Vellory"));
    handPointer(this, centred);
}

// The picture takes 42 points, the gap 9 and the rest is the word, rounded up so its last letter
// is not cut. Being static and taking the flag, it tells TopBar how wide the full logo would be
// even while the wordmark is hidden.
int LogoButton::naturalWidth(bool wordmark)
{
    const double s = interfaceScale();
    double width = 42 * s;
    if (wordmark)
        width += 9 * s + QFontMetricsF(wordmarkFont()).horizontalAdvance(kWordmark);
    return int(std::ceil(width));
}

QSize LogoButton::sizeHint() const { return QSize(naturalWidth(m_wordmark), int(std::ceil(30 * interfaceScale()))); }

void LogoButton::resizeEvent(QResizeEvent *)
{
    const double s = interfaceScale();
    m_picture->setGeometry(0, (height() - int(30 * s)) / 2, int(std::lround(42 * s)), int(std::lround(30 * s)));
}

void LogoButton::paintEvent(QPaintEvent *)
{
    if (!m_wordmark)
        return;
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(wordmarkFont());
    painter.setPen(Theme::ink.in(this));
    // The text starts at 51 points, the 42 and 9 that naturalWidth adds up, and sits one point
    // higher than the middle. The picture is a child widget and paints itself.
    painter.drawText(QRectF(42 * s + 9 * s, -1 * s, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, kWordmark);
}

HomeButton::HomeButton(AppModel *model, QWidget *parent) : PlainWholeButton(parent), m_model(model)
{
    setObjectName(QStringLiteral("home"));
    filmMark(this, "home");
    setAccessibleName(QStringLiteral("Home"));
    easeOver(this, m_lighting, 90, m_wash);
    setUpPlainControl(this, {.help = QStringLiteral("Home"),
                             .ringRadius = 10,
                             .hovered =
                                 [this](bool lit) {
                                     // Must be set before follow, which reads it through
                                     // targetWash.
                                     m_hovering = lit;
                                     follow(true);
                                 },
                             .hoverOnPage = true,
                             .action =
                                 [this] {
                                     if (m_model)
                                         m_model->navigation().showTab(AppTab::home);
                                 }});
    m_selected = selected();
    setAccessibleSelected(this, m_selected);
    if (model)
        connect(model, &AppModel::changed, this, [this] {
            // Only the pointer eases the wash; a change of page sets it at once.
            if (selected() != m_selected)
                follow(false);
            update();
        });
}

bool HomeButton::selected() const { return m_model && m_model->tab() == AppTab::home; }

double HomeButton::targetWash() const { return m_hovering && !selected() ? 0.10 : 0.0; }

// Moves the remembered page state, the spoken state and the wash on together. If Home is left
// while the pointer is still on the button, the wash goes from 0 to 0.10 at once.
void HomeButton::follow(bool animate)
{
    m_selected = selected();
    // Home shown, the button is heard as selected.
    setAccessibleSelected(this, m_selected);
    glide(this, m_lighting, m_wash, targetWash(), animate);
}

void HomeButton::finishMotion()
{
    // Setting the time to the end sends out the final value through the easeOver connection. An
    // idle animation is left alone, because glide may since have set the value directly and the
    // old end value would replace it.
    if (m_lighting.state() == QAbstractAnimation::Running)
        m_lighting.setCurrentTime(m_lighting.duration());
}

QSize HomeButton::sizeHint() const
{
    const int side = int(std::lround(40 * interfaceScale()));
    return QSize(side, side);
}

void HomeButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QColor accent = Tint::shared().accentColour().in(this);
    const QPainterPath shape = continuousRoundedRect(box, 10 * s);
    painter.fillPath(shape, selected() ? accent : barFieldColour().in(this));
    if (m_wash > 0) {
        QColor wash = accent;
        wash.setAlphaF(float(m_wash));
        painter.fillPath(shape, wash);
    }
    strokeInside(painter, box, 10 * s, 2 * s, Theme::ink.in(this));
    const double symbol = 15 * s;
    paintSymbol(painter, QStringLiteral("house.fill"),
                QRectF(box.center().x() - symbol / 2, box.center().y() - symbol / 2, symbol, symbol),
                selected() ? Theme::paper.in(this) : Theme::ink.in(this));
}

SettingsCog::SettingsCog(AppModel *model, QWidget *parent) : PlainWholeButton(parent), m_model(model)
{
    setObjectName(QStringLiteral("cog"));
    setAccessibleName(QStringLiteral("Settings"));
    easeOver(this, m_turning, 150, m_turn);
    easeOver(this, m_lighting, 90, m_backdrop);
    setUpPlainControl(this, {.help = QStringLiteral("Settings"),
                             .ringRadius = 6,
                             .hovered =
                                 [this](bool lit) {
                                     m_hovering = lit;
                                     hoverChanged();
                                 },
                             .hoverOnPage = true,
                             .action =
                                 [this] {
                                     // Asked before showSettingsWindow runs, so the test sees the
                                     // state at the moment of the press. If a Settings window is
                                     // already showing, the big player is left as it is.
                                     if (!shownSettingsWindow() && m_model && m_model->showingBigPlayer()) {
                                         m_model->navigation().closeMemoScreen();
                                     }
                                     showSettingsWindow();
                                 }});
}

QSize SettingsCog::sizeHint() const
{
    const int side = int(std::lround(32 * interfaceScale()));
    return QSize(side, side);
}

double SettingsCog::targetTurn() const { return m_hovering && !reduceMotion() ? 30.0 : 0.0; }

// Under reduced motion the first call stops a turn in progress and puts the gear back to 0, while
// the backdrop still eases in and out.
void SettingsCog::hoverChanged()
{
    // With reduced motion the gear never turns.
    glide(this, m_turning, m_turn, targetTurn(), !reduceMotion());
    glide(this, m_lighting, m_backdrop, m_hovering ? 0.12 : 0.0, true);
}

void SettingsCog::finishMotion()
{
    for (QVariantAnimation *animation : {&m_turning, &m_lighting})
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
}

bool SettingsCog::hitButton(const QPoint &pos) const
{
    // A circle 2 points beyond the one fitted into the 28 × scale layout box.
    const double radius = (28 * interfaceScale() + 4) / 2;
    // Measured from the exact centre with squared lengths, which spares a root. At scale 1 the
    // radius is 16: a press at (4, 4) lies 12 and 12 from the centre (16, 16), and 288 exceeds
    // 256, so the corner does not count.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void SettingsCog::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_backdrop > 0) {
        QColor wash = Tint::shared().accentColour().in(this);
        wash.setAlphaF(float(m_backdrop));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(box);
    }
    const double symbol = 16 * s;
    // The mark is the cog's 28-wide place in the bar, not the square that overhangs it: the
    // bar keeps presses 2 points beyond that place for the cog, and the checks widen the mark
    // by as much.
    filmMarkPainted(this, QStringLiteral("cog"), box.adjusted(2 * s, 0, -2 * s, 0));
    // Moving the origin to the centre before rotating turns the gear on the spot; in the other
    // order it would swing around the widget's corner.
    painter.translate(box.center());
    painter.rotate(turn());
    paintSymbol(painter, QStringLiteral("gearshape"), QRectF(-symbol / 2, -symbol / 2, symbol, symbol), Theme::ink.in(this));
}

AppMenuButton::AppMenuButton(QWidget *parent) : PlainWholeButton(parent)
{
    setObjectName(QStringLiteral("AppMenuButton"));
    setAccessibleName(QStringLiteral("Menu"));
    setUpPlainControl(this, {.help = QStringLiteral("Menu"),
                             .ringRadius = 6,
                             .hovered =
                                 [this](bool lit) {
                                     m_hovering = lit;
                                     update();
                                 },
                             .hoverOnPage = true,
                             .action =
                                 [this] {
                                     // With no commands a click does nothing, so no empty menu
                                     // opens. The list is read at the click, so the last
                                     // setCommands counts.
                                     if (!m_commands.isEmpty())
                                         openBrandMenuBelow(appMenuItems(m_commands), this);
                                 }});
}

// Keeps plain pointers and takes no ownership, so the actions must live until the button goes or
// another list replaces them.
void AppMenuButton::setCommands(const QList<QAction *> &commands) { m_commands = commands; }

QSize AppMenuButton::sizeHint() const
{
    const int side = int(std::lround(28 * interfaceScale()));
    return QSize(side, side);
}

void AppMenuButton::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_hovering) {
        QColor wash = Tint::shared().accentColour().in(this);
        wash.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(box);
    }
    // Three dots across the middle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink.in(this));
    for (int i = -1; i <= 1; ++i)
        painter.drawEllipse(box.center() + QPointF(i * 6 * s, 0), 1.8 * s, 1.8 * s);
}

} // namespace vellory
