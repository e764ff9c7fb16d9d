/*
 * Paints a memo's title on one line, cut with an ellipsis when the widget is too narrow, and makes
 * it a button only if an action was given at construction. Setters store the new value and request
 * a repaint, adding a layout update where the size may change. Measuring, eliding and painting all
 * start from the same font, so the size hints match what is drawn.
 */
#include "ui/memo/memo_title.h"

#include "ui/design/controls/focus_ring.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_hover.h"
#include "ui/design/interaction/pointer_shape.h"

#include <QPainter>

namespace vellory {

MemoTitle::MemoTitle(const Memo &memo, double size, BodyWeight weight, const QString &place,
                     std::function<void()> action, QWidget *parent)
    : PlainWholeButton(parent), m_memo(memo), m_size(size), m_weight(weight), m_action(std::move(action))
{
    setObjectName(QStringLiteral("MemoTitle"));
    const QByteArray mark = (QStringLiteral("memotitle:") + place).toUtf8();
    filmMark(this, mark.constData());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_action) {
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        setToolTip(QStringLiteral("Show this memo where it lives"));
        connect(this, &QAbstractButton::clicked, this, [this] {
            // Runs a copy, so the callable outlives the call even if the action deletes this
            // title.
            if (auto act = m_action)
                act();
        });
        PointerHover::attach(this, false, [this](bool lit) {
            if (m_hovering == lit)
                return;
            m_hovering = lit;
            update();
        });
        // The title is the shape; the ring sits round it at radius 4.
        focusRingModifier(this, 4);
    } else {
        setFocusPolicy(Qt::NoFocus);
        // Without an action, clicks fall through to the widget underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    refresh();
}

void MemoTitle::setMemo(const Memo &memo)
{
    // Compared before the assignment below, which would otherwise make the titles always equal.
    const bool changed = memo.title != m_memo.title;
    m_memo = memo;
    if (changed)
        refresh();
}

void MemoTitle::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void MemoTitle::setSize(double size)
{
    m_size = size;
    updateGeometry();
    update();
}

QFont MemoTitle::titleFont() const { return appFont(faceFor(m_weight), m_size); }

void MemoTitle::refresh()
{
    // The accessible name keeps the whole title, even when the painted text is elided.
    if (m_action)
        setAccessibleName(m_memo.title + QStringLiteral(". Show it where it lives"));
    else
        setAccessibleName(m_memo.title);
    updateGeometry();
    update();
}

QString MemoTitle::shownText() const
{
    return QFontMetrics(titleFont()).elidedText(m_memo.title, Qt::ElideRight, std::max(0, width()));
}

QSize MemoTitle::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    // One spare pixel: an advance of 120 asks for 121.
    return {metrics.horizontalAdvance(m_memo.title) + 1, metrics.height()};
}

// Zero width lets a layout squeeze the title, which then elides.
QSize MemoTitle::minimumSizeHint() const { return {0, QFontMetrics(titleFont()).height()}; }

void MemoTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font = titleFont();
    font.setUnderline(m_action && m_hovering);
    painter.setFont(font);
    // Until a valid colour is set, the palette's text colour applies.
    painter.setPen(m_colour.isValid() ? m_colour : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace vellory
