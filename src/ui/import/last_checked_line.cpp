/*
 * Keeps a line of text in step with the clock: a callback words it for the present moment, and a
 * timer that renews itself asks for it every 15 seconds. checked() asks at once, between ticks.
 * Both ways go through redraw(), which does nothing further when the words are unchanged.
 * makeLastCheckedLine() connects the line to the app model.
 */
#include "ui/import/last_checked_line.h"

#include "model/app_model.h"
#include "model/arrivals/arrival_texts.h"
#include "platform/clock.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace vellory {

namespace {
constexpr qint64 kLastCheckedRedrawMs = 15'000;

QFont lastCheckedFont() { return appFont(Face::instrumentSansRegular, 12 * interfaceScale()); }
} // namespace

LastCheckedLine::LastCheckedLine(std::function<QString(const QDateTime &)> textAt, Clock &clock, QWidget *parent)
    : QWidget(parent), m_textAt(std::move(textAt)), m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markAsFrequentlyUpdating(this);
    // The font follows the scale while the words stay the same, so redraw() would return early;
    // size and picture are refreshed directly.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        update();
    });
    redraw();
    scheduleRedraw();
}

LastCheckedLine::~LastCheckedLine() { m_clock.cancel(m_timer); }

void LastCheckedLine::checked() { redraw(); }

void LastCheckedLine::scheduleRedraw()
{
    // Each run books the next and replaces m_timer, so the destructor has just one pending call to
    // cancel.
    m_timer = m_clock.schedule(
        kLastCheckedRedrawMs,
        [this] {
            redraw();
            scheduleRedraw();
        },
        this);
}

void LastCheckedLine::redraw()
{
    const QString next = m_textAt ? m_textAt(m_clock.now()) : QString();
    // Ticks that give the same words stop here, sparing a repaint and a screen reader event.
    if (next == m_text)
        return;
    m_text = next;
    setAccessibleName(m_text);
    // Screen readers hear the line as one that updates often.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    updateGeometry();
    update();
}

QSize LastCheckedLine::sizeHint() const
{
    const QFontMetricsF metrics(lastCheckedFont());
    // Rounded up, so 101.2 becomes 102 and the last letter is not cut off.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

void LastCheckedLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(lastCheckedFont());
    QColor ink = Theme::ink.in(this);
    ink.setAlphaF(0.7f);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

LastCheckedLine *makeLastCheckedLine(AppModel &model, QWidget *parent)
{
    // With the model gone the callback passes nullopt, as when no check is known.
    QPointer<AppModel> source(&model);
    auto *line = new LastCheckedLine(
        [source](const QDateTime &now) {
            return lastCheckedText(source ? source->lastChecked() : std::nullopt, now);
        },
        model.clock(), parent);
    QObject::connect(&model, &AppModel::lastCheckedChanged, line, &LastCheckedLine::checked);
    return line;
}

} // namespace vellory
