/*
 * Shows the playing memo on a screen of its own: header, timeline, play row, and a lower row of
 * tabs and study controls. The parts are built once; model signals lead to refresh, which hands
 * the current memo to every part through follow and ends in the live state and the layout. Showing
 * the widget runs appear and then the fade, and hiding it runs disappear, which undoes what appear
 * set on the player and the model. While this memo plays, a 50 ms tick moves the study window and
 * the readout; otherwise the player's own signals update them.
 */
#include "ui/memoscreen/big_player_view.h"

#include "ui/design/controls/tabular_text.h"

#include "export/stretch_render.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "ui/design/motion/cover_fade.h"
#include "ui/design/motion/motion.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_moments.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "playback/player.h"
#include "study/marks_rules.h"
#include "ui/design/controls/back_pill.h"
#include "ui/design/controls/focus_ring.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/interaction/pointer_shape.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/ink_colour.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/export/memo_drag.h"
#include "ui/memo/memo_tabs.h"
#include "ui/memo/memo_title.h"
#include "ui/memo/study_controls.h"
#include "ui/songs/song_link.h"
#include "ui/design/controls/brand_checkbox.h"
#include "ui/timeline/memo_timeline.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace vellory {

namespace {

// Turns a design size into whole pixels at the scale of the moment: 1.5 at scale 1.25 is 1.875 and
// gives 2. Sizes set once from it do not follow a later change of scale.
int bigPx(double design) { return int(std::lround(design * interfaceScale())); }

const char kHideMarkersKey[] = "hideMarkers";

// The three round buttons of the play row.
class MemoScreenCircleButton : public PlainWholeButton
{
public:
    enum class Kind { back, play, forward };
    MemoScreenCircleButton(Kind kind, QWidget *parent) : PlainWholeButton(parent), m_kind(kind)
    {
        const double disc = kind == Kind::play ? 46 : 36;
        setFixedSize(bigPx(disc), bigPx(disc));
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        focusRingModifier(this, disc / 2);
        // Gives all three kinds their first tooltip and accessible name; only the play button's
        // depend on the value.
        setPlaying(false);
    }
    void setPlaying(bool playing)
    {
        m_playing = playing;
        switch (m_kind) {
        case Kind::back:
            setToolTip(QStringLiteral("Back 5 seconds"));
            setAccessibleName(QStringLiteral("Back 5 seconds"));
            break;
        case Kind::forward:
            setToolTip(QStringLiteral("Forward 5 seconds"));
            setAccessibleName(QStringLiteral("Forward 5 seconds"));
            break;
        case Kind::play:
            setToolTip(playing ? QStringLiteral("Pause (Space)") : QStringLiteral("Play (Space)"));
            setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
            break;
        }
        update();
    }
    bool playing() const { return m_playing; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const bool play = m_kind == Kind::play;
        painter.setPen(Qt::NoPen);
        painter.setBrush(play ? Tint::shared().accentColour().in(this) : Theme::buttonFill.in(this));
        painter.drawEllipse(r);
        // The pen is centred on its path, so the ellipse is drawn in by half the ring to keep the
        // stroke inside the widget.
        const double ring = play ? 2 * s : 1.5 * s;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::ink.in(this), ring));
        painter.drawEllipse(r.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        const QPointF c = r.center();
        if (play) {
            const QColor paper = Theme::paper.in(this);
            const double h = 16 * s;
            if (m_playing) {
                // The two bars run from -0.32 to -0.10 and from 0.10 to 0.32 of the height, so the
                // pair is centred on the disc.
                painter.fillRect(QRectF(c.x() - h * 0.32, c.y() - h / 2, h * 0.22, h), paper);
                painter.fillRect(QRectF(c.x() + h * 0.10, c.y() - h / 2, h * 0.22, h), paper);
            } else {
                QPainterPath tri;
                // The triangle reaches 0.30 to the left and 0.50 to the right because its weight
                // sits near the flat side; this puts its centroid almost on the disc's centre.
                tri.moveTo(c.x() - h * 0.30, c.y() - h / 2);
                tri.lineTo(c.x() + h * 0.50, c.y());
                tri.lineTo(c.x() - h * 0.30, c.y() + h / 2);
                tri.closeSubpath();
                painter.fillPath(tri, paper);
            }
            return;
        }
        // A curved arrow round a small "5".
        const QColor ink = Theme::ink.in(this);
        const double radius = 8 * s;
        const bool back = m_kind == Kind::back;
        painter.setPen(QPen(ink, 1.8 * s, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Back
        // starts at 120° and turns 270° to end at 30°; forward starts at 60° and turns the other
        // way to end at 150°.
        painter.drawArc(arc, (back ? 120 : 60) * 16, (back ? 270 : -270) * 16);
        // The point of the arc's start: cos 120° is -0.5 and sin 120° about 0.87, with y growing
        // downwards. The two short lines from here make the arrowhead, so a changed start angle
        // needs changed factors.
        const QPointF tip = back ? QPointF(c.x() - radius * 0.5, c.y() - radius * 0.87)
                                 : QPointF(c.x() + radius * 0.5, c.y() - radius * 0.87);
        const double a = 3.5 * s;
        const double dir = back ? 1 : -1;
        painter.drawLine(tip, tip + QPointF(dir * a, -a * 0.7));
        painter.drawLine(tip, tip + QPointF(dir * a, a * 0.7));
        painter.setFont(appFont(Face::instrumentSansBold, 9 * s));
        painter.drawText(arc, Qt::AlignCenter, QStringLiteral("5"));
    }
    bool hitButton(const QPoint &pos) const override
    {
        // Only the disc takes the pointer, not the corners of its square: on a 46 pixel button a
        // point more than 23 from the centre misses.
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= width() / 2.0;
    }

private:
    Kind m_kind;
    bool m_playing = false;
};

// The picked-out stretch as a chip that drags out as a WAV file, one drag per gesture.
class MemoScreenChip : public QWidget
{
public:
    // The flag behind the pointer belongs to the view; the chip only sets and clears it.
    MemoScreenChip(std::function<void()> beginDrag, bool *dragged, QWidget *parent)
        : QWidget(parent), m_beginDrag(std::move(beginDrag)), m_dragged(dragged)
    {
        filmMark(this, "memoscreen:readout");
        setToolTip(QStringLiteral("The stretch picked out. Space plays it, L loops it, and it drags out as a WAV."));
        pointerShape(this, PointerShape::openHand);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(QStringLiteral("Picked out: ") + text);
        const QFontMetricsF metrics(chipFont());
        // The width is the text's advance plus 20 design points of padding, with one spare pixel
        // against rounding. It depends on the font's size, so the text must be set again after a
        // change of scale.
        setFixedSize(int(std::ceil(tabularAdvance(metrics, text))) + bigPx(20) + 1, int(std::ceil(metrics.height())) + bigPx(8));
        update();
    }
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        painter.fillPath(continuousRoundedRect(r, r.height() / 2), Tint::shared().washColour().in(this));
        strokeInside(painter, r, r.height() / 2, 1.5 * s, Theme::ink.in(this));
        const QFont font = chipFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Theme::ink.in(this));
        drawTabularIn(painter, r, Qt::AlignHCenter, m_text);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressAt = event->position();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
            return;
        const QPointF d = event->position() - *m_pressAt;
        // The distance is measured along the diagonal and grows with the scale. At scale 1, a move
        // of 3 right and 3 down is about 4.24 and starts the drag, while 3 right alone does not.
        if (std::hypot(d.x(), d.y()) < 4 * interfaceScale() || *m_dragged)
            return;
        *m_dragged = true;
        // Forgotten before the drag runs, because the drag's loop may take the release. Without
        // this, later moves would start from a stale press.
        m_pressAt.reset();
        m_beginDrag();
        *m_dragged = false; // the drag's own loop has ended with the gesture
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_pressAt.reset();
        *m_dragged = false;
    }

private:
    // Drawn with digits of one width.
    QFont chipFont() const { return appFont(Face::instrumentSansSemiBold, 13 * interfaceScale()); }
    std::function<void()> m_beginDrag;
    bool *m_dragged;
    QString m_text;
    std::optional<QPointF> m_pressAt;
};

// "0:07 / 1:32" in the accent, the slash faint.
class MemoScreenReadout : public QWidget
{
public:
    explicit MemoScreenReadout(QWidget *parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The times at rest stay the same through a change of size: the box follows the font.
        connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, &MemoScreenReadout::fit);
    }
    void setTimes(double current, std::optional<double> duration)
    {
        const QString now = markClockText(current);
        const QString whole = duration ? markClockText(*duration) : QString(QChar(0x2013));
        // The tick calls this up to 20 times a second; the readout is measured and painted again
        // only when one of its texts differs.
        if (now == m_now && whole == m_whole)
            return;
        m_now = now;
        m_whole = whole;
        setAccessibleName(m_now + QStringLiteral(" of ") + m_whole);
        fit();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Digits of one width, so the readout does not jiggle as the time runs.
        painter.setFont(readoutFont());
        const QFontMetricsF metrics(readoutFont());
        const QColor accent = Tint::shared().accentColour().in(this);
        double x = 0;
        const auto draw = [&](const QString &text, const QColor &colour) {
            painter.setPen(colour);
            const double w = tabularAdvance(metrics, text);
            drawTabularIn(painter, QRectF(x, 0, w + 1, height()), Qt::AlignLeft, text);
            x += w + 4 * interfaceScale();
        };
        draw(m_now, accent);
        draw(QStringLiteral("/"), inkColour(0.4).in(this));
        draw(m_whole, accent);
    }

private:
    // The box of the three texts as paintEvent sets them side by side, 4 × s apart.
    void fit()
    {
        const QFontMetricsF metrics(readoutFont());
        const double texts = tabularAdvance(metrics, m_now) + tabularAdvance(metrics, QStringLiteral("/"))
                             + tabularAdvance(metrics, m_whole);
        // The 8 × s is the two gaps of 4 × s that paintEvent leaves after the first time and after
        // the slash. The two must change together or the last time is cut off.
        setFixedSize(int(std::ceil(texts + 8 * interfaceScale())) + 1, int(std::ceil(metrics.height())));
        update();
    }
    // Drawn with digits of one width, so the time doesn't shift as it runs.
    QFont readoutFont() const { return appFont(Face::instrumentSansSemiBold, 16 * interfaceScale()); }
    QString m_now, m_whole;
};

// One of the three zoom buttons.
class MemoScreenZoomButton : public PlainWholeButton
{
public:
    MemoScreenZoomButton(const QString &face, double width, const QString &help, const char *mark, QWidget *parent)
        : PlainWholeButton(parent), m_face(face)
    {
        setFixedSize(bigPx(width), bigPx(28));
        setToolTip(help);
        setAccessibleName(help);
        setFocusPolicy(Qt::StrongFocus);
        handPointer(this);
        filmMark(this, mark);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : 0.4);
        painter.fillRect(rect(), Theme::card.in(this));
        painter.setFont(appFont(Face::instrumentSansBold, 13 * interfaceScale()));
        painter.setPen(Theme::ink.in(this));
        painter.drawText(rect(), Qt::AlignCenter, m_face);
    }
    void changeEvent(QEvent *event) override
    {
        // The hand pointer is dropped while the button is disabled and comes back with it.
        if (event->type() == QEvent::EnabledChange)
            handPointer(this, isEnabled());
        PlainWholeButton::changeEvent(event);
    }

private:
    QString m_face;
};

// The rounded frame round the zoom buttons, with dividers between them.
class MemoScreenZoomRow : public QWidget
{
public:
    explicit MemoScreenZoomRow(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double s = interfaceScale();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The dividers are plain widgets that paint nothing, so the row fills their places,
        // finding them by the object name they get in build.
        for (QWidget *child : findChildren<QWidget *>(QStringLiteral("ZoomDivider")))
            painter.fillRect(child->geometry(), Theme::ink.in(this));
        const QRectF frame = QRectF(rect()).adjusted(0, bigPx(2), 0, 0);
        // The mask cuts the square corners of the buttons to the rounded frame. Its 2 point gap at
        // the top matches the layout's top margin.
        setMask(QRegion(continuousRoundedRect(frame, 8 * s).toFillPolygon().toPolygon()));
        strokeInside(painter, frame, 8 * s, 1.5 * s, Theme::ink.in(this));
    }
    void childEvent(QChildEvent *event) override
    {
        QWidget::childEvent(event);
        update();
    }
};

// "Hide markers": the shared checkbox in its small form, bound to the stored setting.
class MemoScreenMarkerBox : public BrandCheckbox
{
public:
    MemoScreenMarkerBox(Defaults &defaults, std::function<void()> changed, QWidget *parent)
        : BrandCheckbox(QStringLiteral("Hide markers"), defaults.boolValue(QString::fromLatin1(kHideMarkersKey)), true,
                        parent),
          m_defaults(defaults)
    {
        setObjectName(QStringLiteral("HideMarkersBox"));
        filmMark(this, "markers:hide");
        follow();
        // A click is stored first, so the callback and whatever it repaints already read the new
        // setting.
        connect(this, &QAbstractButton::toggled, this, [this, changed](bool on) {
            m_defaults.setValue(QString::fromLatin1(kHideMarkersKey), on);
            follow();
            changed();
        });
    }
    void sync()
    {
        const bool stored = m_defaults.boolValue(QString::fromLatin1(kHideMarkersKey));
        if (stored != isOn()) {
            // Blocked so that taking over the stored value does not fire toggled, which would
            // write it back and run the callback. follow is called by hand because the blocked
            // handler would have done it.
            const QSignalBlocker block(this);
            setOn(stored);
            follow();
        }
    }

private:
    void follow()
    {
        setToolTip(isOn() ? QStringLiteral("Show the diamond markers again")
                          : QStringLiteral("Hide the diamond markers on every memo"));
        update();
    }
    Defaults &m_defaults;
};

// Every "<name>Changed" signal of `source` calls `slot` of `target`.
void bigPlayerRelay(QObject *source, QObject *target, const char *slot)
{
    const QMetaObject *meta = source->metaObject();
    // The lookup needs the signature in normalised form, such as "refresh()", and a method known
    // to the meta-object. A name it does not find gives index -1 and an invalid method, and no
    // connection is made.
    const QMetaMethod method = target->metaObject()->method(target->metaObject()->indexOfMethod(slot));
    // Starting at methodOffset takes only the signals the source's own class declares, not
    // inherited ones. Signals with parameters are passed over too, since the slot takes none.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod signal = meta->method(i);
        if (signal.methodType() == QMetaMethod::Signal && signal.name().endsWith("Changed") && signal.parameterCount() == 0)
            QObject::connect(source, signal, target, method);
    }
}

} // namespace

QString memoScreenTimeReadout(double current, std::optional<double> duration)
{
    // The same wording as the readout's accessible name: 7 seconds of a memo of 92 reads "0:07 of
    // 1:32", and an unknown length is an en dash.
    return markClockText(current) + QStringLiteral(" of ")
           + (duration ? markClockText(*duration) : QString(QChar(0x2013)));
}

BigPlayerView::BigPlayerView(AppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("BigPlayerView"));
    filmMark(this, "memoscreen");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    // It paints all of itself (paper first), so nothing beneath it is drawn under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Read before build, which makes the parts for this memo. The connections come after build
    // because refresh touches every part.
    m_memo = m_model.playing().playingMemo();
    build();
    connect(&m_model, &AppModel::changed, this, &BigPlayerView::refresh);
    connect(&m_model, &AppModel::loadedMemoChanged, this, &BigPlayerView::refresh);
    connect(&m_model.study().marks(), &MemoMarks::fileChanged, this, &BigPlayerView::refresh);
    bigPlayerRelay(&m_model.study().study(), this, "refresh()");
    connect(&m_model.study().chapterSetting(), &ChapterSetting::onChanged, this, &BigPlayerView::refresh);
    // Moments are looked for once the memo is open: the markers come in when they are found.
    connect(&m_model.relations().momentStore(), &MomentStore::recordsChanged, this, &BigPlayerView::refresh);
    // Only a real player has these signals. With any other player, changes show through the
    // model's signals, the tick and this view's own commands.
    if (Player *real = studyRealPlayer(m_model))
        for (auto signal : {&Player::isPlayingChanged, &Player::currentIDChanged, &Player::currentTimeChanged,
                            &Player::loopChanged, &Player::soundChanged, &Player::modeChanged})
            connect(real, signal, this, &BigPlayerView::playerChanged);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        // The title, the song's link and the study controls at the new size; follow() makes
        // the link again.
        m_title->setSize(26 * interfaceScale());
        if (m_songLink) {
            m_songLink->hide();
            m_songLink->deleteLater();
            m_songLink = nullptr;
        }
        remakeControls();
        refresh();
        // Called again after refresh because follow returns before its own relayout when no memo
        // is playing, and the new scale must still reach the layout.
        relayout();
    });
    installKeys();
}

BigPlayerView::~BigPlayerView()
{
    // Nothing reaches the screen while its parts go (a field losing focus may save).
    m_dying = true;
    // The child widgets are destroyed after this body, in the base destructor. Signals set off by
    // their going must not arrive at a view whose members are already gone.
    disconnect(&m_model, nullptr, this, nullptr);
    disconnect(&m_model.study().marks(), nullptr, this, nullptr);
    disconnect(&m_model.study().study(), nullptr, this, nullptr);
    disconnect(&m_model.study().chapterSetting(), nullptr, this, nullptr);
    disconnect(&m_model.relations().momentStore(), nullptr, this, nullptr);
    disconnect(&InterfaceScale::shared(), nullptr, this, nullptr);
    if (Player *real = studyRealPlayer(m_model))
        disconnect(real, nullptr, this, nullptr);
    if (m_tick)
        m_model.clock().cancel(m_tick);
}

void BigPlayerView::build()
{
    // With nothing playing the parts are made for an empty memo, and follow gives them the real
    // one later.
    const Memo memo = m_memo.value_or(Memo{});
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);

    // The header.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("MemoScreenHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(bigPx(14));
    const QString place = m_model.songsPage().backPlaceName();
    m_back = new BackPill(place, [](const QWidget *w) { return Theme::ink.in(w); },
                          QStringLiteral("Back to ") + place + QStringLiteral(" (Esc)"), std::nullopt, [this] { leave(); },
                          header);
    filmMark(m_back, "memoscreen:back");
    // The back pill is also the screen's way to close.
    filmMarkAlso(m_back, QStringLiteral("memoscreen:close"));
    headerRow->addWidget(m_back, 0, Qt::AlignTop);
    m_titleBlock = new QWidget(header);
    auto *titleColumn = new QVBoxLayout(m_titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(bigPx(2));
    m_title = new MemoTitle(memo, 26 * interfaceScale(), BodyWeight::bold, QStringLiteral("screen"), {}, m_titleBlock);
    markAsHeading(m_title);
    titleColumn->addWidget(m_title);
    headerRow->addWidget(m_titleBlock, 1, Qt::AlignTop);
    headerRow->addSpacing(bigPx(12));
    auto *markers = new MemoScreenMarkerBox(m_model.defaults(), [this] {
        // The checkbox is made before the timeline, so the callback tests for it.
        if (m_timeline)
            m_timeline->update();
    }, header);
    m_markers = markers;
    headerRow->addWidget(markers, 0, Qt::AlignTop);
    auto *zoom = new MemoScreenZoomRow(header);
    m_zoom = zoom;
    auto *zoomRow = new QHBoxLayout(zoom);
    zoomRow->setContentsMargins(0, bigPx(2), 0, 0);
    zoomRow->setSpacing(0);
    const auto divider = [zoom] {
        auto *d = new QWidget(zoom);
        d->setObjectName(QStringLiteral("ZoomDivider"));
        hideFromAccessibility(d);
        // At a small scale 1.5 can round to 0; the lower bound keeps the divider one pixel wide.
        d->setFixedSize(std::max(1, bigPx(1.5)), bigPx(28));
        return d;
    };
    auto *zoomOut = new MemoScreenZoomButton(QString(QChar(0x2212)), 30, QStringLiteral("Zoom out"), "zoom:out", zoom);
    auto *zoomIn = new MemoScreenZoomButton(QStringLiteral("+"), 30, QStringLiteral("Zoom in"), "zoom:in", zoom);
    auto *fit = new MemoScreenZoomButton(QStringLiteral("Fit"), 42, QStringLiteral("Show the whole memo (Ctrl+0)"), "zoom:fit", zoom);
    zoomRow->addWidget(zoomOut);
    zoomRow->addWidget(divider());
    zoomRow->addWidget(zoomIn);
    zoomRow->addWidget(divider());
    zoomRow->addWidget(fit);
    // refreshLive enables these by position: 0 is out, 1 is in and 2 is fit.
    m_zoomButtons = {zoomOut, zoomIn, fit};
    MemoStudy &study = m_model.study().study();
    // Both buttons zoom about the middle of the window: one that starts at 20 s and spans 10 s is
    // zoomed around 25 s. Factor 2 zooms in and 0.5 zooms out.
    connect(zoomOut, &QAbstractButton::clicked, this, [&study] { study.zoom(0.5, study.start() + study.span() / 2); });
    connect(zoomIn, &QAbstractButton::clicked, this, [&study] { study.zoom(2, study.start() + study.span() / 2); });
    connect(fit, &QAbstractButton::clicked, this, [this, &study] {
        study.setWindow(0, study.duration());
        m_model.study().hints().noteZoomed();
    });
    headerRow->addWidget(zoom, 0, Qt::AlignTop);
    m_column->addWidget(header);

    // The timeline, padded 8 points at the top.
    m_timelineHolder = new QWidget(this);
    auto *timelineColumn = new QVBoxLayout(m_timelineHolder);
    timelineColumn->setContentsMargins(0, bigPx(8), 0, 0);
    m_timeline = new MemoTimeline(m_model, m_timelineHolder);
    timelineColumn->addWidget(m_timeline);
    if (m_memo) {
        m_timeline->setMemo(memo);
        m_timeline->setGoodBits(m_model.relations().momentsToShow(memo));
    }
    m_column->addWidget(m_timelineHolder);

    // The play row.
    m_playRow = new QWidget(this);
    m_playRow->setObjectName(QStringLiteral("MemoScreenPlayRow"));
    auto *play = new QHBoxLayout(m_playRow);
    play->setContentsMargins(0, 0, 0, 0);
    play->setSpacing(bigPx(14));
    auto *back5 = new MemoScreenCircleButton(MemoScreenCircleButton::Kind::back, m_playRow);
    auto *playButton = new MemoScreenCircleButton(MemoScreenCircleButton::Kind::play, m_playRow);
    auto *forward5 = new MemoScreenCircleButton(MemoScreenCircleButton::Kind::forward, m_playRow);
    filmMark(playButton, "memoscreen:play");
    m_playButton = playButton;
    connect(back5, &QAbstractButton::clicked, this, [this] { skip(-5); });
    connect(forward5, &QAbstractButton::clicked, this, [this] { skip(5); });
    connect(playButton, &QAbstractButton::clicked, this, [this] {
        m_model.study().spaceOnMemoScreen(false);
        refresh();
    });
    play->addWidget(back5);
    play->addWidget(playButton);
    play->addWidget(forward5);
    m_chip = new MemoScreenChip(
        [this] {
            // The selection is read when the drag starts, not when the chip's text was set, so the
            // file matches what is picked out at that moment. With no memo or no selection nothing
            // is dragged.
            const auto selection = m_model.study().study().selection();
            if (!m_memo || !selection)
                return;
            beginStretchDrag(m_chip, m_model.study().makeStretchDrag(*m_memo, selection->lower, selection->upper),
                             std::nullopt, std::nullopt);
        },
        &m_readoutDragged, m_playRow);
    play->addWidget(m_chip);
    play->addStretch(1);
    m_readout = new MemoScreenReadout(m_playRow);
    play->addWidget(m_readout);
    m_column->addWidget(m_playRow);

    // The lower row.
    m_lower = new QWidget(this);
    auto *lower = new QHBoxLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(bigPx(24));
    lower->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Chapters are asked for only with a memo, a known duration and the setting on; otherwise the
    // tabs start with an empty list.
    const QList<Chapter> chapters = m_memo && study.duration() > 0 && m_model.study().chapterSetting().on()
                                        ? m_model.listening().chapters(memo)
                                        : QList<Chapter>{};
    m_tabs = new MemoTabs(m_model, memo, chapters, m_lower);
    lower->addWidget(m_tabs, 0, Qt::AlignVCenter);
    m_controls = new StudyControls(m_model, memo, m_lower);
    lower->addWidget(m_controls, 0, Qt::AlignTop);
    lower->addStretch(1);
    m_column->addWidget(m_lower);
    m_column->addStretch(1);
    // Last, because relayout reads and sizes every part made above.
    relayout();
}

void BigPlayerView::remakeControls()
{
    // The study controls read every size as they are made: at a new interface size they are
    // made again in their place, for the memo of the moment.
    auto *lower = static_cast<QHBoxLayout *>(m_lower->layout());
    StudyControls *old = m_controls;
    // Inserting at the old controls' index puts the new ones in their place. The old ones are
    // hidden at once but deleted later, from the event loop, so a call still running inside them
    // can finish.
    const int at = lower->indexOf(old);
    m_controls = new StudyControls(m_model, m_memo.value_or(Memo{}), m_lower);
    lower->insertWidget(at, m_controls, 0, Qt::AlignTop);
    old->hide();
    old->deleteLater();
    if (m_memo)
        m_controls->setMemo(*m_memo);
    // A widget added to a parent that is already on screen starts hidden, so it is shown by hand.
    m_controls->show();
}

void BigPlayerView::relayout()
{
    // The one place that shares out the height and width. It runs after a resize, a change of
    // scale and each follow, since the height the tabs want depends on which tab is open.
    const double s = interfaceScale();
    m_column->setContentsMargins(bigPx(32), bigPx(16), bigPx(32), bigPx(14));
    const double h = height();
    const double tabsHeight = memoTabsHeight(m_model.study().study().tabContent(), h, s);
    m_split = memoScreenSplit(h, tabsHeight, s);
    m_widths = memoScreenWidths(width(), s);
    // The header is found as the column's first item, so nothing may be put into the column before
    // it.
    QWidget *header = m_column->itemAt(0)->widget();
    header->setFixedHeight(bigPx(50));
    m_back->setContentsMargins(0, 0, 0, 0);
    m_timelineHolder->layout()->setContentsMargins(0, bigPx(8), 0, 0);
    // Set only when it differs, so a relayout with the same split leaves the timeline alone.
    if (m_timeline->waveHeight() != m_split.wave)
        m_timeline->setWaveHeight(m_split.wave);
    m_timelineHolder->setFixedHeight(int(std::ceil(8 * s + MemoTimeline::timelineHeight(m_split.wave))));
    // The 46 point play disc and the 8 points of padding above it: 54 pixels at scale 1, 81 at
    // scale 1.5.
    m_playRow->setFixedHeight(bigPx(46 + 8));
    m_playRow->layout()->setContentsMargins(0, bigPx(8), 0, 0);
    m_lower->setFixedHeight(int(std::lround(m_split.row + 10 * s)));
    m_lower->layout()->setContentsMargins(0, bigPx(10), 0, 0);
    // The tabs take the height they want but never more than the row has: with a row of 200 and
    // tabs wanting 120 they get 120, and with a row of 100 they get 100.
    m_tabs->setFixedSize(int(std::lround(m_widths.tabs)), int(std::lround(std::min(m_split.row, tabsHeight))));
    m_controls->setFixedWidth(int(std::lround(m_widths.right)));
    m_controls->setMaximumHeight(int(std::lround(m_split.row)));
}

void BigPlayerView::refresh()
{
    if (m_dying)
        return;
    // Parts and models changed by follow can signal back into refresh. Such a nested call only
    // leaves a note, and the outer call runs follow once more, so no change is lost and follow
    // never runs inside itself.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        follow();
    } while (m_refreshAgain);
    m_refreshing = false;
    syncTick();
}

void BigPlayerView::follow()
{
    const std::optional<Memo> memo = m_model.playing().playingMemo();
    if (!memo) {
        m_memo.reset();
        return;
    }
    const bool other = !m_memo || m_memo->id != memo->id;
    // Stored before the study is told of the memo. If that signals a change, the repeated pass
    // finds the same ID and does not open the memo a second time.
    m_memo = memo;
    MemoStudy &study = m_model.study().study();
    // Only while on screen: before that, appear opens the study and recalls the sound itself, and
    // a hidden view must not move them.
    if (other && m_shown) {
        // A memo changing under the screen: its window, selection, tab and sound.
        study.show(*memo);
        if (Player *real = studyRealPlayer(m_model))
            real->recallSound(memo->id);
    }
    m_title->setMemo(*memo);
    // The link takes its memo and its size when it is made, so another memo, or a link dropped
    // after a change of scale, needs a new one. The other parts take a new memo through setMemo.
    if (other || !m_songLink) {
        if (m_songLink) {
            m_songLink->hide();
            m_songLink->deleteLater();
        }
        SongLink::Look look;
        look.size = 13 * interfaceScale();
        look.weight = BodyWeight::medium;
        look.opacity = 0.65;
        look.loose = QStringLiteral("Loose");
        look.place = QStringLiteral("big");
        auto *link = new SongLink(m_model, memo->id, look, m_titleBlock);
        m_titleBlock->layout()->addWidget(link);
        link->show();
        m_songLink = link;
    }
    const QString place = m_model.songsPage().backPlaceName();
    // Compared with what the pill shows, so its title and tooltip are touched only when the place
    // to go back to has changed.
    if (m_back->title() != place) {
        m_back->setTitle(place);
        m_back->setToolTip(QStringLiteral("Back to ") + place + QStringLiteral(" (Esc)"));
    }
    static_cast<MemoScreenMarkerBox *>(m_markers)->sync();
    const QList<Chapter> chapters =
        m_model.study().chapterSetting().on() ? m_model.listening().chapters(*memo) : QList<Chapter>{};
    // Good bits and moments arrive after the screen opened (the heavy pass, the moment search).
    if (std::vector<GoodBit> marks = m_model.relations().momentsToShow(*memo); other || marks != m_timeline->goodBits())
        m_timeline->setGoodBits(marks);
    m_timeline->setMemo(*memo);
    m_timeline->setChapters(chapters);
    m_tabs->setMemo(*memo, chapters);
    m_controls->setMemo(*memo);
    refreshLive();
    // After the parts have the memo, since the tab in view, and with it the height the tabs want,
    // may have changed.
    relayout();
}

void BigPlayerView::refreshLive()
{
    // Updates only what moves while a memo plays, without handing the memo to the parts again, so
    // the tick can call it every 50 ms.
    const MemoStudy &study = m_model.study().study();
    const PlayerSeam &player = m_model.player();
    // The player may hold another memo. Then the button shows Play and the readout starts at 0,
    // whatever that other memo is doing.
    const bool holds = m_memo && player.currentID() == m_memo->id;
    static_cast<MemoScreenCircleButton *>(m_playButton)->setPlaying(holds && player.playing());
    const bool whole = study.isWhole();
    m_zoomButtons[0]->setEnabled(!whole);
    // Zooming in stops at a window of 5 seconds, or at the whole memo when it is shorter. The
    // 0.0005 takes up rounding: a span of 5.0002 counts as 5 and disables the button.
    m_zoomButtons[1]->setEnabled(study.span() > std::min(study.duration(), 5.0) + 0.0005);
    m_zoomButtons[2]->setEnabled(!whole);
    const auto selection = study.selection();
    auto *chip = static_cast<MemoScreenChip *>(m_chip);
    // Without a selection the chip keeps its last text and is only hidden; setText also sizes it,
    // so it runs before the chip is shown.
    if (selection)
        chip->setText(stretchLengthText(selection->lower, selection->upper));
    chip->setVisible(selection.has_value());
    const double now = holds ? player.currentTime() : 0;
    static_cast<MemoScreenReadout *>(m_readout)->setTimes(now, m_memo ? m_memo->duration : std::nullopt);
    if (m_tabs->list())
        m_tabs->list()->restyle();
    m_controls->refresh(true);
}

void BigPlayerView::skip(double seconds)
{
    // The length may be unknown; then a skip forward has no upper bound here.
    const std::optional<Memo> memo = m_model.playing().playingMemo();
    const std::optional<double> limit = memo ? memo->duration : std::nullopt;
    if (Player *real = studyRealPlayer(m_model)) {
        real->skip(seconds, limit);
    } else {
        PlayerSeam &player = m_model.player();
        if (!player.loaded())
            return;
        // The target is held between 0 and half a second before the end. In a memo of 92 s, 5
        // forward from 90 gives 95 and becomes 91.5; 5 back from 3 becomes 0. The inner max keeps
        // the bound at 0 for memos shorter than half a second.
        double to = std::max(0.0, player.currentTime() + seconds);
        if (limit)
            to = std::min(to, std::max(0.0, *limit - 0.5));
        player.seek(to);
    }
    refreshLive();
}

void BigPlayerView::leave()
{
    // The pill and Esc both come here, so a second call while the screen is already closing does
    // nothing. Only the model changes; disappear runs when the widget is hidden.
    if (!m_model.showingBigPlayer())
        return;
    m_model.setShowingBigPlayer(false);
    m_model.study().closeMemoStudy();
}

void BigPlayerView::installKeys()
{
    // Esc is the back pill's; Space, L and Ctrl+0 are the app-wide playback keys'.
    auto *back = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc works only while the keyboard focus is in this view or one of its children, which is why
    // appear takes the focus.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { leave(); });
}

void BigPlayerView::appear()
{
    if (m_shown)
        return;
    // Set first, because follow, syncTick and playerChanged all hold back while it is false.
    m_shown = true;
    m_model.windows().bigPlayerOnScreen = true;
    m_memo = m_model.playing().playingMemo();
    if (Player *real = studyRealPlayer(m_model))
        real->staysLoaded = true;
    if (m_memo) {
        // The study window and the sound are set before refresh, so the parts are filled from this
        // memo's state and not from the last one's.
        m_model.study().study().show(*m_memo);
        if (Player *real = studyRealPlayer(m_model))
            real->recallSound(m_memo->id);
    }
    refresh();
    setFocus(Qt::OtherFocusReason);
}

void BigPlayerView::disappear()
{
    if (!m_shown)
        return;
    // Cleared first, so that nothing signalled by the steps below can start the tick again.
    m_shown = false;
    m_model.windows().bigPlayerOnScreen = false;
    m_model.study().hints().dismiss();
    if (Player *real = studyRealPlayer(m_model))
        real->staysLoaded = false;
    // A loop set on this screen ends with it; the test spares the player a call when there is
    // none.
    if (m_model.player().loop())
        m_model.player().setLoop(std::nullopt);
    if (m_tick) {
        m_model.clock().cancel(m_tick);
        m_tick = 0;
    }
}

bool BigPlayerView::playsHere() const
{
    const PlayerSeam &player = m_model.player();
    return m_memo && player.currentID() == m_memo->id && player.playing();
}

// The playhead is polled only while this memo plays: an idle screen wakes for nothing.
void BigPlayerView::syncTick()
{
    // m_tick is 0 when no tick is pending. Calling this again in the same state changes nothing,
    // so there is never more than one.
    const bool wanted = m_shown && playsHere();
    if (wanted && !m_tick) {
        m_tick = m_model.clock().schedule(50, [this] {
            // The pending tick has just fired, so its handle is cleared before syncTick. Left set,
            // it would look like a tick still to come and the chain would stop after one step.
            m_tick = 0;
            tick();
            syncTick();
        }, this);
    } else if (!wanted && m_tick) {
        m_model.clock().cancel(m_tick);
        m_tick = 0;
    }
}

// Told by the player itself: a play, a pause, another memo, a seek, a loop or a new sound
// while the tick is not there to show it.
void BigPlayerView::playerChanged()
{
    if (!m_shown || m_dying)
        return;
    // Play starts: no tick before, one after, so the parts are updated now. Pause: a tick before,
    // none after, so they are updated now as well. With a tick on both sides, as when the time
    // moves on during playback, the update is left to it.
    const bool ticked = m_tick != 0;
    syncTick();
    // A tick that runs on shows it within 50 ms.
    if (!ticked || !m_tick)
        refreshLive();
}

void BigPlayerView::tick()
{
    const PlayerSeam &player = m_model.player();
    if (m_memo && player.currentID() == m_memo->id && player.playing()) {
        const Player *real = studyRealPlayer(m_model);
        // Keeps the study window on the playhead. A real player gives its live time, any other
        // player its current time.
        m_model.study().study().follow(real ? real->liveTime() : player.currentTime());
    }
    refreshLive();
}

void BigPlayerView::setVisible(bool visible)
{
    // The page beneath is read from what the window shows before the screen draws over it,
    // not drawn again for the fade.
    m_beneathTaken = visible && isHidden() && fadesIn() && !fadingInOverPicture(this)
                     && pictureBeneathAsShown(this, m_beneath);
    // This call sends the show event, where fadeIn reads m_beneathTaken. The picture must
    // therefore be taken before it, and the flag is cleared after it so that it counts for this
    // one showing.
    QWidget::setVisible(visible);
    m_beneathTaken = false;
}

void BigPlayerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Run before the fade, so the first frame already shows the current memo.
    appear();
    fadeIn();
}

// Standing alone in its own window, it has nothing to fade in over.
bool BigPlayerView::fadesIn() const { return !reduceMotion() && !isWindow(); }

// The screen comes up over the pages in 0.2 s, drawn as itself under a fading picture of the
// page it covers: each frame draws the screen's own parts and that one picture, never the page.
void BigPlayerView::fadeIn()
{
    // A fade already running ends as the screen stands whole, and says so then.
    if (fadingInOverPicture(this))
        return;
    // With no fade there is no end of a fade to report, so the screen is declared whole here;
    // otherwise the work held for it would not start.
    if (!fadesIn()) {
        m_model.relations().memoScreenWhole();
        return;
    }
    // Wholly clear, the screen would show nothing until the fade's first tick, up to a frame
    // later: the first frame drawn is the fade's second (a frame at 60 a second), at once.
    // Whole, the screen lets the work held for it start (the memo's moments search).
    fadeInOverPicture(this, m_beneathTaken ? m_beneath : QImage(), 200, 16, [this] { m_model.relations().memoScreenWhole(); });
}

void BigPlayerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Does nothing if the view is already marked as gone, so hide events without a matching appear
    // change no state.
    disappear();
}

void BigPlayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    // Laid out at a new size while hidden (at launch, or the window resized): the room for the
    // page's picture is made once the window has stood still a moment, not at the next click.
    if (isHidden()) {
        // Made once and started again at each resize, which restarts its second: resizes at 0, 400
        // and 900 ms lead to one run at 1900 ms.
        if (!m_roomAhead) {
            m_roomAhead = new QTimer(this);
            m_roomAhead->setSingleShot(true);
            m_roomAhead->setInterval(1000);
            connect(m_roomAhead, &QTimer::timeout, this, [this] {
                // Asked again when the timer fires, because the screen may have been shown in the
                // meantime and may then be using the picture.
                if (isHidden() && fadesIn())
                    keepRoomForPictureBeneath(this, m_beneath);
            });
        }
        m_roomAhead->start();
    }
}

void BigPlayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill has to cover the whole widget: with the opaque paint attribute Qt clears nothing
    // first, and any part left out would keep old pixels.
    painter.fillRect(rect(), Theme::paper.in(this));
}

} // namespace vellory
