/*
 * Draws a memo's round tick box and turns clicks on it into changes of the model's selection.
 * TickBox handles the painting, the press tracking and the click count, and knows nothing of the
 * model. TickSlot owns one box, sets its state from the model in refresh, and passes clicks on to
 * MemoTicks. The box changes its look only when the slot refreshes, never from the click itself.
 * While all boxes are forced to show, slots also record where each box lies in its window.
 */
#include "ui/memos/tick_box.h"

#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/ticks/memo_ticks.h"
#include "songs/songs_model.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memos/row_click.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

namespace vellory {

namespace {
constexpr double kTickBoxSquare = 28;
constexpr double kTickBoxCircle = 20;
constexpr double kTickBoxReleaseSlack = 8;
double tickBoxScale() { return InterfaceScale::shared().value(); }
} // namespace

TickBox::TickBox(bool on, const QString &title, std::function<void(int)> action, QWidget *parent)
    : PlainWholeButton(parent), m_on(on), m_title(title), m_action(std::move(action))
{
    setFocusPolicy(Qt::TabFocus);
    PointerHover::attach(this, false, [this](bool lit) {
        m_hovering = lit;
        update();
    });
    handPointer(this, true);
    focusRingModifier(this, 10);
    RowClick::watchPresses();
    // A press through the button itself (a screen reader's "Press") is a single click; the
    // mouse's own presses and releases are taken above and never reach the button's click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action(1);
    });
    restate();
}

void TickBox::setOn(bool on)
{
    // The early return spares a tooltip, an accessibility update and a repaint when a refresh
    // brings no change.
    if (m_on == on)
        return;
    m_on = on;
    restate();
    update();
}

void TickBox::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    restate();
}

QString TickBox::helpText() const { return m_on ? QStringLiteral("Untick") : QStringLiteral("Tick to select"); }
QString TickBox::accessibleLabel() const { return (m_on ? QStringLiteral("Untick ") : QStringLiteral("Tick ")) + m_title; }

void TickBox::restate()
{
    setToolTip(helpText());
    setAccessibleName(accessibleLabel());
    // The tick lives in m_on, so Qt's own checked state stays off and click() cannot toggle it.
    setCheckable(false);
    // A screen reader hears a ticked box as selected.
    setAccessibleSelected(this, m_on);
}

bool TickBox::countsRelease(QPointF at) const
{
    const double grow = kTickBoxReleaseSlack;
    // The slack is not scaled. At scale 1 the box is 28 wide, so a release at x = -8 or x = 36
    // still counts and one at x = 37 does not.
    return QRectF(rect()).adjusted(-grow, -grow, grow, grow).contains(at);
}

QSize TickBox::sizeHint() const
{
    const int side = int(std::lround(kTickBoxSquare * tickBoxScale()));
    return {side, side};
}

void TickBox::paintEvent(QPaintEvent *)
{
    // A box drawn where it now lies: scrolled or laid out anew since its slot last refreshed.
    if (auto *slot = qobject_cast<TickSlot *>(parentWidget()))
        slot->recordFrame();
    const double s = tickBoxScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = kTickBoxCircle * s;
    const QRectF circle(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
    QColor fill = Theme::card.in(this);
    if (m_on)
        fill = Tint::shared().accentColour().in(this);
    else if (m_hovering)
        fill = Tint::shared().washColour().in(this);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    const double line = 1.5 * s;
    p.setPen(QPen(Theme::ink.in(this), line));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the circle is drawn in by half the line to keep the outer
    // edge on the 20 × s circle.
    p.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    if (m_on) {
        const double m = 9 * s;
        paintTickMark(p, QRectF(circle.center() - QPointF(m / 2, m / 2), QSizeF(m, m)), Theme::paper.in(this));
    }
}

// The box takes its presses whole, so the row under it never sees them.
void TickBox::mousePressEvent(QMouseEvent *event)
{
    // The press watch has already cleared the claim for this press, so the claim set here lasts
    // until the next press and keeps rows from taking it as a click.
    RowClick::claimPress();
    m_pressed = true;
    m_count = 1;
    event->accept();
    setDown(true);
}

void TickBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    m_pressed = true;
    // Qt sends press, release, double click, release, so a double click calls the action twice:
    // first with 1, then with 2.
    m_count = 2;
    event->accept();
    setDown(true);
}

void TickBox::mouseReleaseEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    setDown(false);
    event->accept();
    if (!m_pressed)
        return;
    // The press state is reset before the action runs, and nothing of the box is touched after it.
    m_pressed = false;
    if (countsRelease(event->position()) && m_action)
        m_action(m_count);
}

void TickBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button's clicked signal, so the keyboard reaches the action with a
        // count of 1.
        click();
        event->accept();
        return;
    }
    PlainWholeButton::keyPressEvent(event);
}

bool &TickSlot::tickBoxesAlwaysShown()
{
    // Slots read this only when they refresh or record a frame, so setting it does not by itself
    // show boxes that are hidden.
    static bool shown = false;
    return shown;
}

QHash<QString, QRectF> &TickSlot::tickBoxFrames()
{
    static QHash<QString, QRectF> frames;
    return frames;
}

std::optional<QPointF> tickFramePoint(const QString &memoID, const QWidget *window)
{
    if (!window)
        return std::nullopt;
    const auto frame = TickSlot::tickBoxFrames().constFind(memoID);
    if (frame == TickSlot::tickBoxFrames().cend())
        return std::nullopt;
    return frame->center();
}

TickSlot::TickSlot(AppModel &model, const QString &memoID, const QString &title, QWidget *parent)
    : QWidget(parent), m_model(model), m_memoID(memoID),
      m_box(new TickBox(false, title, [this](int count) { clicked(count); }, this))
{
    refresh();
}

QSize TickSlot::sizeHint() const { return m_box->sizeHint(); }

void TickSlot::resizeEvent(QResizeEvent *) { m_box->setGeometry(rect()); }

void TickSlot::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    refresh();
}

void TickSlot::setTitle(const QString &title) { m_box->setTitle(title); }

void TickSlot::setMemoID(const QString &memoID)
{
    // Only the ID and the hover change here. The caller must set the new memo's title as well, or
    // the box keeps announcing the old one.
    if (m_memoID == memoID)
        return;
    m_memoID = memoID;
    m_hovering = false;
    refresh();
}

void TickSlot::refresh()
{
    const bool ticked = m_model.songs().selectedMemoIDs().contains(m_memoID);
    m_shown = m_hovering || m_model.memoListArea().ticking() || tickBoxesAlwaysShown();
    // The model may hold selected IDs outside tick mode; the box shows them as ticked only while
    // ticking.
    m_box->setOn(ticked && m_model.memoListArea().ticking());
    // Hidden, the box keeps its place in the row but takes no clicks.
    m_box->setVisible(m_shown);
    recordFrame();
}

void TickSlot::recordFrame() const
{
    if (tickBoxesAlwaysShown() && m_box->window() && !m_memoID.isEmpty())
        tickBoxFrames().insert(m_memoID, QRectF(m_box->mapTo(m_box->window(), QPoint(0, 0)), QSizeF(m_box->size())));
}

void TickSlot::clicked(int count)
{
    MemoTicks &ticks = MemoTicks::of(m_model);
    // The first click of a double click has already gone through tickClick. If the second is not
    // taken as "untick everything", it falls through and counts as one more ordinary click.
    if (count > 1 && ticks.untickOnDoubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval()))
        return;
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    ticks.tickClick(m_memoID, ticks.listOnScreen(), true,
                    MemoTicks::Modifiers{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier)});
}

} // namespace vellory
