/*
 * Draws a playback bar from one HearBarState value and turns clicks into signals. setState stores
 * the value, and refresh hands it on to the buttons, the text blocks and the part strip. With a
 * session attached through follow, a timer polls it through readSession and the bar's signals are
 * wired to it, so the effect of a press shows when the session is next read. An event filter on
 * the whole application picks out right clicks that land on the bar or its children.
 */
#include "ui/playback/hear_bar.h"

#include "study/hear_session.h"
#include "ui/design/art/symbol_image.h"
#include "ui/design/controls/plain_control.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/goodbits/good_bits_section.h"
#include "ui/playback/part_strip.h"
#include "ui/playback/playback_symbols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace vellory {

namespace {

QString hearClock(double seconds) { return GoodBitsSection::clockText(seconds); }

// A transport button drawn by a function: the round play button and the small squares.
class HearBarButton : public PlainWholeButton
{
public:
    // side is in unscaled units; fitToScale turns it into pixels and has to run again after each
    // scale change. symbol stays empty until the owner sets it, and the draw function reads it at
    // paint time.
    HearBarButton(double side, double ringRadius, std::function<void(QPainter &, HearBarButton *)> draw, QWidget *parent)
        : PlainWholeButton(parent), m_side(side), m_draw(std::move(draw))
    {
        setUpPlainControl(this, {.ringRadius = ringRadius});
        fitToScale();
    }
    void fitToScale()
    {
        const int px = int(std::round(m_side * interfaceScale()));
        setFixedSize(px, px);
    }
    QString symbol;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PlainWholeButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before the draw function runs, so that face, outline and glyph of a disabled button
        // fade together.
        if (!isEnabled())
            painter.setOpacity(0.4);
        m_draw(painter, this);
    }
    void changeEvent(QEvent *event) override
    {
        PlainWholeButton::changeEvent(event);
        // The pointer shape follows the enabled state from here, so refresh needs only to call
        // setEnabled.
        if (event->type() == QEvent::EnabledChange)
            handPointer(this, isEnabled());
    }

private:
    double m_side;
    std::function<void(QPainter &, HearBarButton *)> m_draw;
};

void paintSquareButton(QPainter &painter, HearBarButton *button)
{
    const double s = interfaceScale();
    const QRectF face(button->rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::buttonFill.in(button));
    painter.drawPath(continuousRoundedRect(face, 8 * s));
    strokeInside(painter, face, 8 * s, 1.5 * s, Theme::ink.in(button));
    const double g = 12 * s;
    paintSymbol(painter, button->symbol, QRectF(face.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), Theme::ink.in(button));
}

void paintRoundButton(QPainter &painter, HearBarButton *button)
{
    const double s = interfaceScale();
    const QRectF face(button->rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tint::shared().accentColour().in(button));
    painter.drawEllipse(face);
    painter.setPen(QPen(Theme::ink.in(button), 2 * s));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 s wide and centred on its path, so the inset of s puts its outer edge on the
    // disc's edge. Without it the outer half of the ring would be cut off by the widget.
    painter.drawEllipse(face.adjusted(s, s, -s, -s));
    const double g = 16 * s;
    paintSymbol(painter, button->symbol, QRectF(face.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), Theme::paper.in(button));
}

// A block of text painted by a function, at a fixed size.
class HearBarText : public QWidget
{
public:
    // The draw function gets the widget as well, for its size and its colours, and runs anew at
    // each paint.
    HearBarText(std::function<void(QPainter &, HearBarText *)> draw, QWidget *parent)
        : QWidget(parent), m_draw(std::move(draw))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_draw(painter, this);
    }

private:
    std::function<void(QPainter &, HearBarText *)> m_draw;
};

// Used both to paint the time and to measure it in refresh; with two different fonts the fixed
// width would not fit the text.
QFont timeFont() { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }

} // namespace

HearBarReadout hearBarReadout(const HearBarState &state)
{
    HearBarReadout out;
    int found = -1;
    for (int i = 0; i < int(state.starts.size()); ++i) {
        // The last match wins. With starts 0, 12.5 and 30, a time of 12.4995 already counts as the
        // second block, since 12.5 is below 12.5005, so a time just short of a boundary does not
        // show the part before it.
        if (state.starts[size_t(i)] <= state.t + 0.001)
            found = i;
    }
    // found is still -1 when there are no starts or the time lies before the first one; the first
    // part is then taken as current.
    out.current = std::max(found, 0);
    out.part = out.current < int(state.parts.size()) ? state.parts[size_t(out.current)] : QString();
    // Tests found rather than current, so next is also disabled before the first start. With three
    // starts, found 1 leaves it enabled, as 2 is below 3, and found 2 disables it.
    out.nextDisabled = found < 0 || found + 1 >= int(state.starts.size());
    return out;
}

HearBar::HearBar(QWidget *parent) : QWidget(parent)
{
    registerPlaybackSymbols();
    auto *round = new HearBarButton(44, 22, paintRoundButton, this);
    m_play = round;
    filmMark(m_play, "hearbar:play");
    auto square = [this](const char *symbol, const char *label, const char *mark) {
        auto *button = new HearBarButton(30, 8, paintSquareButton, this);
        button->symbol = QString::fromLatin1(symbol);
        button->setToolTip(QString::fromLatin1(label));
        button->setAccessibleName(QString::fromLatin1(label));
        filmMark(button, mark);
        return button;
    };
    m_previous = square("backward.end.fill", "Previous part", "hearbar:previous");
    m_next = square("forward.end.fill", "Next part", "hearbar:next");
    m_stop = square("xmark", "Stop", "hearbar:close");

    // Reads m_state through the captured this each time it paints, so a new state needs only an
    // update of the block.
    m_title = new HearBarText([this](QPainter &painter, HearBarText *w) {
        const double s = interfaceScale();
        const QFont nameFont = appFont(Face::instrumentSansSemiBold, 14 * s);
        const QFont partFont = appFont(Face::instrumentSansMedium, 12.5 * s);
        const QFontMetricsF nameMetrics(nameFont), partMetrics(partFont);
        // Centres the two lines and the 2 s gap between them as one group; partLine below has to
        // use the same gap.
        const double top = (w->height() - nameMetrics.height() - 2 * s - partMetrics.height()) / 2;
        painter.setFont(nameFont);
        painter.setPen(Theme::ink.in(w));
        painter.drawText(QRectF(0, top, w->width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(m_state.name, Qt::ElideRight, w->width()));
        painter.setFont(partFont);
        painter.setPen(Tint::shared().accentColour().in(w));
        const QRectF partLine(0, top + nameMetrics.height() + 2 * s, w->width(), partMetrics.height());
        const QString part = partMetrics.elidedText(readout().part, Qt::ElideRight, w->width());
        painter.drawText(partLine, Qt::AlignLeft | Qt::AlignVCenter, part);
        // The mark covers the width of the text as elided, not the whole line, and is left out
        // when there is no part.
        if (!part.isEmpty())
            filmMarkPainted(w, QStringLiteral("hearbar:part"),
                            QRectF(partLine.topLeft(), QSizeF(partMetrics.horizontalAdvance(part), partLine.height())));
    }, this);
    filmMark(m_title, "hearbar:title");

    m_time = new HearBarText([this](QPainter &painter, HearBarText *w) {
        const double s = interfaceScale();
        const QFont font = timeFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const QString now = hearClock(m_state.t), slash = QStringLiteral("/"), total = hearClock(m_state.duration);
        double x = 0;
        const QRectF line(0, 0, w->width(), w->height());
        painter.setPen(Tint::shared().accentColour().in(w));
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, now);
        // x moves on by each text's width and a 4 s gap, here and after the slash. The two gaps
        // are the 8 s that refresh adds when it sizes this block, so the numbers must change
        // together.
        x += metrics.horizontalAdvance(now) + 4 * s;
        painter.setPen(inkColour(0.4).in(w));
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, slash);
        x += metrics.horizontalAdvance(slash) + 4 * s;
        painter.setPen(Tint::shared().accentColour().in(w));
        painter.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, total);
    }, this);

    m_strip = new HearBarPartStrip(this);

    auto *row = new QHBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(m_play), m_title, static_cast<QWidget *>(m_previous)})
        row->addWidget(w, 0, Qt::AlignVCenter);
    // The strip alone has a stretch factor, so it takes the width its fixed-size neighbours leave.
    row->addWidget(m_strip, 1, Qt::AlignVCenter);
    for (QWidget *w : {static_cast<QWidget *>(m_next), m_time, static_cast<QWidget *>(m_stop)})
        row->addWidget(w, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has to come after the buttons, the title, the strip and the layout are made, since it
    // resizes or adjusts each of them.
    fitToScale();
    // The bar stands for the whole session: it takes each new interface size as it comes.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        fitToScale();
        refresh();
    });

    connect(m_play, &QAbstractButton::clicked, this, &HearBar::togglePlay);
    connect(m_previous, &QAbstractButton::clicked, this, &HearBar::previousPart);
    connect(m_next, &QAbstractButton::clicked, this, &HearBar::nextPart);
    connect(m_stop, &QAbstractButton::clicked, this, &HearBar::stop);
    connect(m_strip, &HearBarPartStrip::playFrom, this, &HearBar::playFrom);
    // Set on the application because a press goes to the child under the pointer, not to the bar.
    // eventFilter sorts out which presses belong here.
    qApp->installEventFilter(this);

    m_redraw.setInterval(100);
    connect(&m_redraw, &QTimer::timeout, this, &HearBar::readSession);
    // The default state is not shown, so this first call hides the child widgets until a state
    // arrives.
    refresh();
}

void HearBar::readSession()
{
    if (!m_session)
        return;
    // Starts from the defaults and fills in each field afresh, so nothing of the previous state
    // lingers.
    HearBarState next;
        next.shown = m_session->songID() && m_session->demo();
        next.name = m_session->name();
        for (const auto &step : m_session->steps())
            next.parts.push_back(step.part);
        next.starts = m_session->starts();
        next.duration = m_session->duration();
        next.t = m_session->time();
    next.isPlaying = m_session->isPlaying();
    setState(next);
}

HearBar::~HearBar() { qApp->removeEventFilter(this); }

void HearBar::fitToScale()
{
    const double s = interfaceScale();
    // The members are declared as PlainWholeButton, but the constructor makes all four as
    // HearBarButton, and the cast relies on that.
    for (PlainWholeButton *button : {m_play, m_previous, m_next, m_stop})
        static_cast<HearBarButton *>(button)->fitToScale();
    m_title->setFixedSize(int(220 * s), int(44 * s));
    layout()->setContentsMargins(int(20 * s), 0, int(20 * s), 0);
    static_cast<QHBoxLayout *>(layout())->setSpacing(int(14 * s));
    // The strip's size hint depends on the scale, so the layout has to be told to ask for it
    // again.
    m_strip->updateGeometry();
    setFixedHeight(int(84 * s));
}

QSize HearBar::sizeHint() const { return QSize(int(900 * interfaceScale()), int(84 * interfaceScale())); }

void HearBar::follow(HearSession *session)
{
    // The session is not owned and this pointer does not clear itself: call follow with null
    // before the session is destroyed, as the timer reads through it. Null stops the polling but
    // leaves the last state on the bar, so hiding it takes a setState call.
    m_session = session;
    if (!session) {
        m_redraw.stop();
        return;
    }
    connect(this, &HearBar::togglePlay, session, &HearSession::togglePlay, Qt::UniqueConnection);
    // session is also the context object, so Qt drops the connection when the session is
    // destroyed.
    connect(this, &HearBar::previousPart, session, [session] { session->skip(false); });
    connect(this, &HearBar::nextPart, session, [session] { session->skip(true); });
    connect(this, &HearBar::stop, session, &HearSession::stop, Qt::UniqueConnection);
    connect(this, &HearBar::playFrom, session, &HearSession::playFrom, Qt::UniqueConnection);
    m_redraw.start();
    // Shows the session at once instead of after the first 100 ms.
    readSession();
}

void HearBar::setState(const HearBarState &state)
{
    m_state = state;
    refresh();
}

void HearBar::refresh()
{
    const HearBarReadout r = readout();
    // Only the children are hidden; the bar itself keeps its place and fixed height, and
    // paintEvent leaves it blank. The cast skips children that are not widgets, such as the
    // layout.
    for (QObject *child : children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            w->setVisible(m_state.shown);
    }
    auto *play = static_cast<HearBarButton *>(m_play);
    play->symbol = m_state.isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    const QString playLabel = m_state.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play");
    play->setToolTip(playLabel);
    play->setAccessibleName(playLabel);
    m_next->setEnabled(!r.nextDisabled);
    m_title->setAccessibleName(m_state.name + QStringLiteral(". Now: ") + r.part);
    m_time->setAccessibleName(hearClock(m_state.t) + QStringLiteral(" of ") + hearClock(m_state.duration));
    const QFontMetricsF metrics(timeFont());
    const double s = interfaceScale();
    // Two clocks, the slash and the two 4 s gaps, rounded up so that the last digit is not cut.
    // Measured at each refresh because the width changes with the digits; the strip gives or takes
    // the difference.
    m_time->setFixedSize(int(std::ceil(metrics.horizontalAdvance(hearClock(m_state.t)) + metrics.horizontalAdvance(QStringLiteral("/"))
                                       + metrics.horizontalAdvance(hearClock(m_state.duration)) + 8 * s)),
                         int(std::ceil(metrics.height())));
    // Comes before setTime, because it may replace the blocks and the current one has to be marked
    // among the new ones.
    m_strip->setRun(m_state.parts, m_state.starts, m_state.duration);
    m_strip->setTime(m_state.t, r.current);
    update();
    // The text blocks and buttons read their data only when they paint, so each has to be asked.
    // findChildren also goes into nested widgets and so reaches the blocks inside the strip.
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}

void HearBar::paintEvent(QPaintEvent *)
{
    if (!m_state.shown)
        return;
    const double s = interfaceScale();
    QPainter painter(this);
    painter.fillRect(rect(), Theme::card.in(this));
    painter.fillRect(QRectF(0, 0, width(), 2 * s), Theme::ink.in(this));
}

bool HearBar::eventFilter(QObject *watched, QEvent *event)
{
    // Events for the application's other objects pass through here too, so the cheap tests come
    // first and the ancestry is looked up only for presses while the bar is shown.
    if (event->type() != QEvent::MouseButtonPress || !m_state.shown)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // isAncestorOf does not count the widget itself, so the bar is compared separately. Watched
    // objects that are not widgets, such as the native window object, fail the cast and pass on.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Ctrl-click stays a plain click here: on this desktop it never opens a context menu.
    if (mouse->button() != Qt::RightButton)
        return false;
    emit menuRequested(mouse->globalPosition().toPoint());
    // Ends the press here, so the button or block under the pointer never sees it.
    return true;
}

} // namespace vellory
