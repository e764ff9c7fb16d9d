/*
 * Shows or hides itself from three things read afresh in refresh: the number of arrivals, the
 * stored hide record and the clock. The close button writes that record and refreshes; the sort
 * button only tells the arrivals model to settle. No model signal is connected here, so a changed
 * count shows once refresh is called.
 */
#include "ui/home/waiting_line.h"

#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/home/waiting_line_rule.h"
#include "platform/clock.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/home_text.h"
#include "ui/tidy/tidy_close_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace vellory {
namespace {
int waitingScaled(double design) { return int(std::lround(design * interfaceScale())); }
constexpr double kWaitingBelow = 26;
// Seconds with their fraction; the hide record is written and later compared in this same unit.
double waitingNowSeconds(const AppModel &model) { return double(model.clock().now().toMSecsSinceEpoch()) / 1000; }
} // namespace

WaitingLine::WaitingLine(AppModel &model, std::function<QString(qint64)> waitingText, QWidget *parent)
    : QWidget(parent), m_model(model), m_waitingText(std::move(waitingText))
{
    const double s = interfaceScale();
    setObjectName(QStringLiteral("WaitingLine"));
    filmMark(this, "waiting:root");
    auto *row = new QHBoxLayout(this);
    // 26 of room below the card, inside the line so a hidden line leaves none.
    row->setContentsMargins(waitingScaled(16), waitingScaled(10), waitingScaled(10), waitingScaled(10 + kWaitingBelow));
    row->setSpacing(waitingScaled(12));
    m_line = new HomeText(QString(), appFont(Face::instrumentSansSemiBold, 14 * s),
                          [](const QWidget *w) { return Theme::ink.in(w); });
    filmMark(m_line, "waiting:line");
    row->addWidget(m_line, 1, Qt::AlignVCenter);
    m_sort = new BrandButton(QStringLiteral("Sort them"), BrandButton::Style::secondary, true);
    m_sort->setToolTip(QStringLiteral("File the new memos into their songs"));
    filmMark(m_sort, "waiting:sort");
    connect(m_sort, &QAbstractButton::clicked, this, [this] { m_model.arrivals().settleArrivals(); });
    row->addWidget(m_sort, 0, Qt::AlignVCenter);
    m_close = new TidyCloseButton({.side = 22, .arm = 3.5, .stroke = 2, .ringRadius = 5});
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setToolTip(QStringLiteral("Hide until more memos wait"));
    filmMark(m_close, "waiting:close");
    // The record is written first because refresh reads it back from the defaults to decide
    // whether to hide. It holds the count and time of the click.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        WaitingLineHide{waiting(), waitingNowSeconds(m_model)}.write(m_model.defaults());
        refresh();
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    // Comes last, as it fills m_line and settles the first visibility.
    refresh();
}

qint64 WaitingLine::waiting() const { return m_model.arrivals().arrivals().size(); }
QString WaitingLine::line() const { return m_line->text(); }

void WaitingLine::refresh()
{
    const qint64 count = waiting();
    const bool shows = waitingLineShows(count, WaitingLineHide::read(m_model.defaults()), waitingNowSeconds(m_model));
    // While hidden, the text is left alone, so line() still returns the words last shown.
    setVisible(shows);
    if (!shows)
        return;
    // Without a text function the bare number stands in, such as "7".
    const QString text = m_waitingText ? m_waitingText(count) : QString::number(count);
    m_line->setText(text);
    setAccessibleName(text);
}

void WaitingLine::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves out the room kept below the card. At scale 1 the bottom margin is 36: 10 inside the
    // card and these 26 under it, so a widget 80 high paints a card of 54.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -kWaitingBelow * s);
    painter.fillPath(continuousRoundedRect(card, 14 * s), Tint::shared().washColour().in(this));
    strokeInside(painter, card, 14 * s, 2 * s, Theme::ink.in(this));
}

} // namespace vellory
