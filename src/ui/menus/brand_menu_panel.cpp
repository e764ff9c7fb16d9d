/*
 * Draws one menu card, root or side, in a frameless window that refuses focus, and reads rows, lit
 * row, typed text and search from the controller at each repaint. The controller's changed signal
 * drives it: the first change that finds the level shown starts the fade in, followLitRow starts
 * or stops the icon motion, and a repaint follows. The animations and the frame timer only ask for
 * repaints, and painting works out its state from their current values. paintCard lays out the
 * rows and hands each one to the painter for its kind.
 */
#include "ui/menus/brand_menu_panel.h"

#include "platform/clock.h"
#include "ui/design/art/drawn_pictures.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/motion/motion.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/menus/menu_text.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vellory {

const DynamicColour destructiveRed = dynamicColour(0xE5484D, 0xE5484D);

namespace {

const DynamicColour kInk = dynamicColour(0x0E1430, 0xF5EEDD);
const DynamicColour kPaper = dynamicColour(0xF5EEDD, 0x0E1430);
const DynamicColour kCard = dynamicColour(0xFBF7EC, 0x1B265B);
const DynamicColour kField = dynamicColour(0xF5EEDD, 0x151F49);

// Scales the colour's own alpha rather than replacing it: alpha 0.5 with a of 0.18 gives 0.09.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// The symbols a row's end may show, drawn as small strokes.
void paintSymbol(QPainter &painter, const QString &name, QRectF box, QColor colour, double s)
{
    painter.save();
    QPen pen(colour, 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // Half the shorter side less a margin of 5 * s. At scale 1 a box of 22 gives a radius of 6 and
    // one of 16 gives 3.
    const double r = std::min(box.width(), box.height()) / 2 - 5 * s;
    if (name == u"chevron.right") {
        painter.drawPolyline(QPolygonF({c + QPointF(-r / 2, -r), c + QPointF(r / 2, 0), c + QPointF(-r / 2, r)}));
    } else if (name == u"trash") {
        painter.drawLine(c + QPointF(-r, -r * 0.6), c + QPointF(r, -r * 0.6));
        painter.drawRect(QRectF(c + QPointF(-r * 0.7, -r * 0.6), c + QPointF(r * 0.7, r)));
    } else if (name == u"magnifyingglass") {
        painter.drawEllipse(c + QPointF(-r * 0.2, -r * 0.2), r * 0.6, r * 0.6);
        painter.drawLine(c + QPointF(r * 0.25, r * 0.25), c + QPointF(r, r));
    } else {
        // A name not listed above draws a plain circle, so a new symbol needs its own branch.
        painter.drawEllipse(c, r, r);
    }
    painter.restore();
}

} // namespace

// With no Qt parent, no parent widget deletes the panel. frame covers the card and its hard
// shadow, so the card itself is 3 * s smaller each way.
BrandMenuPanel::BrandMenuPanel(BrandMenuController *controller, Level level, QRectF frame, QWidget *appearanceSource)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_controller(controller), m_level(level), m_frame(frame), m_appearanceSource(appearanceSource)
{
    installAccessibility();
    setObjectName(level == Level::root ? QStringLiteral("BrandMenuPanel") : QStringLiteral("BrandMenuSidePanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Windows take whole units: x 10.4 becomes 10 and width 200.2 becomes 201. Painting starts at
    // the window's corner, so rounding the size up keeps the card's far edges inside.
    setGeometry(QRect(QPoint(int(std::floor(frame.x())), int(std::floor(frame.y()))),
                      QSize(int(std::ceil(frame.width())), int(std::ceil(frame.height())))));
    const double s = interfaceScale();
    // The size taken off must match the card rectangle in paintCard, or the mask would cut into
    // the drawing.
    if (windowMasksWork())
        setMask(windowMask(QRectF(0, 0, frame.width() - 3 * s, frame.height() - 3 * s), s));
    m_appear.setStartValue(0.0);
    m_appear.setEndValue(1.0);
    m_appear.setDuration(120);
    m_appear.setEasingCurve(easeOut());
    connect(&m_appear, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Without a controller nothing is connected here and paintCard draws nothing.
    if (controller)
        connect(controller, &BrandMenuController::changed, this, [this] {
            BrandMenuController *c = m_controller;
            const bool shown = c && (m_level == Level::sub ? c->subShown() : c->shown());
            // The flag lets the fade run once per panel, however many changes follow.
            if (shown && !m_appearStarted) {
                m_appearStarted = true;
                m_appear.start();
            }
            followLitRow();
            update();
        });
    // Runs over a share of the move, 0 to 1; followLitRow sets the duration to suit each row's
    // icon.
    m_iconMove.setStartValue(0.0);
    m_iconMove.setEndValue(1.0);
    connect(&m_iconMove, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_iconMove, &QVariantAnimation::finished, this, [this] {
        m_movingRow = -1;
        update();
    });
    // About 60 repaints a second, but only once followLitRow starts the timer.
    m_reelFrames.setInterval(16);
    connect(&m_reelFrames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, qOverload<>(&QWidget::update));
}

QRegion BrandMenuPanel::windowMask(QRectF card, double s)
{
    // One region per shape: a single fill polygon of both would cancel where they overlap,
    // and that cut the card's sides (the shortcut column with them) out of the window.
    const QRegion face(continuousRoundedRect(card, 14 * s).toFillPolygon().toPolygon());
    // The shadow is the card's own shape moved right and down by 3 * s.
    const QRegion shadow(continuousRoundedRect(card.translated(3 * s, 3 * s), 14 * s).toFillPolygon().toPolygon());
    return face.united(shadow);
}

bool BrandMenuPanel::windowMasksWork()
{
    // The offscreen platform (tests, benchmarks) has no window masks, stacking or opacity.
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void BrandMenuPanel::showWithoutActivating()
{
    show();
    if (windowMasksWork())
        raise();
}

// The panel does not take focus, so assistive technology learns of the menu through this event
// rather than through a focus change.
void BrandMenuPanel::announceOpened()
{
    QAccessibleEvent event(this, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&event);
}

// Jumps a running fade to its end, which also stops it. A fade not yet started is left alone, and
// so are the icon move and the reels.
void BrandMenuPanel::finishMotion()
{
    if (m_appear.state() == QAbstractAnimation::Running)
        m_appear.setCurrentTime(m_appear.duration());
}

// The animation is stopped both before it starts and after it ends, so m_appearStarted tells the
// two apart: 0 before, 1 after.
double BrandMenuPanel::appearance() const
{
    if (!m_appearStarted)
        return 0;
    return m_appear.state() == QAbstractAnimation::Running ? m_appear.currentValue().toDouble() : 1.0;
}

// Runs on every controller change, so it compares the lit row with the last one seen; otherwise
// any change would restart the icon's move.
void BrandMenuPanel::followLitRow()
{
    BrandMenuController *c = m_controller;
    int lit = -1;
    QString title;
    BrandIcon icon = BrandIcon::none();
    if (c) {
        const bool inSub = m_level == Level::sub;
        const BrandMenuItems rows = inSub ? c->subItems() : c->rootItems();
        const int index = (inSub ? c->subHighlight() : c->rootHighlight()).value_or(-1);
        // A row being edited does not count as lit, so its icon stays still while the user types.
        const bool typingHere = c->typingIndex() == index && c->typingLevel() == m_level;
        if (index >= 0 && index < rows.size() && rows[index].enabled && !rows[index].heading && !rows[index].isDivider()
            && !typingHere) {
            lit = index;
            title = rows[index].title;
            icon = rows[index].icon;
        }
    }
    // Turning reels need steady repaints for as long as the row is lit, unlike the one-off move
    // below. This comes before the early return, so a change in reduced motion takes effect even
    // when the lit row is the same.
    const bool reels = lit >= 0 && icon.kind() == BrandIcon::Kind::cassettePlus && !reduceMotion();
    if (reels && !m_reelFrames.isActive())
        m_reelFrames.start();
    else if (!reels)
        m_reelFrames.stop();
    // The title counts too, because a search can put another row at the same index.
    if (lit == m_litRow && title == m_litTitle)
        return;
    m_litRow = lit;
    m_litTitle = title;
    // A row that stops being lit drops its move; a newly lit one plays its own from rest.
    m_iconMove.stop();
    // Stopping an animation early does not emit finished, so the moving row is cleared by hand.
    m_movingRow = -1;
    if (lit < 0 || reduceMotion() || icon.move() == IconMove::none)
        return;
    m_movingRow = lit;
    // moveDuration is in seconds and Qt wants milliseconds: 0.35 becomes 350.
    m_iconMove.setDuration(int(std::round(moveDuration(icon.move()) * 1000)));
    m_iconMove.start();
}

int BrandMenuPanel::movingRow() const { return m_movingRow; }

// Gives the icon's pose at this moment, and the default values for every row but the moving one.
MoveValues BrandMenuPanel::rowIconValues(int index) const
{
    BrandMenuController *c = m_controller;
    if (!c || index != m_movingRow || m_iconMove.state() != QAbstractAnimation::Running)
        return MoveValues{};
    const BrandMenuItems rows = m_level == Level::sub ? c->subItems() : c->rootItems();
    // The rows are read afresh and may have become fewer since the move began.
    if (index < 0 || index >= rows.size())
        return MoveValues{};
    const IconMove move = rows[index].icon.move();
    // m_iconMove has no easing, so its value is the plain share of time passed. Halfway through a
    // move of 0.4 seconds, this asks for the pose at 0.2.
    return moveValuesAt(move, m_iconMove.currentValue().toDouble() * moveDuration(move));
}

// Without an appearance source the panel's own appearance decides.
bool BrandMenuPanel::dark() const { return isDarkAppearance(m_appearanceSource ? m_appearanceSource.data() : this); }

void BrandMenuPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // paintCard reads this clip back to skip rows outside the part being repainted.
    painter.setClipRegion(event->region());
    paintCard(painter);
}

// The order is the stacking: shadow, card face, find field, rows, then the outline over them all.
// The opacity and scale set first apply to everything after them.
void BrandMenuPanel::paintCard(QPainter &painter)
{
    BrandMenuController *c = m_controller;
    if (!c)
        return;
    const bool inSub = m_level == Level::sub;
    if (!(inSub ? c->subShown() : c->shown()))
        return; // the card comes in one turn after the panel is ordered front
    const bool isDark = dark();
    const double s = interfaceScale();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, m_frame.width() - 3 * s, m_frame.height() - 3 * s);
    const double in = appearance();
    painter.setOpacity(in);
    if (!reduceMotion() && in < 1) {
        const BrandMenuController::Anchor anchor = inSub ? c->subAnchor() : c->rootAnchor();
        const bool trailing = anchor == BrandMenuController::Anchor::topTrailing
                              || anchor == BrandMenuController::Anchor::bottomTrailing;
        const bool bottom = anchor == BrandMenuController::Anchor::bottomLeading
                            || anchor == BrandMenuController::Anchor::bottomTrailing;
        // The card grows from the corner its anchor names, so that corner stays still while the
        // rest moves.
        const QPointF pivot(trailing ? card.right() : card.left(), bottom ? card.bottom() : card.top());
        // From 0.95 to 1 as the fade goes from 0 to 1; at 0.5 it is 0.975.
        const double factor = 0.95 + 0.05 * in;
        painter.translate(pivot);
        painter.scale(factor, factor);
        painter.translate(-pivot);
    }
    paintHardShadow(painter, this, card, 3 * s, 14 * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), kCard.resolve(isDark));

    double top = 6 * s;
    if (inSub && c->subSearchable()) {
        paintFindField(painter, QRectF(6 * s, top, card.width() - 12 * s, 32 * s), isDark);
        // The field's 32 * s and a gap of 4 * s below it.
        top += 36 * s;
    }
    const QRectF list(6 * s, top, card.width() - 12 * s, c->listHeight(inSub));
    painter.save();
    // Intersecting keeps the repaint clip from paintEvent; a plain replacement would lose it.
    painter.setClipRect(list, Qt::IntersectClip);
    const BrandMenuItems rows = inSub ? c->subItems() : c->rootItems();
    std::optional<QRectF> visible;
    // The bounds come in the painter's own coordinates, so they compare with the row rectangles
    // even while the card is scaled.
    if (painter.hasClipping())
        visible = painter.clipBoundingRect();
    // Scrolling shifts the first row above the list's top, where the clip hides it.
    double y = top - (inSub ? c->subScroll() : 0);
    for (int i = 0; i < rows.size(); ++i) {
        const double h = rows[i].rowHeight(s);
        const QRectF rect(list.left(), y, list.width(), h);
        // Moved on before the skips below, so a row that is not painted still takes up its height.
        y += h;
        if (rect.bottom() < list.top() || rect.top() > list.bottom())
            continue;
        if (visible && !visible->intersects(rect))
            continue; // off screen or outside the part being repainted
        if (rows[i].isDivider()) {
            painter.fillRect(QRectF(rect.left() + 8 * s, rect.center().y() - 0.75 * s, rect.width() - 16 * s, 1.5 * s),
                             withAlpha(kInk.resolve(isDark), 0.18));
            continue;
        }
        const bool typingHere = c->typingIndex() == i && c->typingLevel() == m_level;
        if (typingHere)
            paintTypingRow(painter, rows[i], rect, isDark);
        else
            paintRow(painter, rows[i], rect, i, isDark);
    }
    painter.restore();
    // Drawn after restore has lifted the list clip, or the outline would show only inside the
    // list.
    strokeInside(painter, card, 14 * s, 2 * s, kInk.resolve(isDark));
}

void BrandMenuPanel::paintRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, int index, bool isDark)
{
    BrandMenuController *c = m_controller;
    const double s = interfaceScale();
    const QColor ink = kInk.resolve(isDark);
    // Headings return before the painter's state is saved and show no highlight, icon or
    // accessory.
    if (item.heading) {
        QFont font = appFont(Face::instrumentSansBold, 11 * s);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6 * s);
        painter.setFont(font);
        painter.setPen(withAlpha(ink, 0.6));
        // Lifts the text 4 * s off the row's bottom, where it is aligned.
        const QRectF text = rect.adjusted(8 * s, 0, 0, -4 * s);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                         QFontMetricsF(font).elidedText(item.headingText(), Qt::ElideRight, text.width()));
        return;
    }
    const bool inSub = m_level == Level::sub;
    // An empty highlight equals no index, so then no row matches.
    const bool highlighted = (inSub ? c->subHighlight() : c->rootHighlight()) == index;
    const bool lit = highlighted && item.enabled;
    // The parent row keeps a wash while its side menu is open, even when the lit row is elsewhere.
    const bool subOpen = !inSub && c->subParent() == index;
    const QColor paper = kPaper.resolve(isDark);
    const QColor red = destructiveRed.resolve(isDark);
    const QColor text = lit ? paper : item.destructive ? red : ink;
    const QColor accessory = lit ? paper : ink;
    // setOpacity replaces the value rather than multiplying it, so each call below starts from
    // this one to keep the card's fade. A disabled row halfway through the fade gets 0.5 * 0.4 =
    // 0.2.
    const double base = painter.opacity();
    painter.save();
    painter.setOpacity(base * (item.enabled ? 1.0 : 0.4));
    std::optional<QColor> background;
    // Being lit wins over an open side menu, and a destructive row lights red instead of in the
    // accent colour.
    if (lit)
        background = item.destructive ? red : Tint::shared().accentColour().resolve(isDark);
    else if (subOpen)
        background = Tint::shared().washColour().resolve(isDark);
    if (background)
        painter.fillPath(continuousRoundedRect(rect, 8 * s), *background);
    double x = rect.left() + 4 * s;
    const double reelAngle = cassetteReelAngle(lit && !reduceMotion(), Clock::shared().now());
    BrandIconView::paint(painter, QPointF(x, rect.center().y() - 11 * s), s, item.icon, text, lit, rowIconValues(index),
                         reelAngle);
    // The icon's width and a gap, which puts the title 34 * s from the row's left edge.
    x += 22 * s + 8 * s;
    const double end = rect.right() - 10 * s;
    double accessoryWidth = 0;
    const QFont font = appFont(Face::instrumentSansSemiBold, 14 * s);
    const QFontMetricsF metrics(font);
    // A row shows one accessory at most: a trailing button hides the submenu arrow, and either
    // hides the shortcut.
    if (item.trailing) {
        accessoryWidth = 22 * s;
        painter.setOpacity(base * (item.enabled ? 1.0 : 0.4) * (lit ? 1 : 0.55));
        paintSymbol(painter, item.trailing->symbol, QRectF(end - 22 * s, rect.center().y() - 11 * s, 22 * s, 22 * s),
                    accessory, s);
    } else if (item.isSubmenu()) {
        accessoryWidth = 16 * s;
        painter.setOpacity(base * (item.enabled ? 1.0 : 0.4) * 0.6);
        paintSymbol(painter, QStringLiteral("chevron.right"),
                    QRectF(end - 16 * s, rect.center().y() - 8 * s, 16 * s, 16 * s), accessory, s);
    } else if (item.shortcut) {
        accessoryWidth = metrics.horizontalAdvance(*item.shortcut);
        painter.setOpacity(base * (item.enabled ? 1.0 : 0.4) * 0.6);
        painter.setFont(font);
        painter.setPen(accessory);
        painter.drawText(QRectF(end - accessoryWidth, rect.top(), accessoryWidth, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, *item.shortcut);
    }
    painter.setOpacity(base * (item.enabled ? 1.0 : 0.4));
    painter.setFont(font);
    painter.setPen(text);
    // At scale 1, a row 240 wide starting at 0 has x 34 and end 230; with the 16 wide arrow that
    // leaves 230 - 16 - 16 - 34 = 164 for the title. A very narrow row gives 0, not a negative
    // width.
    const double room = std::max(0.0, end - accessoryWidth - 16 * s - x);
    painter.drawText(QRectF(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(item.title, Qt::ElideRight, room));
    painter.restore();
}

void BrandMenuPanel::paintTypingRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, bool isDark)
{
    BrandMenuController *c = m_controller;
    const double s = interfaceScale();
    const QColor ink = kInk.resolve(isDark);
    const QColor accent = Tint::shared().accentColour().resolve(isDark);
    BrandIconView::paint(painter, QPointF(rect.left() + 4 * s, rect.center().y() - 11 * s), s, item.icon, ink, false,
                         MoveValues{}, 0);
    // The field starts where a title would and ends 6 * s short of the row's right edge: from 34
    // to 234 in a row 240 wide at scale 1.
    const QRectF field(rect.left() + 4 * s + 22 * s + 8 * s, rect.center().y() - 12 * s,
                       rect.width() - (4 + 22 + 8 + 6) * s, 24 * s);
    painter.fillPath(continuousRoundedRect(field, 6 * s), kField.resolve(isDark));
    strokeInside(painter, field, 6 * s, 1.5 * s, accent);
    const QRectF inner = field.adjusted(7 * s, 0, -7 * s, 0);
    painter.save();
    painter.setClipRect(inner);
    // Split by the same function insertTyped uses, so the caret and selection indexes count the
    // same pieces.
    const QStringList chars = menuCharacters(c->typed());
    const int n = int(chars.size());
    auto caretAt = [&](double x) { painter.fillRect(QRectF(x + 0.5 * s, inner.center().y() - 7.5 * s, 1.5 * s, 15 * s), accent); };
    if (n == 0) {
        const QFont font = appFont(Face::instrumentSansMedium, 14 * s);
        painter.setFont(font);
        // Faint, yet no fainter than dark pages keep legible.
        painter.setPen(inkColour(0.5).resolve(isDark));
        caretAt(inner.left());
        const auto *input = std::get_if<BrandMenuItem::Input>(&item.kind);
        painter.drawText(inner.adjusted(2.5 * s, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, input ? input->prompt : QString());
    } else {
        const QFont font = appFont(Face::instrumentSansSemiBold, 14 * s);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const std::optional<std::pair<int, int>> sel = c->selection();
        // The caret takes its own space between characters, and a selection hides it, so then it
        // adds no width.
        const double caretWidth = sel ? 0 : 2.5 * s;
        const double width = metrics.horizontalAdvance(chars.join(QString())) + caretWidth;
        // Under 19 characters the text starts at the left. From 19 on it is set against the right
        // edge, so its end stays in view and the clip cuts the start if it is too wide.
        double x = n < 19 ? inner.left() : inner.right() - width;
        const int k = std::min(n, c->typedCaret());
        // Goes one past the last character so that a caret at the very end is drawn; the break
        // below stops before chars[n] is read.
        for (int i = 0; i <= n; ++i) {
            if (!sel && i == k) {
                caretAt(x);
                x += caretWidth;
            }
            if (i == n)
                break;
            const double w = metrics.horizontalAdvance(chars[i]);
            // The end index is not part of the selection: 2 to 5 shades characters 2, 3 and 4.
            if (sel && i >= std::clamp(sel->first, 0, n) && i < std::clamp(sel->second, 0, n))
                painter.fillRect(QRectF(x, inner.center().y() - 9 * s, w, 18 * s), withAlpha(accent, 0.25));
            painter.setPen(ink);
            // The rectangle is a little wider than the character, but x moves on by w alone.
            painter.drawText(QRectF(x, inner.top(), w + 4 * s, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, chars[i]);
            x += w;
        }
    }
    painter.restore();
}

void BrandMenuPanel::paintFindField(QPainter &painter, QRectF rect, bool isDark)
{
    BrandMenuController *c = m_controller;
    const double s = interfaceScale();
    const QColor ink = kInk.resolve(isDark);
    painter.fillPath(continuousRoundedRect(rect, 8 * s), kField.resolve(isDark));
    strokeInside(painter, rect, 8 * s, 1.5 * s, ink);
    double x = rect.left() + 10 * s;
    painter.save();
    // Multiplied into the current opacity so the symbol fades in with the card.
    painter.setOpacity(painter.opacity() * 0.6);
    paintSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(x, rect.center().y() - 8 * s, 16 * s, 16 * s), ink, s);
    painter.restore();
    x += 16 * s + 6 * s;
    const bool empty = c->search().isEmpty();
    const QFont font = appFont(empty ? Face::instrumentSansMedium : Face::instrumentSansSemiBold, 13 * s);
    painter.setFont(font);
    painter.setPen(empty ? withAlpha(ink, 0.5) : ink);
    const QString text = empty ? QStringLiteral("Find a song") : c->search();
    // The last 8 * s hold the caret: a gap of 6 * s and its width of 1.5 * s.
    const double room = rect.right() - 10 * s - x - 8 * s;
    // Cut at the left, so the characters typed last stay visible beside the caret.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideLeft, room);
    painter.drawText(QRectF(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Measured from the text as shown, so the caret follows the shortened text, or the placeholder
    // while the search is empty.
    x += QFontMetricsF(font).horizontalAdvance(shown) + 6 * s;
    painter.fillRect(QRectF(x, rect.center().y() - 7 * s, 1.5 * s, 14 * s), Tint::shared().accentColour().resolve(isDark));
}

} // namespace vellory
