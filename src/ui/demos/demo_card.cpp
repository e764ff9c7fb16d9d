/*
 * Shows one demo as a paper card and turns clicks, drags and menu choices into signals; it edits
 * no stored demo itself. A new name or block list appears only when the host hands the demo back
 * through setDemo, which refreshes the strip and the texts. Hovering drives one animated value,
 * m_rise, and both the layout margins and the painted face follow it, so contents and paper move
 * together. A left press is remembered until a release, which decides between play, open and
 * nothing, unless the pointer has moved far enough to start a drag.
 */
#include "ui/demos/demo_card.h"

#include "ui/design/controls/tabular_text.h"

#include "study/demo_audio.h"
#include "ui/demos/demo_accessibility.h"
#include "ui/demos/demo_name_editor.h"
#include "ui/demos/demo_strip.h"
#include "ui/design/controls/equal_digits_label.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/kept_colour.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/menus/menu_entry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {
// Measured in the widget's own coordinates, without the interface scale.
constexpr int kDragStartPoints = 6;
constexpr double kCardRiseRoom = 2;   // the hovered face is drawn this much higher
constexpr double kCardShadow = 3;
constexpr double kCardHoverShadow = 5;
constexpr int kCardRiseMs = 120;
} // namespace

DemoCard::DemoCard(const Demo &demo, QWidget *parent) : QWidget(parent), m_demo(demo)
{
    installDemoAccessibility();
    const double s = interfaceScale();
    // The card is 270 wide; the room right of it and below holds the deepest shadow.
    setFixedWidth(int(std::ceil((270 + kCardHoverShadow) * s)));
    handPointer(this, true);
    setToolTip(QStringLiteral("Click to open. Drag out as one WAV."));
    setObjectName(QStringLiteral("demo:card:") + demo.id.toString(QUuid::WithoutBraces).toUpper());
    // The mark is given the object name, so the name has to be set before it.
    filmMark(this, objectName());
    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setSpacing(int(10 * s));
    auto *row = new QHBoxLayout;
    m_row = row;
    row->setSpacing(int(10 * s));
    // The play button: 30 across, 10 before the name.
    m_play = new PlayButton(false, demo.name, 30 * s, [this] { Q_EMIT playToggled(); }, this);
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    m_name = std::make_unique<DemoNameEditor>(this, row, 15 * s);
    connect(m_name.get(), &DemoNameEditor::committed, this, &DemoCard::renamed);
    row->addStretch(1);
    row->addSpacing(int(6 * s));
    m_length = new TabularText(QString(), appFont(Face::instrumentSansSemiBold, 12 * s), [](const QWidget *w) {
        QColor ink = Theme::ink.in(w);
        ink.setAlphaF(0.7f);
        return ink;
    }, Qt::AlignLeft, this);
    row->addWidget(m_length);
    column->addLayout(row);
    m_strip = new DemoStrip(demo.blocks, 240, this);
    column->addWidget(m_strip);
    // This call and updateTexts use the pointers set above, so they come after the layout is
    // built.
    placeFace();
    updateTexts();

    m_riseMove.setEasingCurve(easeOut());
    m_riseMove.setDuration(kCardRiseMs);
    connect(&m_riseMove, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_rise = value.toDouble();
        placeFace();
    });
    m_hover = PointerHover::attach(this, false, [this](bool lit) { setHovering(lit); });
    BrandMenuCatcher::attach(this, [this](QPointF) { return menuItems(); });
}

// The hover goes first: the card's own hiding, later in its teardown, must not reach the rise.
DemoCard::~DemoCard() { delete m_hover; }

// At scale 1 a card 275 wide and 100 high rests its face at (0, 2), 270 by 93: 2 kept free above
// for the rise, 5 on the right and below for the deepest shadow.
QRectF DemoCard::restingFaceRect() const
{
    const double s = interfaceScale();
    return QRectF(0, kCardRiseRoom * s, width() - kCardHoverShadow * s, height() - (kCardRiseRoom + kCardHoverShadow) * s);
}

// The contents ride with the face.
void DemoCard::placeFace()
{
    const double s = interfaceScale();
    const int up = int(std::round(m_rise));
    // What the top margin loses the bottom one gains, so the card's height hint does not change
    // and its neighbours stay put. At scale 1 the two go from 14 and 17 at rest to 12 and 19 when
    // fully raised.
    m_column->setContentsMargins(int(12 * s), int((kCardRiseRoom + 12) * s) - up, int((12 + kCardHoverShadow) * s),
                                 int((12 + kCardHoverShadow) * s) + up);
    update();
}

void DemoCard::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    const double target = hovering ? kCardRiseRoom * interfaceScale() : 0.0;
    m_riseMove.stop();
    if (reduceMotion()) {
        m_rise = target;
        placeFace();
        return;
    }
    // Starting from the present rise lets a pointer that leaves halfway up turn the face back
    // without a jump.
    m_riseMove.setStartValue(m_rise);
    m_riseMove.setEndValue(target);
    m_riseMove.start();
}

void DemoCard::finishMotion()
{
    // Setting the time to the end sends the last value through valueChanged, so m_rise and the
    // margins land on the target as in a full run.
    if (m_riseMove.state() == QAbstractAnimation::Running)
        m_riseMove.setCurrentTime(m_riseMove.duration());
}

void DemoCard::setDemo(const Demo &demo)
{
    m_demo = demo;
    m_strip->setBlocks(demo.blocks);
    updateTexts();
}

void DemoCard::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    m_play->setPlaying(playing);
    updateTexts();
}

QString DemoCard::lengthText() const { return GoodBitsSection::clockText(DemoAudio::expectedLength(m_demo).seconds); }

// setName replaces only the label's text, so a refresh during a rename leaves the draft in the
// field alone. The accessible name reads like "Demo 1, 1:23, Verse, Chorus", with the parts in
// block order.
void DemoCard::updateTexts()
{
    m_name->setName(m_demo.name);
    m_play->setTitle(m_demo.name);
    m_length->setText(lengthText());
    QStringList parts;
    for (const DemoBlock &b : m_demo.blocks)
        parts.append(b.part);
    setAccessibleName(m_demo.name + QStringLiteral(", ") + lengthText() + QStringLiteral(", ") +
                      parts.join(QStringLiteral(", ")));
}

QRect DemoCard::playButtonRect() const { return m_play->geometry(); }

bool DemoCard::renaming() const { return m_name->renaming(); }

// The draft begins from the stored name; committing it emits renamed and leaves m_demo as it was
// until the next setDemo.
void DemoCard::startRenaming() { m_name->start(m_demo.name); }

BrandMenuItems DemoCard::menuItems()
{
    BrandMenuItem remove = BrandMenuItem::action(QStringLiteral("Delete"),
                                                 BrandIcon::symbol(QStringLiteral("trash"), IconMove::wiggle),
                                                 [this] { Q_EMIT deleteAsked(); });
    remove.destructive = true;
    return {BrandMenuItem::action(QStringLiteral("Rename"), BrandIcon::symbol(QStringLiteral("pencil"), IconMove::wiggle),
                                  [this] { startRenaming(); }),
            BrandMenuItem::action(QStringLiteral("Export demo"),
                                  BrandIcon::symbol(QStringLiteral("square.and.arrow.up"), IconMove::lift),
                                  [this] { Q_EMIT exportAsked(); }),
            BrandMenuItem::divider(), remove};
}

void DemoCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A left press is not passed on to the parent, so the card itself gets the moves and the
    // release that follow.
    m_pressedAt = event->position().toPoint();
    m_dragged = false;
}

void DemoCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || m_dragged || renaming())
        return;
    const QPoint moved = event->position().toPoint() - *m_pressedAt;
    // The larger of the two axes counts: a move of (5, 5) is still a click, while (6, 0) starts a
    // drag.
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) >= kDragStartPoints) {
        // Set before the signal, so one press starts one drag even if a handler runs its own event
        // loop.
        m_dragged = true;
        Q_EMIT dragStarted();
    }
}

void DemoCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before the press is cleared below; a release with no remembered press does
    // nothing.
    const bool click = m_pressedAt && !m_dragged && event->button() == Qt::LeftButton;
    const QPoint at = event->position().toPoint();
    m_pressedAt.reset();
    m_dragged = false;
    if (!click)
        return;
    // The button takes its own clicks; one that reaches the card over the disc still plays,
    // while the square's corners belong to the card.
    if (playButtonRect().contains(at) && m_play->onDisc(QPointF(at - playButtonRect().topLeft()) + QPointF(0.5, 0.5)))
        m_play->click();
    else if (!renaming())
        Q_EMIT opened();
}

// The order matters: the face covers the shadow beneath it, and the edge goes on last, inside the
// outline, so it does not make the paper larger.
QRectF paintDemoPaper(QPainter &painter, QWidget *widget, const QRectF &resting, double depth, double rise)
{
    const double s = interfaceScale();
    painter.setRenderHint(QPainter::Antialiasing);
    paintHardShadow(painter, widget, resting, depth, 14 * s);
    const QRectF card = resting.translated(0, -rise);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Theme::card.in(widget));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(widget));
    return card;
}

QRectF paintDemoPaper(QPainter &painter, QWidget *widget)
{
    const double s = interfaceScale();
    // The strip left free on the right and below is as wide as the shadow is deep: at scale 1 a
    // 200 by 100 widget gets a 197 by 97 face.
    return paintDemoPaper(painter, widget, QRectF(widget->rect()).adjusted(0, 0, -3 * s, -3 * s), 3 * s, 0);
}

// At scale 1, rises of 0, 1 and 2 give depths of 3, 4 and 5; the clamp keeps the depth between
// those ends.
void DemoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double s = interfaceScale();
    // The shadow deepens with the rise, and stays where the card rests.
    const double depth = (kCardShadow + (kCardHoverShadow - kCardShadow) * std::clamp(m_rise / (kCardRiseRoom * s), 0.0, 1.0)) * s;
    paintDemoPaper(painter, this, restingFaceRect(), depth, m_rise);
}

} // namespace vellory
