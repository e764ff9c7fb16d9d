/*
 * Draws the moving parts of the building screen and keeps them in step with the figures they are
 * given. A part takes new values through its set, setState or refresh call, stores them, updates
 * the words for screen readers and then repaints from what it stored, so painting never asks how
 * far the build is. Sizes are written in design points and multiplied by the interface scale when
 * used, which lets a later change of scale take effect. Layers that animate are child widgets laid
 * over their owner and placed again whenever it is resized. The wall differs from the rest: it
 * reads the app model itself and decides whether anything it shows has changed.
 */
#include "ui/building/building_parts.h"

#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/listening/listening_model.h"
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QVariantAnimation>
#include <algorithm>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace vellory {

namespace {
double s() { return interfaceScale(); }
// Scales first and rounds afterwards, to the nearest whole pixel: 22 points at a scale of 1.25 are
// 27.5 and become 28.
int px(double design) { return int(std::lround(design * s())); }
QColor withAlpha(QColor colour, double opacity)
{
    // Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 given
    // an opacity of 0.3 ends at 0.15.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}
QColor accent(const QWidget *w) { return Tint::shared().accentColour().in(w); }
} // namespace

// ---- BuildRing --------------------------------------------------------------------------

BuildRing::BuildRing(double size, double stroke, bool showsPercent, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(stroke), m_ring(new RingLayer(this))
{
    m_ring->setStroke(stroke);
    // The ring and the percentage are left out for screen readers because this widget speaks for
    // both, with its own name and description.
    hideFromAccessibility(m_ring);
    if (showsPercent) {
        // Made only when asked for, so m_percent stays null on a plain ring and every use of it
        // has to be guarded.
        m_percent = new PixelHeading(QStringLiteral("0%"), 40 * s(), this);
        hideFromAccessibility(m_percent);
    }
    setAccessibleName(QStringLiteral("Progress"));
    setFixedSize(sizeHint());
    setAccessibleDescription(QStringLiteral("0 percent"));
    // Made with the screens at the app's start, before the size it starts at is known.
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        if (m_percent)
            m_percent->setSize(40 * s());
        // The parts are placed by hand as well, since the rounded size may come out the same, or
        // the widget may be hidden, and then no resize event arrives at once.
        setFixedSize(sizeHint());
        placeParts();
    });
}

// Takes the newest fraction, limited to 0 to 1; done wins over it, so a finished build shows a
// full ring even when the fraction stopped at 0.97. The ring layer is told whether this is the
// first value it gets, which is why m_set is read before it is set.
void BuildRing::set(double fraction, bool done)
{
    const double shown = done ? 1.0 : std::clamp(fraction, 0.0, 1.0);
    const bool first = !m_set;
    m_set = true;
    m_shown = shown;
    m_ring->setFraction(shown, !first);
    if (m_percent) {
        m_percent->setColour(accent(this));
        m_percent->setText(percentText());
    }
    // The percentage shown is floored, the one spoken rounded (halves away from zero).
    setAccessibleDescription(QString::number(std::lround(shown * 100)) + QStringLiteral(" percent"));
    // A longer text such as "10%" after "9%" needs centring again though the widget kept its size.
    // The handler ignores its event, so null will do.
    resizeEvent(nullptr);
}

// The tiny addition makes up for binary fractions: 0.29 * 100 comes out just under 29 and would be
// floored to 28. A true 99.6 still reads 99% here, while the spoken description says 100, so
// "100%" is not shown early.
QString BuildRing::percentText() const { return QString::number(int(std::floor(m_shown * 100 + 1e-9))) + QLatin1Char('%'); }

QSize BuildRing::sizeHint() const { return QSize(px(m_size), px(m_size)); }

void BuildRing::resizeEvent(QResizeEvent *) { placeParts(); }

// Runs after a new size, a new text and a new scale. The percentage takes the size its own hint
// gives and is raised, so that the ring, which covers the whole square, stays beneath it.
void BuildRing::placeParts()
{
    m_ring->setGeometry(rect());
    if (!m_percent)
        return;
    const QSize text = m_percent->sizeHint();
    m_percent->setGeometry((width() - text.width()) / 2, (height() - text.height()) / 2, text.width(), text.height());
    m_percent->raise();
}

// ---- MemoWall ---------------------------------------------------------------------------

bool memoCountsAsIn(const AppModel &model, const Memo &memo) { return !model.songs().isDamaged(memo.id); }

// The model is kept by reference and must outlive the wall. A first refresh runs here at the
// guessed width, so sizeHint already has a layout to measure before any parent has placed the
// widget.
MemoWall::MemoWall(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_pulse(new PulsingSquares(this)), m_width(firstWidth())
{
    setAccessibleName(QStringLiteral("Your memos, one square each"));
    hideFromAccessibility(m_pulse);
    m_pulse->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parent layout decides the width; the height follows from it and is fixed by refresh.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize MemoWall::sizeHint() const { return QSize(px(780), int(std::ceil(wallHeight(m_layout, s())))); }

// Goes from the memos to a count, from the count and width to a layout, and from the layout to one
// look a square. The height and the spoken description are brought up to date before the early
// return, because either can need it while the squares look the same.
void MemoWall::refresh()
{
    // One square a memo that is in, as the heading and the Heard counter count them: a damaged
    // recording has none.
    QList<Memo> memos = m_model.firstRun().wallMemos();
    memos.removeIf([this](const Memo &memo) { return !memoCountsAsIn(m_model, memo); });
    QStringList ids;
    ids.reserve(memos.size());
    for (const Memo &memo : memos)
        ids.append(memo.id);
    // While the first run is loading and no memo has reached the wall, the model's count stands
    // in: with 200 counted and none listed, the wall is laid out for 200 in waiting squares and
    // the real ones later take their place.
    const bool placeholders = m_model.firstRun().firstRunLoading() && ids.isEmpty() && m_model.count() > 0;
    const int count = placeholders ? m_model.count() : int(ids.size());
    const double width = m_width;
    const WallLayout layout = wallLayout(count, width, s());
    // One copy of the listener's state serves both the looks and the heard count below, so the two
    // agree.
    const ListenerSeam::Wall wall = m_model.listener().wall();
    QList<WallLook> looks;
    if (placeholders)
        looks = QList<WallLook>(layout.squares, WallLook::of(WallLook::Kind::waiting));
    else
        looks = wallLooks(ids, wall.hearing, wall.heard, layout.perSquare, m_model.goodBitsModel().junkReasons(),
                          m_model.firstRun().wallSongColours());
    // The memos the listener has heard, of the memos on the wall: the ones that are in, as every
    // count of the app counts them (placeholders are none of them).
    const qsizetype heard = std::count_if(ids.cbegin(), ids.cend(), [&](const QString &id) { return wall.heard.contains(id); });
    setAccessibleDescription(QStringLiteral("%1 of %2 heard").arg(heard).arg(ids.size()));
    const int height = int(std::ceil(wallHeight(layout, s())));
    // Setting the height resizes the wall, and resizeEvent calls refresh again; this test ends
    // that circle on the second pass. The minimum is compared too, since a wall can happen to have
    // the right height without being fixed to it.
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
    if (looks == m_looks && layout == m_layout)
        return;
    m_looks = looks;
    m_layout = layout;
    // The squares being heard go to the pulsing layer by index, together with the column count it
    // needs to find their places. An empty list is passed on too, which clears squares that were
    // pulsing before.
    QList<int> hearing;
    for (int i = 0; i < m_looks.size(); ++i)
        if (m_looks[i].kind == WallLook::Kind::hearing)
            hearing.append(i);
    m_pulse->setSquares(hearing, m_layout.columns);
    update();
}

QColor MemoWall::fill(const WallLook &look) const
{
    switch (look.kind) {
    case WallLook::Kind::song: return QColor(wallSongFill(look.colour));
    case WallLook::Kind::waiting: return Tint::shared().washColour().in(this);
    case WallLook::Kind::heard: return accent(this);
    case WallLook::Kind::nothing: return withAlpha(Theme::ink.in(this), 0.3);
    case WallLook::Kind::hearing: break;
    }
    // Reached for a square being heard: the pulsing layer colours it, so the wall itself has no
    // fill to give.
    return Qt::transparent;
}

// Squares run along a row and then down, 13 points apart and 10 wide, which leaves a gap of 3.
// With 10 columns at a scale of 1, index 25 is column 5 of row 2, at x 65 and y 26. The lower
// limit of one column prevents a division by zero on an empty layout.
QRectF MemoWall::squareRect(int index) const
{
    const int columns = std::max(1, m_layout.columns);
    return QRectF(13 * s() * (index % columns), 13 * s() * (index / columns), 10 * s(), 10 * s());
}

void MemoWall::paintEvent(QPaintEvent *)
{
    ++m_paints;
    const qreal ratio = devicePixelRatioF();
    // A tile is a bitmap made for one scale and one pixel ratio, so moving to another screen or
    // changing the scale discards them all. Both stored values start at 0, which no real paint
    // matches.
    if (m_tilesScale != s() || m_tilesRatio != ratio) {
        m_tiles.clear();
        m_tilesScale = s();
        m_tilesRatio = ratio;
    }
    // Tiles are kept by colour and not by look, so looks with the same fill share one.
    const auto tileOf = [&](const QColor &colour) -> QPixmap {
        auto found = m_tiles.find(colour.rgba());
        if (found == m_tiles.end()) {
            // The side is in device pixels, rounded up so that the outline is not cut: at a scale
            // of 1.25 and a ratio of 1.5, 18.75 becomes 19.
            const int side = int(std::ceil(10 * s() * ratio));
            QPixmap tile(side, side);
            tile.setDevicePixelRatio(ratio);
            // A new pixmap holds undefined pixels; without this the corners outside the rounded
            // outline could show them.
            tile.fill(Qt::transparent);
            QPainter paint(&tile);
            paint.setRenderHint(QPainter::Antialiasing);
            paint.fillPath(continuousRoundedRect(QRectF(0, 0, 10 * s(), 10 * s()), 2 * s()), colour);
            // Painting has to be over before the tile is copied into the table, because a pixmap
            // with a painter still open on it cannot simply be shared.
            paint.end();
            found = m_tiles.insert(colour.rgba(), tile);
        }
        return *found;
    };
    // The fills are asked for at each paint (they follow the accent and the appearance), once
    // for each look the wall holds.
    QList<std::pair<WallLook, QPixmap>> shown;
    QPainter painter(this);
    for (int i = 0; i < m_looks.size(); ++i) {
        if (m_looks[i].kind == WallLook::Kind::hearing)
            continue; // the pulsing layer draws it
        auto known = std::find_if(shown.begin(), shown.end(), [&](const auto &seen) { return seen.first == m_looks[i]; });
        // The iterator is taken from insert itself, since growing the list may move its items and
        // leave older iterators pointing nowhere.
        if (known == shown.end())
            known = shown.insert(shown.end(), {m_looks[i], tileOf(fill(m_looks[i]))});
        painter.drawPixmap(squareRect(i).topLeft(), known->second);
    }
}

double MemoWall::firstWidth()
{
    // The window the screen will fill: the first one showing, else the main window.
    QWidget *window = nullptr;
    // Popups and tooltips are top-level widgets as well and are passed over; otherwise an open
    // menu could lend the wall its width.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->isMinimized() && !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)) {
            window = top;
            break;
        }
    if (!window)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(top)) {
                window = top;
                break;
            }
    if (!window)
        return 780;
    // The 112 points are the two side margins of 56 that BuildingView sets on its column, so the
    // two must change together. At a scale of 1, a window 1200 wide gives 1000 - 112 = 888, and
    // one 250 wide would give 138 and is raised to 200.
    return std::max(std::min(double(window->width()), 1000 * s()) - 112 * s(), 200 * s());
}

void MemoWall::resizeEvent(QResizeEvent *)
{
    // Only a width given by a layout counts; a wall never placed keeps its first guess.
    if (testAttribute(Qt::WA_Resized))
        m_width = width();
    // The pulsing layer covers the wall exactly, so its squares and the wall's share one origin.
    m_pulse->setGeometry(rect());
    refresh();
}

// ---- BumpCounter ------------------------------------------------------------------------

namespace {
constexpr double kBumpScale = 1.18;
// Both the length of each animation and the wait before the number shrinks, so the way back starts
// about when the growth ends.
constexpr int kBumpMs = 110;
} // namespace

BumpCounter::BumpCounter(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_grow.setDuration(kBumpMs);
    // Each animation step only stores the scale and asks for a repaint; the layout is not
    // involved.
    connect(&m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toDouble();
        update();
    });
    set(0, std::nullopt);
}

// Starts from the scale of this moment, not from 1 or 1.18, so a change of direction halfway
// carries on without a jump. The running animation is stopped before its values are replaced.
void BumpCounter::easeScaleTo(double target, const QEasingCurve &curve)
{
    m_grow.stop();
    m_grow.setEasingCurve(curve);
    m_grow.setStartValue(m_scale);
    m_grow.setEndValue(target);
    m_grow.start();
}

void BumpCounter::set(int value, std::optional<int> of)
{
    // Compared before m_value is overwritten below. The constructor has already set 0, so a first
    // figure of 12 counts as a rise, while going from 12 to 9 or setting 12 again does not.
    const bool rose = m_set && value > m_value;
    m_set = true;
    const bool changed = value != m_value || of != m_of;
    m_value = value;
    m_of = of;
    QString spoken = m_label + QLatin1Char(' ') + QString::number(value);
    if (of)
        spoken += QStringLiteral(" of ") + QString::number(*of);
    setAccessibleName(spoken);
    // With reduced motion the new number simply appears, and no timer is started.
    if (rose && !reduceMotion()) {
        m_bumped = true;
        easeScaleTo(kBumpScale, easeOut());
        Clock &clock = Clock::shared();
        // At most one return is pending. A second rise 60 ms after the first cancels the earlier
        // return and starts the wait anew, so the number does not shrink in the middle of the new
        // bump.
        if (m_unbump)
            clock.cancel(m_unbump);
        m_unbump = clock.schedule(kBumpMs, [this] {
            // Cleared first because this timer has now run, and a later rise must not try to
            // cancel it.
            m_unbump = 0;
            m_bumped = false;
            easeScaleTo(1, easeIn());
        }, this);
    }
    if (changed) {
        // More digits can need more width, so the parent layout is asked to measure again.
        updateGeometry();
        update();
    }
}

QSize BumpCounter::sizeHint() const
{
    const QFontMetricsF number(appFont(Face::dotoExtraBold, 22 * s()));
    const QFontMetricsF small(appFont(Face::instrumentSansMedium, 13 * s()));
    const QFontMetricsF label(appFont(Face::instrumentSansSemiBold, 13 * s()));
    double width = number.horizontalAdvance(QString::number(m_value));
    if (m_of)
        width += 5 * s() + tabularAdvance(small, QStringLiteral("of ") + QString::number(*m_of));
    width = std::max({width * kBumpScale, label.horizontalAdvance(m_label), 96 * s()});
    return QSize(int(std::ceil(width)), int(std::ceil(number.height() + 2 * s() + label.height())));
}

void BumpCounter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF number(appFont(Face::dotoExtraBold, 22 * s()));
    const double baseline = number.ascent();
    const QString digits = QString::number(m_value);
    painter.save();
    if (m_scale != 1) {
        // Enlarged about its bottom-left corner.
        const QPointF corner(0, number.height());
        // Moves the corner to the origin, scales, and moves it back, so that point stays fixed.
        // With the corner at (0, 28) and a scale of 1.18, the point (10, 8) lands on (11.8, 4.4):
        // up and to the right.
        painter.translate(corner);
        painter.scale(m_scale, m_scale);
        painter.translate(-corner);
    }
    PixelHeading::paint(painter, QPointF(0, baseline), digits, 22 * s(), accent(this));
    // Ends the enlargement here, so that the "of" part and the label keep their size.
    painter.restore();
    const QColor quiet = withAlpha(Theme::ink.in(this), 0.7);
    painter.setPen(quiet);
    if (m_of) {
        painter.setFont(appFont(Face::instrumentSansMedium, 13 * s()));
        // Placed after the digits' resting width, so it stays still during a bump.
        drawTabular(painter, QPointF(number.horizontalAdvance(digits) + 5 * s(), baseline),
                        QStringLiteral("of ") + QString::number(*m_of));
    }
    const QFont labelFont = appFont(Face::instrumentSansSemiBold, 13 * s());
    painter.setFont(labelFont);
    painter.drawText(QPointF(0, number.height() + 2 * s() + QFontMetricsF(labelFont).ascent()), m_label);
}

// ---- StepRow ----------------------------------------------------------------------------

StepRow::StepRow(const BuildingStep &step, QWidget *parent)
    : QWidget(parent), m_index(step.index), m_title(new BuildText(step.name, Face::instrumentSansRegular, 15, 1, this)),
      m_bars(new BarsLayer(this))
{
    hideFromAccessibility(m_bars);
    setAccessibleName(step.name);
    // Goes through setState so that the font, opacity, bars and description agree from the start.
    setState(State::waiting);
}

void StepRow::setState(State state)
{
    m_state = state;
    m_title->setFace(state == State::inProgress ? Face::instrumentSansSemiBold : Face::instrumentSansRegular);
    m_title->setOpacity(state == State::waiting ? 0.55 : 1);
    m_bars->setVisible(state == State::inProgress);
    setAccessibleDescription(state == State::done ? QStringLiteral("Done")
                             : state == State::inProgress ? QStringLiteral("In progress")
                                                          : QStringLiteral("Waiting"));
    // The heavier face of a step in progress changes the title's size, so the title is placed
    // again although the row may not have been resized.
    resizeEvent(nullptr);
    update();
}

QSize StepRow::sizeHint() const
{
    const QSize title = m_title->sizeHint();
    return QSize(px(22) + px(10) + title.width(), std::max(px(20), title.height()));
}

void StepRow::resizeEvent(QResizeEvent *)
{
    const QSize title = m_title->sizeHint();
    // Starts after the mark's 22 points and a gap of 10, as sizeHint counts them. A row narrower
    // than that gives the title no width instead of a negative one.
    m_title->setGeometry(px(32), (height() - title.height()) / 2, std::max(0, width() - px(32)), title.height());
    const QSize bars(px(22), px(14));
    m_bars->setGeometry(0, (height() - bars.height()) / 2, bars.width(), bars.height());
}

void StepRow::paintEvent(QPaintEvent *)
{
    if (m_state == State::inProgress)
        return; // the bars stand in the mark's place
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = 20 * s();
    // One point in from the left, which centres the 20-point mark in the 22-point space that the
    // bars fill.
    const QRectF mark(1 * s(), (height() - side) / 2, side, side);
    if (m_state == State::done) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent(this));
        painter.drawEllipse(mark);
        QPainterPath tick;
        // The corners of the tick are fractions of the mark's side, so it keeps its shape at any
        // scale: on a mark 20 wide it runs from (6, 10.4) down to (8.8, 13.2) and up to (14.2,
        // 7.2).
        tick.moveTo(mark.left() + 0.3 * side, mark.top() + 0.52 * side);
        tick.lineTo(mark.left() + 0.44 * side, mark.top() + 0.66 * side);
        tick.lineTo(mark.left() + 0.71 * side, mark.top() + 0.36 * side);
        // Drawn in the paper colour over the accent disc, so the tick looks cut out of it.
        painter.setPen(QPen(Theme::paper.in(this), 2 * s(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        return;
    }
    // Three points in on each side leave a circle 14 wide. The further point taken off when
    // drawing is half of the 2-point pen, which keeps the line's outer edge on that circle.
    const QRectF ring = mark.adjusted(3 * s(), 3 * s(), -3 * s(), -3 * s());
    painter.setPen(QPen(withAlpha(Theme::ink.in(this), 0.5), 2 * s()));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring.adjusted(1 * s(), 1 * s(), -1 * s(), -1 * s()));
}

} // namespace vellory
